// The stand-in's parts without a network: how a batch is cut into
// statements, how values are scaled for decimal and money, the lock table's
// compatibility, queue, deadlock and owner rules, and how writes into
// character columns are shaped, and the check of the terminal's batches.

#include "support/QtPrint.h"
#include "support/standin/BatchAudit.h"
#include "support/standin/BatchSplit.h"
#include "support/standin/CharacterColumns.h"
#include "support/standin/ColumnTyping.h"
#include "support/standin/StandInLocks.h"

#include <gtest/gtest.h>

using namespace knit::standin;

namespace {

// Feeds fixed inputs to the batch splitter, the decimal scaler, result typing, the lock table, the
// write shaper and the batch audit, and compares each output with a table of expected cases.
// Nothing is shared between tests: each compatibility case builds its own LockTable, and the queue
// test uses one table whose grant callback records, in order, the sessions granted after waiting.
// This helper keeps only each split statement's text so that a whole batch compares as one string
// list.
QStringList texts(const QString& batch)
{
    QStringList out;
    for (const BatchStatement& s : splitBatch(batch))
        out << s.text;
    return out;
}

TEST(StandInBatchSplit, StatementsStartAtStatementKeywords)
{
    // A keyword opens a statement only at the top level. A SELECT after INSERT's column list,
    // after UNION ALL or inside parentheses stays in its statement, and so do keywords inside a
    // string literal. Semicolons and the empty statement between them are dropped, and a batch
    // holding only a comment gives no statements.
    const struct {
        const char* batch;
        QStringList statements;
    } cases[] = {
        {"SET NOCOUNT ON SELECT A FROM T", {"SET NOCOUNT ON", "SELECT A FROM T"}},
        {"INSERT INTO T (A) SELECT A FROM U", {"INSERT INTO T (A) SELECT A FROM U"}},
        {"INSERT INTO T VALUES (1) SELECT 2", {"INSERT INTO T VALUES (1)", "SELECT 2"}},
        {"SELECT 1 UNION ALL SELECT 2", {"SELECT 1 UNION ALL SELECT 2"}},
        {"UPDATE T SET A = 1 WHERE B IN (SELECT B FROM U) SET NOCOUNT OFF",
         {"UPDATE T SET A = 1 WHERE B IN (SELECT B FROM U)", "SET NOCOUNT OFF"}},
        {"SELECT 'DELETE SET' AS X; ; DELETE FROM T", {"SELECT 'DELETE SET' AS X", "DELETE FROM T"}},
        {"DECLARE @lock INT EXEC @lock = sp_getapplock @Resource = 'R' SELECT @lock AS LOCK_RESULT",
         {"DECLARE @lock INT", "EXEC @lock = sp_getapplock @Resource = 'R'", "SELECT @lock AS LOCK_RESULT"}},
        {"BEGIN TRAN COMMIT TRANSACTION ROLLBACK", {"BEGIN TRAN", "COMMIT TRANSACTION", "ROLLBACK"}},
        {"  -- only a comment\n ", {}},
    };
    for (const auto& c : cases) {
        // All cases fail from the same line, so the trace names the batch that failed.
        SCOPED_TRACE(c.batch);
        EXPECT_EQ(texts(QString::fromUtf8(c.batch)), c.statements);
    }
}

TEST(StandInBatchSplit, StatementsKnowTheirLine)
{
    const std::vector<BatchStatement> s = splitBatch(QStringLiteral("SELECT 'a\nb'\n\nUPDATE T\nSET A = 1\r\nDELETE FROM T"));
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].line, 1);
    EXPECT_EQ(s[1].line, 4);
    EXPECT_EQ(s[2].line, 6);
    EXPECT_EQ(s[1].word(0), QStringLiteral("UPDATE"));
}

TEST(StandInColumnTyping, DecimalsAreScaledAndRoundedHalfAwayFromZero)
{
    // Each case scales the value by 10^scale and rounds half away from zero. For example, -0.125
    // at scale 2 is -12.5 and rounds to -13, while 0.004 is 0.4 and rounds to 0. Text is parsed
    // with surrounding spaces allowed, and the integer 7 at scale 1 becomes 70.
    const struct {
        QVariant value;
        int scale;
        qint64 scaled;
    } cases[] = {
        {QVariant(12.5), 2, 1250},        {QVariant(qlonglong(7)), 1, 70},  {QVariant(-0.125), 2, -13},
        {QVariant(QStringLiteral("3.14159")), 4, 31416}, {QVariant(0.004), 2, 0}, {QVariant(QStringLiteral(" 42 ")), 0, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        qint64 out = 0;
        ASSERT_TRUE(scaledDecimal(c.value, c.scale, &out));
        EXPECT_EQ(out, c.scaled);
    }
    qint64 out = 0;
    // Text that is not wholly a number is refused rather than scaled.
    EXPECT_FALSE(scaledDecimal(QVariant(QStringLiteral("12a")), 0, &out));
    EXPECT_FALSE(scaledDecimal(QVariant(QStringLiteral("")), 0, &out));
}

// A column whose values do not fit its declared type goes out as nvarchar.
TEST(StandInColumnTyping, ValuesThatDoNotFitFallBackToText)
{
    // Each value fits neither its column's INT nor its DATETIME, so both columns go out as
    // NVarChar and the text passes through unchanged.
    StoreResult r;
    r.names = {QStringLiteral("N"), QStringLiteral("D")};
    r.declaredTypes = {QStringLiteral("INT"), QStringLiteral("DATETIME")};
    r.rows = {{QVariant(QStringLiteral("x")), QVariant(QStringLiteral("not a date"))}};
    const WireResult w = typeResult(r);
    EXPECT_EQ(w.columns[0].type, WireType::NVarChar);
    EXPECT_EQ(w.columns[1].type, WireType::NVarChar);
    EXPECT_EQ(w.rows[0][1].toString(), QStringLiteral("not a date"));
}

TEST(StandInLockTable, CompatibilityFollowsSqlServer)
{
    // Each case pairs a held mode with a requested one. Update shares with Shared in either order
    // but not with a second Update, and Exclusive shares with nothing. A conflicting request waits
    // rather than failing.
    const struct {
        LockMode held, asked;
        bool granted;
    } cases[] = {
        {LockMode::Shared, LockMode::Shared, true},     {LockMode::Shared, LockMode::Update, true},
        {LockMode::Update, LockMode::Shared, true},     {LockMode::Update, LockMode::Update, false},
        {LockMode::Shared, LockMode::Exclusive, false}, {LockMode::Exclusive, LockMode::Shared, false},
    };
    for (const auto& c : cases) {
        // A fresh table per case keeps one case's holdings out of the next; grants are not watched
        // here.
        LockTable locks([](int) {});
        ASSERT_EQ(locks.request(1, QStringLiteral("R"), c.held, LockOwner::Transaction), LockTable::Outcome::Granted);
        EXPECT_EQ(locks.request(2, QStringLiteral("R"), c.asked, LockOwner::Transaction),
                  c.granted ? LockTable::Outcome::Granted : LockTable::Outcome::Waiting);
    }
}

TEST(StandInLockTable, WaitersAreGrantedInTurnAndCyclesRefused)
{
    std::vector<int> granted;
    // The callback records each session granted after waiting, in grant order.
    LockTable locks([&](int s) { granted.push_back(s); });
    ASSERT_EQ(locks.request(1, QStringLiteral("A"), LockMode::Exclusive, LockOwner::Transaction), LockTable::Outcome::Granted);
    ASSERT_EQ(locks.request(2, QStringLiteral("B"), LockMode::Exclusive, LockOwner::Transaction), LockTable::Outcome::Granted);
    // Session 3 queues behind 1's Exclusive on A, then 1 waits for 2's B.
    EXPECT_EQ(locks.request(3, QStringLiteral("A"), LockMode::Shared, LockOwner::Transaction), LockTable::Outcome::Waiting);
    EXPECT_EQ(locks.request(1, QStringLiteral("B"), LockMode::Exclusive, LockOwner::Transaction), LockTable::Outcome::Waiting);
    // 2 waiting for A closes 2 -> 1 -> 2: the newest waiter is refused.
    EXPECT_EQ(locks.request(2, QStringLiteral("A"), LockMode::Exclusive, LockOwner::Transaction), LockTable::Outcome::Deadlock);
    // Freeing 2's B grants 1's waiting Exclusive. Session 3 still waits, because 1 holds A.
    locks.releaseAll(2);
    EXPECT_EQ(granted, std::vector<int>{1});
    EXPECT_TRUE(locks.holds(1, QStringLiteral("B")));
    // With A freed, 3's Shared request is granted, so grants ran 1 then 3.
    locks.releaseAll(1);
    EXPECT_EQ(granted, (std::vector<int>{1, 3}));
    // A holder converting to a stronger mode goes ahead of the queue.
    ASSERT_EQ(locks.request(5, QStringLiteral("E"), LockMode::Update, LockOwner::Transaction), LockTable::Outcome::Granted);
    // Session 6's Update waits behind 5's Update. Session 5's conversion to Exclusive is then
    // granted even though 6 queued first.
    EXPECT_EQ(locks.request(6, QStringLiteral("E"), LockMode::Update, LockOwner::Transaction), LockTable::Outcome::Waiting);
    EXPECT_EQ(locks.request(5, QStringLiteral("E"), LockMode::Exclusive, LockOwner::Transaction), LockTable::Outcome::Granted);
    // Statement locks go at the statement's end, transaction locks stay.
    ASSERT_EQ(locks.request(4, QStringLiteral("C"), LockMode::Update, LockOwner::Statement), LockTable::Outcome::Granted);
    ASSERT_EQ(locks.request(4, QStringLiteral("D"), LockMode::Update, LockOwner::Transaction), LockTable::Outcome::Granted);
    // Only the Statement-owned C goes; the Transaction-owned D stays.
    locks.releaseStatementLocks(4);
    EXPECT_FALSE(locks.holds(4, QStringLiteral("C")));
    EXPECT_TRUE(locks.holds(4, QStringLiteral("D")));
    // A session's lock outlives the transaction's end; a release frees any one.
    ASSERT_EQ(locks.request(4, QStringLiteral("S"), LockMode::Exclusive, LockOwner::Session), LockTable::Outcome::Granted);
    // The transaction's end drops D but keeps the Session-owned S.
    locks.releaseTransactionLocks(4);
    EXPECT_FALSE(locks.holds(4, QStringLiteral("D")));
    EXPECT_TRUE(locks.holds(4, QStringLiteral("S")));
    EXPECT_EQ(locks.request(7, QStringLiteral("S"), LockMode::Shared, LockOwner::Transaction), LockTable::Outcome::Waiting);
    // The release frees S and grants 7's waiting Shared request. A second release finds nothing
    // held and returns false.
    EXPECT_TRUE(locks.release(4, QStringLiteral("S")));
    EXPECT_FALSE(locks.release(4, QStringLiteral("S")));
    EXPECT_TRUE(locks.holds(7, QStringLiteral("S")));
}

// The values an INSERT or UPDATE writes into character columns go through
// the store's check of their type; other text stays as it was.
TEST(StandInCharacterColumns, WritesIntoCharacterColumnsAreShaped)
{
    // Only table T is described: A is VarChar of 5, B is some other type, and C is NChar of 2. Any
    // other table gives no columns, so writes into U stay untouched.
    const ColumnsOf columns = [](const QString& table) -> std::vector<TableColumn> {
        if (table != QLatin1String("T"))
            return {};
        return {{QStringLiteral("A"), TableColumn::Kind::VarChar, 5},
                {QStringLiteral("B"), TableColumn::Kind::Other, 0},
                {QStringLiteral("C"), TableColumn::Kind::NChar, 2}};
    };
    // A wrapped value carries 'V' or 'NC' for the column's kind, its length and a TABLE.COLUMN
    // tag. The tag drops the DBO prefix. Column lists are matched by name, and NULL and
    // expressions are wrapped too. An INSERT's SELECT item is wrapped before its alias. An UPDATE
    // wraps only assignments to character columns, never its WHERE, and a plain SELECT is left as
    // it is.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"INSERT INTO T VALUES ('x', 1, N'y')",
         "INSERT INTO T VALUES (KNIT_STORE_TEXT('x', 'V', 5, 'T.A'), 1, KNIT_STORE_TEXT(N'y', 'NC', 2, 'T.C'))"},
        {"INSERT INTO DBO.T (C, B) VALUES (X + 'a', 2), (NULL, 3)",
         "INSERT INTO DBO.T (C, B) VALUES (KNIT_STORE_TEXT(X + 'a', 'NC', 2, 'T.C'), 2), (KNIT_STORE_TEXT(NULL, 'NC', 2, 'T.C'), 3)"},
        {"INSERT INTO T (A) SELECT NAME AS N FROM U",
         "INSERT INTO T (A) SELECT KNIT_STORE_TEXT(NAME, 'V', 5, 'T.A') AS N FROM U"},
        {"UPDATE T SET A = LTRIM(A), B = 2 WHERE A = 'x'",
         "UPDATE T SET A = KNIT_STORE_TEXT(LTRIM(A), 'V', 5, 'T.A'), B = 2 WHERE A = 'x'"},
        {"UPDATE U SET A = 'x'", "UPDATE U SET A = 'x'"},
        {"SELECT A FROM T", "SELECT A FROM T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shapeWrites(QString::fromUtf8(c.in), columns), QString::fromUtf8(c.out)) << c.in;
    // COLLATE RTRIM is added after the NChar column C, bare or qualified, on either side of = or
    // <>. The concatenation C + '|' is no comparison and is left alone.
    EXPECT_EQ(paddedComparisons(QStringLiteral("SELECT C + '|' FROM T WHERE C = 'y' AND 'z' <> T.C"), columns),
              QStringLiteral("SELECT C + '|' FROM T WHERE C COLLATE RTRIM = 'y' AND 'z' <> T.C COLLATE RTRIM"));
}

// What the check of every batch finds: each fault named, a sound batch
// passed, and the statement's builder found from the text SQL Server got.
TEST(StandInBatchAudit, NamesWhatIsWrongAndWhoBuiltIt)
{
    // The first three batches are sound, covering SQL Server's TOP, N'' literals and a known
    // procedure. Each of the others carries a single fault whose message must appear.
    const struct {
        const char* batch;
        const char* problem; // "" for a sound batch
    } cases[] = {
        {"SET NOCOUNT ON SELECT A.ROLL_NUM, CASE WHEN A.LOT_NO = N'' THEN N'-' ELSE A.LOT_NO END LOT "
         "FROM MK_DAYMAKE A WHERE A.MACH_CODE = N'M01' ORDER BY LOT",
         ""},
        {"EXEC CHK_LOT_NO_PASS_COM_MULTI N'0001', N'PO1', 1, 1, N'20260302', N'', N''", ""},
        {"SELECT TOP 1 ROLL_NUM FROM MK_DAYMAKE ORDER BY ROLL_NUM DESC", ""},
        {"SELECT ROLL_NUM FROM MK_DAYMAKE LIMIT 1", "SQLite's own syntax at 'LIMIT'"},
        {"SELECT ROLL_NUM FROM MK_DAYMAKE WHERE MACH_CODE = 'M01'", "the literal 'M01' is not Unicode"},
        {"SELECT NOPE FROM MK_DAYMAKE", "column NOPE is in none of its tables"},
        {"SELECT X.ROLL_NUM FROM MK_DAYMAKE A", "X names no table or alias"},
        {"SELECT * FROM NOWHERE", "table NOWHERE is not in db/schema.sql"},
        {"SELECT IFNULL(LOT_NO, N'') FROM MK_DAYMAKE", "IFNULL() is no function of SQL Server's"},
        {"SELECT DBO.NO_FUNC(1)", "DBO.NO_FUNC() is not one of the database's functions"},
        {"EXEC NO_PROC N'a'", "procedure NO_PROC is not one of the database's"},
    };
    for (const auto& c : cases) {
        const QStringList problems = auditBatch(QString::fromUtf8(c.batch));
        // A problem text with no characters demands that no problems be reported. Otherwise the
        // joined problems need only contain the expected phrase, so extra findings do not fail a
        // case.
        if (*c.problem == 0)
            EXPECT_EQ(problems, QStringList()) << c.batch;
        else
            EXPECT_TRUE(problems.join(QStringLiteral("; ")).contains(QString::fromUtf8(c.problem)))
                << c.batch << ": " << problems.join(QStringLiteral("; ")).toStdString();
    }

    StatementBuilders builders;
    const auto lotsOfMachine = [] {
        // The literal is built through the builder's text method, so the test's own function is
        // the statement's builder.
        knit::Statement s(QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE WHERE MACH_CODE = '"));
        s.text(QStringLiteral("M01")) << "'";
        return s;
    };
    // The builder's sql() has the plain 'M01', while the batch given to buildersOf has N'M01'
    // between other statements and CRLF breaks. The single builder must still be found, and it is
    // named after this test.
    const QString taken = lotsOfMachine().sql();
    EXPECT_EQ(taken, QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE WHERE MACH_CODE = 'M01'"));
    const QStringList found = builders.buildersOf(
        QStringLiteral("BEGIN TRANSACTION\r\nSELECT LOT_NO FROM MK_DAYMAKE WHERE MACH_CODE = N'M01'\r\nSELECT @@ROWCOUNT"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found[0].contains(QLatin1String("NamesWhatIsWrongAndWhoBuiltIt"))) << found[0].toStdString();
}

} // namespace
