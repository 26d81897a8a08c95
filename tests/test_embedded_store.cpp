/*
 * Tests the embedded store through RecordAccess: values come back as display text, SQL Server
 * forms such as GETDATE, CONVERT, string + and EXEC are accepted, rejected statements change
 * nothing, and a moved file or another process's lock makes statements fail. The EmbeddedStore
 * fixture creates a new store file in a temporary folder for each test, opens it with a
 * ManualClock whose time GETDATE returns, and adds the T_ROLL table. readAll drives each recordset
 * through the open, count, move, read and close order that the screens use. The EmbeddedStoreFile
 * tests open and create files directly, to check that opening never creates a file and that files
 * which are not stores are refused and left untouched.
 */
#include "platform/db/EmbeddedStore.h"
#include "startup/ConnectionHost.h"
#include "startup/RecordAccess.h"
#include "support/ManualClock.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using knit::ConnectionHost;
using knit::ManualClock;
using knit::RecordAccess;
using knit::Statement;
using knit::db::DbConnection;
using knit::db::DbError;
using Rows = QList<QStringList>;

namespace {

// This is the clock's starting time, one second before six in the morning. GETDATE returns it as
// text until a test calls clock->set.
const QDateTime kBeforeDayShift(QDate(2026, 3, 15), QTime(5, 59, 59));

// Reads a whole result the way the screens do: open, test the end, count,
// move to the first row, read the fields row by row, close.
Rows readAll(RecordAccess& db, const QString& sql)
{
    Rows rows;
    // A failed open is reported but does not stop the function. A failed open leaves IsEof true,
    // so the rows stay empty.
    EXPECT_TRUE(db.OpenRecordset(sql, 1, 3)) << sql.toStdString() << ": " << db.lastError().toStdString();
    if (!db.IsEof()) {
        // The count is taken once, before any row is read. The loop makes exactly that many
        // MoveNext steps, so the EOF check after it shows whether the count matched the real rows.
        const int count = db.RecordCount();
        db.MoveFirst();
        for (int r = 0; r < count; ++r) {
            QStringList row;
            for (int c = 0; c < db.columnCount(); ++c)
                row << db.FieldText(c);
            rows << row;
            db.MoveNext();
        }
        // A count that is too low leaves the cursor short of the end, so this check fails.
        EXPECT_TRUE(db.IsEof());
    }
    db.CloseRecordset();
    return rows;
}

// Each test gets its own folder and store file, one clock, the connection opened on that file, and
// db bound to that connection.
class EmbeddedStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("knitfloor.db"));
        // The file is created first, because openEmbeddedStore refuses a missing file.
        knit::db::createEmbeddedStore(path);
        connection = knit::db::openEmbeddedStore(path, clock);
        db.SetConnection(connection);
        // T_ROLL belongs only to these tests. Its columns cover text, real, integer and a date
        // kept as text. CNT and INS_DATE stay NULL when insertRolls leaves them out.
        ASSERT_TRUE(db.Execute(QStringLiteral(
            "CREATE TABLE T_ROLL (ROLL_NUM TEXT PRIMARY KEY, LOT_NO TEXT, WEIGHT REAL, CNT INTEGER, INS_DATE TEXT)")))
            << db.lastError().toStdString();
    }

    // values is appended after VALUES exactly as given. It must be one or more parenthesised
    // triples for ROLL_NUM, LOT_NO and WEIGHT.
    void insertRolls(const QString& values)
    {
        ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO T_ROLL (ROLL_NUM, LOT_NO, WEIGHT) VALUES ") + values))
            << db.lastError().toStdString();
    }

    // Gives the whole table in key order. Tests compare it before and after statements that must
    // change nothing.
    Rows rolls() { return readAll(db, QStringLiteral("SELECT * FROM T_ROLL ORDER BY ROLL_NUM")); }

    QString scalar(const QString& sql)
    {
        const Rows rows = readAll(db, sql);
        // Returns the first field of the first row. An empty result gives "<no row>", so it cannot
        // compare equal to an empty text.
        return rows.isEmpty() || rows.first().isEmpty() ? QStringLiteral("<no row>") : rows.first().first();
    }

    QTemporaryDir dir;
    QString path;
    // The fixture connection and every store a test opens share this one clock object, so
    // clock->set moves the time that all of them see.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kBeforeDayShift);
    std::shared_ptr<DbConnection> connection;
    // Members are destroyed in reverse order, so db and connection go before dir removes the
    // folder that holds the store file.
    RecordAccess db;
};

} // namespace

TEST_F(EmbeddedStore, GivesValuesInDisplayForm)
{
    // The rows cover a NULL text, a NULL date, Korean text, negative numbers and zero.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "INSERT INTO T_ROLL VALUES ('R1', NULL, 12.4, 120, '2026-03-15 05:59:59'), "
        "('R2', '한글 로트 가나다', -35.5, -3, NULL), ('R3', 'L1', 0.25, 0, '2026-03-14 22:00:00')")));

    const Rows rows = readAll(db, QStringLiteral("SELECT ROLL_NUM, LOT_NO, WEIGHT, CNT, INS_DATE, WEIGHT * 2, 120.0 "
                                                 "FROM T_ROLL ORDER BY ROLL_NUM"));
    // NULL reads as empty text. Reals drop trailing zeros: the literal 120.0 reads as 120, and
    // -35.5 * 2 reads as -71. Integers and stored date texts come back as they are.
    const Rows expected = {
        {"R1", "", "12.4", "120", "2026-03-15 05:59:59", "24.8", "120"},
        {"R2", "한글 로트 가나다", "-35.5", "-3", "", "-71", "120"},
        {"R3", "L1", "0.25", "0", "2026-03-14 22:00:00", "0.5", "120"},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(EmbeddedStore, CountsRowsExactlyAndRewinds)
{
    insertRolls(QStringLiteral("('R1', 'L1', 1), ('R2', 'L1', 2), ('R3', 'L2', 3)"));
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT ROLL_NUM FROM T_ROLL ORDER BY ROLL_NUM"), 1, 3));
    // The count is exact before any row has been read.
    EXPECT_EQ(db.RecordCount(), 3);
    while (!db.IsEof())
        db.MoveNext();
    // Past the end, FieldText gives an empty QString, not the value of the last row.
    EXPECT_EQ(db.FieldText(0), QString());
    // MoveFirst rewinds from EOF, and the count does not change.
    db.MoveFirst();
    EXPECT_EQ(db.FieldText(0), QStringLiteral("R1"));
    EXPECT_EQ(db.RecordCount(), 3);

    // A result with no rows is at EOF straight away and counts 0.
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT ROLL_NUM FROM T_ROLL WHERE LOT_NO = 'none'"), 1, 3));
    EXPECT_TRUE(db.IsEof());
    EXPECT_EQ(db.RecordCount(), 0);
}

TEST_F(EmbeddedStore, ReadsTheServerTimeFromTheInjectedClock)
{
    // Surrounding spaces are accepted. With style 120, VARCHAR(20) keeps the full date and time,
    // while VARCHAR(10) cuts it to the date.
    EXPECT_EQ(scalar(QStringLiteral(" SELECT GETDATE() ")), QStringLiteral("2026-03-15 05:59:59"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONVERT(VARCHAR(20), GETDATE(), 120) ")),
              QStringLiteral("2026-03-15 05:59:59"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONVERT(VARCHAR(10), GETDATE(), 120)")), QStringLiteral("2026-03-15"));

    // The same statement text again: cached translations and statements must
    // not freeze the time.
    clock->set(QDateTime(QDate(2026, 3, 15), QTime(6, 0, 0)));
    // This is the same text as the first query. Any cached translation or statement that held the
    // earlier time would still return it here.
    EXPECT_EQ(scalar(QStringLiteral(" SELECT GETDATE() ")), QStringLiteral("2026-03-15 06:00:00"));

    // GETDATE inside an INSERT also writes the clock's current time.
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO T_ROLL (ROLL_NUM, INS_DATE) VALUES ('R1', GETDATE())")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT INS_DATE FROM T_ROLL")), QStringLiteral("2026-03-15 06:00:00"));
}

TEST_F(EmbeddedStore, ConvertsAndJoinsTextsAsSqlServer)
{
    insertRolls(QStringLiteral("('R1', 'L1', 120), ('R2', NULL, 12.5), ('R3', 'L3', -35.25)"));
    // The + operator joins texts. CONVERT(VARCHAR(11), WEIGHT) prints the weights 120, 12.5 and
    // -35.25 with no trailing zeros.
    const Rows rows = readAll(db, QStringLiteral(" SELECT ' [' + '생산잔량 : '  +  CONVERT(VARCHAR(11), WEIGHT) + ' KG]', "
                                                 " '[' + LOT_NO + '] ', ISNULL(LOT_NO, '-') + ' 호기' "
                                                 " FROM T_ROLL ORDER BY ROLL_NUM"));
    const Rows expected = {
        {" [생산잔량 : 120 KG]", "[L1] ", "L1 호기"},
        {" [생산잔량 : 12.5 KG]", "", "- 호기"}, // NULL joined to a text stays NULL
        {" [생산잔량 : -35.25 KG]", "[L3] ", "L3 호기"},
    };
    EXPECT_EQ(rows, expected);
    // VARCHAR(3) cuts 'abcdef' to 'abc'. CONVERT of NULL stays NULL and reads as empty. VARCHAR
    // with no length keeps all seven digits. Between numbers, + still adds, so 1 + 2 gives 3.
    EXPECT_EQ(readAll(db, QStringLiteral("SELECT CONVERT(VARCHAR(3), 'abcdef'), CONVERT(VARCHAR(11), NULL), "
                                         "CONVERT(VARCHAR, 1234567), 1 + 2")),
              (Rows{{"abc", "", "1234567", "3"}}));
}

TEST_F(EmbeddedStore, OpensWithWriteAheadJournalAndFullSync)
{
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    // In SQLite, synchronous 2 is FULL.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA synchronous")), QStringLiteral("2"));
}

// A store file renamed, deleted or replaced while the terminal runs is a lost
// connection: a transaction whose insert ran before the move does not
// commit, later statements (the clock's time read among them) fail, and no
// row reaches the file under either name.
TEST_F(EmbeddedStore, MovedStoreIsALostConnection)
{
    // Each case moves the store in a different way, while a transaction holds an uncommitted
    // insert.
    struct Case {
        const char* name;
        std::function<void(const QString& path, const QString& moved)> move;
    };
    const Case cases[] = {
        {"renamed", [](const QString& p, const QString& m) { ASSERT_TRUE(QFile::rename(p, m)); }},
        {"deleted", [](const QString& p, const QString& m) {
             ASSERT_TRUE(QFile::copy(p, m));
             ASSERT_TRUE(QFile::remove(p));
         }},
        {"replaced by a copy", [](const QString& p, const QString& m) {
             ASSERT_TRUE(QFile::copy(p, m));
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(QFile::copy(m, p));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // n gives every case its own pair of files, so no case sees files left by an earlier one.
        const QString storePath = dir.filePath(QStringLiteral("moving%1.db").arg(++n));
        const QString movedPath = dir.filePath(QStringLiteral("moved%1.db").arg(n));
        // Each case uses a new store, not the fixture's. The MK_MACHINE table comes from
        // createEmbeddedStore itself.
        knit::db::createEmbeddedStore(storePath);
        {
            RecordAccess writer;
            writer.SetConnection(knit::db::openEmbeddedStore(storePath, clock));
            // M01 is committed before the move. Readers may find it, and the final count leaves it
            // out.
            ASSERT_TRUE(writer.Execute(QStringLiteral("INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, FT_CODE) VALUES ('M01', 'A-01', '01')")))
                << writer.lastError().toStdString();

            writer.BeginTrans();
            ASSERT_TRUE(writer.Execute(QStringLiteral("INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, FT_CODE) VALUES ('M02', 'A-02', '01')")));
            // The file is moved between the insert of M02 and the commit.
            c.move(storePath, movedPath);
            // The lost connection shows as a DataAccessError thrown from CommitTrans, not as a
            // return value.
            EXPECT_THROW(writer.CommitTrans(), knit::DataAccessError);

            EXPECT_FALSE(writer.Execute(QStringLiteral("INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, FT_CODE) VALUES ('M03', 'A-03', '01')")));
            EXPECT_TRUE(writer.lastError().contains(QStringLiteral("moved or deleted"))) << writer.lastError().toStdString();
            // Even GETDATE fails on the lost connection, though its value comes from the clock.
            EXPECT_FALSE(writer.OpenRecordset(QStringLiteral(" SELECT GETDATE() ")));
        } // the terminal's connection closes before the files are looked at

        // A rename leaves only the moved file, a delete leaves only the copy, and a replace leaves
        // both. Every file that exists is checked.
        for (const QString& file : {storePath, movedPath}) {
            if (!QFile::exists(file))
                continue;
            RecordAccess reader;
            reader.SetConnection(knit::db::openEmbeddedStore(file, clock));
            // Only M02 or M03 could make this count nonzero, and neither may reach either file.
            EXPECT_EQ(readAll(reader, QStringLiteral("SELECT COUNT(*) FROM MK_MACHINE WHERE MACH_CODE <> 'M01'")),
                      (Rows{{"0"}}))
                << file.toStdString();
        }
    }
}

TEST_F(EmbeddedStore, RejectedStatementsFailAndChangeNothing)
{
    // This single row must survive every rejected statement below.
    insertRolls(QStringLiteral("('R1', 'L1', 10.5)"));
    const Rows before = rolls();

    struct Case {
        const char* sql;
        bool rows;         // OpenRecordset, else Execute
        const char* error; // part of the message
    };
    // The cases fail at different stages: parsing, unknown names, EXEC and DBO function argument
    // counts, a duplicate key, and unfinished input. CONVERT with INT as its type is reported as
    // an unknown column named INT.
    const Case cases[] = {
        {"SELEC * FROM T_ROLL", true, "syntax error"},
        {"SELECT * FROM NO_SUCH_TABLE", true, "no such table: NO_SUCH_TABLE"},
        {"SELECT CONVERT(INT, WEIGHT) FROM T_ROLL", true, "no such column: INT"},
        {"EXEC NO_SUCH_PROC 'a', 1", true, "Could not find stored procedure 'NO_SUCH_PROC'."},
        {"EXEC TEST_ROLLS 'L1'", true, "expects parameter 2, which was not supplied"},
        {"EXEC TEST_ROLLS 'L1', 1, 2", true, "too many arguments"},
        {"EXEC TEST_ROLLS 'L1',, 1", true, "Incorrect syntax near ','."},
        {"SELECT DBO.TEST_BALANCE('L1')", true, "takes 2 arguments, not 1"},
        {"INSERT INTO T_ROLL (ROLL_NUM) VALUES ('R1')", false, "UNIQUE constraint failed"},
        {"INSERT INTO NO_SUCH (A) VALUES (1)", false, "no such table"},
        {"UPDATE T_ROLL SET WEIGHT = 1 WHERE", false, "incomplete input"},
        {"DELETE FROM T_ROLL WHERE ROLL_NUM = 'R1' AND 'open", false, "unrecognized token"},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        if (c.rows) {
            // A failed open looks the same as an empty result: at EOF with a count of 0.
            EXPECT_FALSE(db.OpenRecordset(sql, 1, 3)) << c.sql;
            EXPECT_TRUE(db.IsEof());
            EXPECT_EQ(db.RecordCount(), 0);
        } else {
            EXPECT_FALSE(db.Execute(sql)) << c.sql;
        }
        EXPECT_TRUE(db.lastError().contains(QString::fromUtf8(c.error))) << c.sql << " -> " << db.lastError().toStdString();
    }
    EXPECT_EQ(rolls(), before);

    // Inside a transaction the caller rolls back what went before the failure.
    db.BeginTrans();
    // The update succeeds and changes R1. The failing insert does not undo it; only RollbackTrans
    // does.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE T_ROLL SET WEIGHT = 99")));
    EXPECT_FALSE(db.Execute(QStringLiteral("INSERT INTO T_ROLL (ROLL_NUM) VALUES ('R1')")));
    db.RollbackTrans();
    EXPECT_EQ(rolls(), before);

    // A value that must be a number never reaches the store.
    Statement update(QStringLiteral(" UPDATE T_ROLL SET CNT = "));
    // The value "1, WEIGHT = 0" makes number() mark the statement invalid, so Execute refuses it
    // and neither column changes.
    update.number(QStringLiteral("1, WEIGHT = 0")) << " WHERE ROLL_NUM = 'R1'";
    EXPECT_FALSE(db.Execute(update));
    EXPECT_EQ(rolls(), before);
}

TEST_F(EmbeddedStore, StoresQuotedAndOddTextsAsTyped)
{
    // The texts mix quotes, comment marks, SQL Server words that appear in accepted statements
    // elsewhere, and Korean.
    const QStringList typed = {
        QStringLiteral("O'Brien'); DELETE FROM T_ROLL; --"),
        QStringLiteral("A + B ISNULL(x) DBO.Y SET NOCOUNT ON GETDATE()"),
        QStringLiteral("''"),
        QStringLiteral("한글 '따옴표'"),
    };
    for (int i = 0; i < typed.size(); ++i) {
        // %1 gives the keys R0 to R3, one per typed text.
        Statement insert(QStringLiteral("INSERT INTO T_ROLL (ROLL_NUM, LOT_NO) VALUES ('R%1', '").arg(i));
        insert.text(typed[i]) << "')";
        ASSERT_TRUE(db.Execute(insert)) << db.lastError().toStdString();

        Statement select(QStringLiteral(" SELECT LOT_NO FROM T_ROLL WHERE LOT_NO = '"));
        select.text(typed[i]) << "' ";
        // The same text must find its own row as a WHERE value, so quoting gives back exactly what
        // was stored.
        EXPECT_EQ(readAll(db, select.sql()), (Rows{{typed[i]}}));
    }
    // Each insert added exactly one row, and the DELETE inside the first text removed nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROLL")), QString::number(typed.size()));
}

TEST_F(EmbeddedStore, RunsProceduresOfTheStore)
{
    // Each 'L''1' stores the lot L'1.
    insertRolls(QStringLiteral("('R1', 'L''1', 10.5), ('R2', 'L''1', 20), ('R3', 'L''1', 5), ('R4', 'X', 30)"));
    // TEST_ROLLS gives ROLL_NUM, WEIGHT and LOT_NO for rolls of the given lot that are heavier
    // than the second argument. R3 at 5 and R4 of lot X are left out.
    const Rows heavy = {{"R1", "10.5", "L'1"}, {"R2", "20", "L'1"}};
    EXPECT_EQ(readAll(db, QStringLiteral(" EXEC TEST_ROLLS 'L''1', 6")), heavy);
    // Lower case, a dbo. prefix and a trailing semicolon are all accepted.
    EXPECT_EQ(readAll(db, QStringLiteral("exec dbo.test_rolls 'L''1', 6;")), heavy);
    // SET NOCOUNT ON first, EXECUTE, mixed case and CRLF breaks are all accepted. The limit 10.5
    // drops R1 at exactly 10.5, so the comparison is strict.
    EXPECT_EQ(readAll(db, QStringLiteral(" SET NOCOUNT ON \n EXECUTE Test_Rolls\r\n 'L''1',\r\n 10.5 ")),
              (Rows{{"R2", "20", "L'1"}}));
    EXPECT_TRUE(readAll(db, QStringLiteral("EXEC TEST_ROLLS 'none', 0")).isEmpty());
}

TEST_F(EmbeddedStore, RunsFunctionsOfTheStore)
{
    insertRolls(QStringLiteral("('R1', 'L1', 10.5), ('R2', 'L1', 20), ('R3', 'L2', 5)"));
    // For L1, the weights 10.5 and 20 sum to 30.5, and taking off 5 gives 25.5. A lot with no
    // rolls gives 0, not -5.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DBO.TEST_BALANCE('L1', 5)")), QStringLiteral("25.5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DBO.TEST_BALANCE('none', 5)")), QStringLiteral("0"));
    // Called for every row of another statement, twice per row.
    EXPECT_EQ(readAll(db, QStringLiteral("SELECT ROLL_NUM, DBO.TEST_BALANCE(LOT_NO, 0), "
                                         "' [' + CONVERT(VARCHAR(11), DBO.TEST_BALANCE(LOT_NO, 1)) + ' KG]' "
                                         "FROM T_ROLL ORDER BY ROLL_NUM")),
              (Rows{{"R1", "30.5", " [29.5 KG]"}, {"R2", "30.5", " [29.5 KG]"}, {"R3", "5", " [4 KG]"}}));
}

TEST_F(EmbeddedStore, CachedStatementsFollowSchemaChanges)
{
    insertRolls(QStringLiteral("('R1', 'L1', 1)"));
    const QString all = QStringLiteral("SELECT * FROM T_ROLL");
    // SELECT * first returns the five columns of T_ROLL.
    EXPECT_EQ(readAll(db, all).value(0).size(), 5);
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE T_ROLL ADD COLUMN NOTE TEXT")));
    // After ADD COLUMN the same text returns six columns. A statement cached for that text must
    // not keep the old shape.
    EXPECT_EQ(readAll(db, all).value(0).size(), 6);
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE T_ROLL")));
    // Once the table is dropped, the cached text fails to open instead of returning old rows.
    EXPECT_FALSE(db.OpenRecordset(all, 1, 3));
}

TEST_F(EmbeddedStore, ShiftSumsTableAnswersLikeTheGroupedSubquery)
{
    // The board's derived table, which the store reads from MK_DAYMAKE_SHIFT,
    // and the same groups written so that the rewrite does not apply.
    const QString shiftSums = QStringLiteral(
        "( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS WEIGHT \r\n"
        "         From MK_DAYMAKE_MAIN \r\n"
        "         GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN)");
    // These are the same groups, listed in reverse order on one line.
    const QString grouped = QStringLiteral(
        "( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS WEIGHT From MK_DAYMAKE_MAIN "
        "GROUP BY DAY_GUBUN, ORD_SERL, MACH_CODE, JOB_DATE)");
    // sums wraps a derived table as X and sorts by its four group columns, so the two forms can be
    // compared row for row.
    const auto sums = [&](const QString& derived) {
        return readAll(db, QStringLiteral(" SELECT X.JOB_DATE, X.MACH_CODE, X.ORD_SERL, X.DAY_GUBUN, X.WEIGHT FROM ")
                               + derived + QStringLiteral(" X ORDER BY 1, 2, 3, 4"));
    };
    // The plan must name MK_DAYMAKE_SHIFT. That proves the rewrite took place, not only that the
    // results match.
    const Rows plan = readAll(db, QStringLiteral("EXPLAIN QUERY PLAN SELECT WEIGHT FROM ") + shiftSums);
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_TRUE(plan.first().join(' ').contains(QStringLiteral("MK_DAYMAKE_SHIFT"))) << plan.first().join(' ').toStdString();

    const QString insert = QStringLiteral(
        "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) VALUES ");
    // Rows go in through MK_DAYMAKE, yet both forms must see them.
    ASSERT_TRUE(db.Execute(insert + QStringLiteral(
        "('M01-26031501', '2026/03/15', 'M01', 1, 'D', 'L1', 12.5), ('M01-26031502', '2026/03/15', 'M01', 1, 'D', 'L2', 20), "
        "('M01-26031503', '2026/03/15', 'M01', 1, 'N', 'L1', 7.25), ('M02-26031501', '2026/03/15', 'M02', 3, 'V', 'L9', 30)")))
        << db.lastError().toStdString();
    // M01 shift D is 12.5 + 20 = 32.5, N is 7.25, and M02 shift V is 30.
    EXPECT_EQ(sums(shiftSums), (Rows{{"2026/03/15", "M01", "1", "D", "32.5"},
                                     {"2026/03/15", "M01", "1", "N", "7.25"},
                                     {"2026/03/15", "M02", "3", "V", "30"}}));
    EXPECT_EQ(sums(shiftSums), sums(grouped));

    // Corrections move rolls between lots and shifts; a deleted last roll
    // takes its group away.
    const char* const changes[] = {
        "UPDATE MK_DAYMAKE SET LOT_NO = 'L1', WEIGHT = 21 WHERE ROLL_NUM = 'M01-26031502'",
        "UPDATE MK_DAYMAKE SET DAY_GUBUN = 'N' WHERE ROLL_NUM = 'M01-26031501'",
        "DELETE FROM MK_DAYMAKE WHERE MACH_CODE = 'M02'",
    };
    for (const char* change : changes) {
        ASSERT_TRUE(db.Execute(QString::fromUtf8(change))) << change << ": " << db.lastError().toStdString();
        // Both forms must agree after every single change, not only at the end.
        EXPECT_EQ(sums(shiftSums), sums(grouped)) << change;
    }
    // The roll weighing 20 became lot L1 at 21 and stays in D. The roll of 12.5 moved to N, making
    // 7.25 + 12.5 = 19.75. The M02 group is gone.
    EXPECT_EQ(sums(shiftSums), (Rows{{"2026/03/15", "M01", "1", "D", "21"}, {"2026/03/15", "M01", "1", "N", "19.75"}}));
}

TEST_F(EmbeddedStore, WriteFailsQuicklyWhileAnotherProcessHoldsTheLock)
{
    insertRolls(QStringLiteral("('R1', 'L1', 1)"));
    knit::db::EmbeddedOptions shortWait;
    // A 100 ms busy wait keeps the locked write from stalling the test.
    shortWait.busyTimeoutMs = 100;
    RecordAccess writer;
    writer.SetConnection(knit::db::openEmbeddedStore(path, clock, shortWait));

    QProcess locker;
    // KNIT_STORE_LOCKER names a helper program that takes the store path, prints "locked" while it
    // holds the lock, and ends after reading a line.
    locker.start(QStringLiteral(KNIT_STORE_LOCKER), {path});
    ASSERT_TRUE(locker.waitForStarted(10000));
    ASSERT_TRUE(locker.waitForReadyRead(10000)) << locker.readAllStandardError().toStdString();
    // Writes are expected to fail only once the helper reports "locked".
    ASSERT_EQ(locker.readLine().trimmed(), QByteArray("locked"));

    writer.BeginTrans();
    // The insert fails after the short wait, and the error mentions the lock.
    EXPECT_FALSE(writer.Execute(QStringLiteral("INSERT INTO T_ROLL (ROLL_NUM) VALUES ('R2')")));
    EXPECT_TRUE(writer.lastError().contains(QStringLiteral("locked"))) << writer.lastError().toStdString();
    writer.RollbackTrans();
    // With the transaction rolled back, a plain update fails on the lock as well.
    EXPECT_FALSE(writer.Execute(QStringLiteral("UPDATE T_ROLL SET WEIGHT = 2")));

    // Readers are not held up, and a new connection can still be opened.
    EXPECT_EQ(readAll(writer, QStringLiteral("SELECT ROLL_NUM, WEIGHT FROM T_ROLL")), (Rows{{"R1", "1"}}));
    EXPECT_NO_THROW(knit::db::openEmbeddedStore(path, clock, shortWait));

    // A newline releases the helper, and it must exit with 0.
    locker.write("\n");
    locker.closeWriteChannel();
    ASSERT_TRUE(locker.waitForFinished(10000));
    EXPECT_EQ(locker.exitCode(), 0);

    writer.BeginTrans();
    // Once the lock is gone, the same insert goes through.
    EXPECT_TRUE(writer.Execute(QStringLiteral("INSERT INTO T_ROLL (ROLL_NUM) VALUES ('R2')")));
    writer.CommitTrans();
    // scalar reads through the fixture's own connection, so a count of 2 shows that the commit
    // reached the file.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROLL")), QStringLiteral("2"));
}

TEST(EmbeddedStoreFile, IsNeverCreatedByOpening)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    // Opening a missing path throws DbError and leaves no file behind.
    EXPECT_THROW(knit::db::openEmbeddedStore(missing, std::make_shared<ManualClock>()), DbError);
    EXPECT_FALSE(QFile::exists(missing));

    // The host resolves the database name against the base directory and must fail the same way.
    ConnectionHost host(std::make_shared<ManualClock>());
    host.setServer(ConnectionHost::EmbeddedServer);
    host.setDatabase(QStringLiteral("missing.db"));
    host.setBaseDir(dir.path());
    EXPECT_THROW(host.OpenConnection(), DbError);
    EXPECT_FALSE(QFile::exists(missing));
    // After the failure the host holds no connection.
    EXPECT_EQ(host.Connection(), nullptr);
    // The folder must stay fully empty, so no journal or side files appear either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST(EmbeddedStoreFile, OpensThroughTheConnectionHost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    knit::db::createEmbeddedStore(dir.filePath(QStringLiteral("store.db")));

    ConnectionHost host(std::make_shared<ManualClock>(kBeforeDayShift));
    host.setServer(ConnectionHost::EmbeddedServer);
    host.setDatabase(QStringLiteral("store.db"));
    host.setBaseDir(dir.path());
    // "store.db" is found in the base directory given to the host.
    ASSERT_TRUE(host.OpenConnection());
    RecordAccess db;
    db.SetConnection(host.Connection());
    // The host hands its clock to the store, so GETDATE shows that clock's time.
    EXPECT_EQ(readAll(db, QStringLiteral(" SELECT GETDATE() ")), (Rows{{"2026-03-15 05:59:59"}}));
}

TEST(EmbeddedStoreFile, RefusesFilesThatAreNoStore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Creating over an existing store leaves it as it was.
    const QString store = dir.filePath(QStringLiteral("store.db"));
    knit::db::createEmbeddedStore(store);
    {
        RecordAccess db;
        db.SetConnection(knit::db::openEmbeddedStore(store, std::make_shared<ManualClock>()));
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE T_KEEP (A TEXT)")));
    }
    // Creating over an existing store throws DbError, and T_KEEP still opens afterwards.
    EXPECT_THROW(knit::db::createEmbeddedStore(store), DbError);
    {
        RecordAccess db;
        db.SetConnection(knit::db::openEmbeddedStore(store, std::make_shared<ManualClock>()));
        EXPECT_TRUE(db.OpenRecordset(QStringLiteral("SELECT A FROM T_KEEP"), 1, 3));
    }

    struct Case {
        const char* name;
        QByteArray content;
    };
    // A text file and an empty file are both refused, and each is then checked to still hold its
    // exact bytes.
    const Case cases[] = {
        {"text.db", QByteArray("Server=(embedded)\nDatabase=store.db\n")},
        {"empty.db", QByteArray()},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QString::fromUtf8(c.name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        EXPECT_THROW(knit::db::openEmbeddedStore(file, std::make_shared<ManualClock>()), DbError) << c.name;
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), c.content) << c.name;
    }
    // A folder path is refused as a store.
    EXPECT_THROW(knit::db::openEmbeddedStore(dir.path(), std::make_shared<ManualClock>()), DbError);
    // Creating in a missing folder throws and makes no folders on the way.
    EXPECT_THROW(knit::db::createEmbeddedStore(dir.filePath(QStringLiteral("no/such/folder/store.db"))), DbError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no"))));
}
