// The stand-in's parts without a network: how a batch is cut into
// statements, how values are scaled for decimal and money, and the lock
// table's compatibility, queue and deadlock rules.

#include "support/standin/BatchSplit.h"
#include "support/standin/ColumnTyping.h"
#include "support/standin/StandInLocks.h"

#include <gtest/gtest.h>

using namespace knit::standin;

namespace {

QStringList texts(const QString& batch)
{
    QStringList out;
    for (const BatchStatement& s : splitBatch(batch))
        out << s.text;
    return out;
}

TEST(StandInBatchSplit, StatementsStartAtStatementKeywords)
{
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
    EXPECT_FALSE(scaledDecimal(QVariant(QStringLiteral("12a")), 0, &out));
    EXPECT_FALSE(scaledDecimal(QVariant(QStringLiteral("")), 0, &out));
}

// A column whose values do not fit its declared type goes out as nvarchar.
TEST(StandInColumnTyping, ValuesThatDoNotFitFallBackToText)
{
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
    const struct {
        LockMode held, asked;
        bool granted;
    } cases[] = {
        {LockMode::Shared, LockMode::Shared, true},     {LockMode::Shared, LockMode::Update, true},
        {LockMode::Update, LockMode::Shared, true},     {LockMode::Update, LockMode::Update, false},
        {LockMode::Shared, LockMode::Exclusive, false}, {LockMode::Exclusive, LockMode::Shared, false},
    };
    for (const auto& c : cases) {
        LockTable locks([](int) {});
        ASSERT_EQ(locks.request(1, QStringLiteral("R"), c.held, true), LockTable::Outcome::Granted);
        EXPECT_EQ(locks.request(2, QStringLiteral("R"), c.asked, true),
                  c.granted ? LockTable::Outcome::Granted : LockTable::Outcome::Waiting);
    }
}

TEST(StandInLockTable, WaitersAreGrantedInTurnAndCyclesRefused)
{
    std::vector<int> granted;
    LockTable locks([&](int s) { granted.push_back(s); });
    ASSERT_EQ(locks.request(1, QStringLiteral("A"), LockMode::Exclusive, true), LockTable::Outcome::Granted);
    ASSERT_EQ(locks.request(2, QStringLiteral("B"), LockMode::Exclusive, true), LockTable::Outcome::Granted);
    EXPECT_EQ(locks.request(3, QStringLiteral("A"), LockMode::Shared, true), LockTable::Outcome::Waiting);
    EXPECT_EQ(locks.request(1, QStringLiteral("B"), LockMode::Exclusive, true), LockTable::Outcome::Waiting);
    // 2 waiting for A closes 2 -> 1 -> 2: the newest waiter is refused.
    EXPECT_EQ(locks.request(2, QStringLiteral("A"), LockMode::Exclusive, true), LockTable::Outcome::Deadlock);
    locks.releaseAll(2);
    EXPECT_EQ(granted, std::vector<int>{1});
    EXPECT_TRUE(locks.holds(1, QStringLiteral("B")));
    locks.releaseAll(1);
    EXPECT_EQ(granted, (std::vector<int>{1, 3}));
    // A holder converting to a stronger mode goes ahead of the queue.
    ASSERT_EQ(locks.request(5, QStringLiteral("E"), LockMode::Update, true), LockTable::Outcome::Granted);
    EXPECT_EQ(locks.request(6, QStringLiteral("E"), LockMode::Update, true), LockTable::Outcome::Waiting);
    EXPECT_EQ(locks.request(5, QStringLiteral("E"), LockMode::Exclusive, true), LockTable::Outcome::Granted);
    // Statement locks go at the statement's end, transaction locks stay.
    ASSERT_EQ(locks.request(4, QStringLiteral("C"), LockMode::Update, false), LockTable::Outcome::Granted);
    ASSERT_EQ(locks.request(4, QStringLiteral("D"), LockMode::Update, true), LockTable::Outcome::Granted);
    locks.releaseStatementLocks(4);
    EXPECT_FALSE(locks.holds(4, QStringLiteral("C")));
    EXPECT_TRUE(locks.holds(4, QStringLiteral("D")));
}

} // namespace
