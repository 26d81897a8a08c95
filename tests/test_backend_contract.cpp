// What every database backend promises the data access classes, run on the
// embedded store and on the ODBC path (SQLite3 ODBC driver): values in their
// display form, Korean text, commit and rollback, rejected statements,
// transactions that do not nest, and the transaction guard.

#include "platform/db/EmbeddedStore.h"
#include "platform/db/OdbcConnection.h"
#include "startup/RecordAccess.h"
#include "startup/TransactionGuard.h"
#include "support/ManualClock.h"
#include "support/QtPrint.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using knit::DataAccessError;
using knit::RecordAccess;
using knit::TransactionGuard;
using knit::db::DbConnection;
using knit::db::ResultSet;
using Rows = std::vector<QStringList>;

namespace {

// One backend under test, handed to each test as its parameter. SetUp calls create and then open
// on a fresh temporary directory. An open that returns null means the backend cannot run on this
// machine.
struct Backend {
    const char* name;
    // Prepares an empty store at path (once per test).
    std::function<void(const QString& path)> create;
    // Opens another connection to it; nothing when the backend is missing here.
    std::function<std::shared_ptr<DbConnection>(const QString& path)> open;
};

// Test names and messages show the backend's name, not its bytes.
void PrintTo(const Backend& backend, std::ostream* os)
{
    *os << backend.name;
}

// create builds the store file. Each open makes a new connection with its own ManualClock set to a
// fixed time, so whatever the store reads from its clock is the same on every run.
const Backend kEmbedded{
    "Embedded",
    [](const QString& path) { knit::db::createEmbeddedStore(path); },
    [](const QString& path) {
        return knit::db::openEmbeddedStore(path, std::make_shared<knit::ManualClock>(
                                                     QDateTime(QDate(2026, 3, 15), QTime(7, 0))));
    },
};

// create does nothing here, so the path is reached only through the connection string that open
// builds.
const Backend kOdbc{
    "SqliteOdbc",
    [](const QString&) {},
    [](const QString& path) -> std::shared_ptr<DbConnection> {
        // A missing driver gives null rather than an error; SetUp turns that into a skip, not a
        // failure.
        if (!knit::db::installedOdbcDrivers().contains(QStringLiteral("SQLite3")))
            return nullptr;
        return knit::db::openOdbc(QStringLiteral("DRIVER={SQLite3};Database=") + path + QLatin1Char(';'));
    },
};

class BackendContract : public ::testing::TestWithParam<Backend> {
protected:
    // The order matters: create, then open, then the skip check, then the table. The table is made
    // through db on the connection under test, so every test starts from the same empty ROLLS.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        GetParam().create(path());
        connection = GetParam().open(path());
        // GTEST_SKIP inside SetUp skips the test body as well, so no test touches a null
        // connection.
        if (!connection)
            GTEST_SKIP() << "The SQLite3 ODBC driver is not registered with the driver manager (libsqliteodbc)";
        db.SetConnection(connection);
        // The columns cover text, a scaled NUMERIC, REAL, INTEGER and DATETIME, so the
        // display-form test sees each kind of value.
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE ROLLS (ROLL_NUM VARCHAR(20) PRIMARY KEY, "
                                              "MANAGER VARCHAR(40), WEIGHT NUMERIC(10,2), REAL_KG REAL, "
                                              "THIS_COUNT INTEGER, INS_DATE DATETIME)")))
            << db.lastError().toStdString();
    }

    QString path() const { return dir.filePath(QStringLiteral("floor.db")); }

    // The values are pasted straight into the SQL, so rollNum must hold no quote. A failed ASSERT
    // here only returns from this helper, but gtest still marks the test as failed.
    void insert(const QString& rollNum, int count)
    {
        ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO ROLLS (ROLL_NUM, THIS_COUNT) VALUES ('%1', %2)")
                                   .arg(rollNum)
                                   .arg(count)))
            << db.lastError().toStdString();
    }

    // Each row comes back as FieldText strings in column order. A failed open is only EXPECTed,
    // and it leaves the recordset at EOF (see RejectedStatements), so the loop adds no rows.
    Rows read(RecordAccess& access, const QString& sql)
    {
        Rows rows;
        EXPECT_TRUE(access.OpenRecordset(sql)) << sql.toStdString() << ": " << access.lastError().toStdString();
        for (; !access.IsEof(); access.MoveNext()) {
            QStringList row;
            for (int c = 0; c < access.columnCount(); ++c)
                row << access.FieldText(c);
            rows.push_back(row);
        }
        access.CloseRecordset();
        return rows;
    }

    // The rows as a fresh connection sees them, so only committed data counts.
    Rows committed()
    {
        // The reader needs a second connection from the backend's open; reading through db would
        // also show its uncommitted changes.
        RecordAccess other;
        other.SetConnection(GetParam().open(path()));
        return read(other, QStringLiteral("SELECT ROLL_NUM, THIS_COUNT FROM ROLLS ORDER BY ROLL_NUM"));
    }

    QTemporaryDir dir;
    std::shared_ptr<DbConnection> connection;
    RecordAccess db;
};

// Display form, traced: NUMERIC 12.50 reads "12.5", REAL 12.0 reads "12", and NULL reads "". In
// the sums, 12.50 + 0.25 = 12.75, COUNT(*) counts all 3 rows including the NULL one, and
// SUM(REAL_KG) * 2 = (12.0 - 35.5) * 2 = -47, because SUM skips R2's NULL.
TEST_P(BackendContract, ValuesComeInTheirDisplayForm)
{
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO ROLLS VALUES ('R1', '김철수', 12.50, 12.0, 7, "
                                          "'2024-03-05 06:07:08')")));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO ROLLS VALUES ('R2', NULL, NULL, NULL, NULL, NULL)")));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO ROLLS VALUES ('R3', 'Nguyễn Văn An', 0.25, -35.5, 120, "
                                          "'2024-03-05 22:00:00')")));
    EXPECT_EQ(read(db, QStringLiteral("SELECT * FROM ROLLS ORDER BY ROLL_NUM")),
              (Rows{{"R1", "김철수", "12.5", "12", "7", "2024-03-05 06:07:08"},
                    {"R2", "", "", "", "", ""},
                    {"R3", "Nguyễn Văn An", "0.25", "-35.5", "120", "2024-03-05 22:00:00"}}));
    EXPECT_EQ(read(db, QStringLiteral("SELECT SUM(WEIGHT), COUNT(*), SUM(REAL_KG) * 2 FROM ROLLS")),
              (Rows{{"12.75", "3", "-47"}}));
}

TEST_P(BackendContract, KoreanTextRoundTripsAndMatches)
{
    // The value holds Hangul and a space; the WHERE must match it exactly, so only R1 comes back.
    const QString name = QStringLiteral("박지성 검단실");
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO ROLLS (ROLL_NUM, MANAGER) VALUES ('R1', '%1')").arg(name)));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO ROLLS (ROLL_NUM, MANAGER) VALUES ('R2', 'other')")));
    EXPECT_EQ(read(db, QStringLiteral("SELECT ROLL_NUM, MANAGER FROM ROLLS WHERE MANAGER = '%1'").arg(name)),
              (Rows{{"R1", name}}));
}

TEST_P(BackendContract, ChangesTellHowManyRowsTheyAffected)
{
    // After the three inserts the count is that of the last statement alone: 1, not 3.
    for (int i = 1; i <= 3; ++i)
        insert(QStringLiteral("R%1").arg(i), i);
    EXPECT_EQ(db.RecordsAffected(), 1);

    struct Case {
        const char* sql;
        bool ok;
        qint64 rows;
    };
    // Traced from rows R1..R3 with counts 1..3: THIS_COUNT >= 2 hits R2 and R3, giving 2. Leading
    // blanks and CRLF do not stop the DELETE, which removes R3, giving 1. The same DELETE again
    // finds nothing, giving 0. A failed statement also reports 0.
    const Case cases[] = {
        {"UPDATE ROLLS SET MANAGER = 'a' WHERE THIS_COUNT >= 2", true, 2},
        {"UPDATE ROLLS SET MANAGER = 'a' WHERE ROLL_NUM = 'none'", true, 0},
        {" DELETE FROM ROLLS \r\n WHERE ROLL_NUM = 'R3'", true, 1},
        {"DELETE FROM ROLLS WHERE ROLL_NUM = 'R3'", true, 0},
        // A statement that changes no rows does not repeat the last count.
        {"UPDATE ROLLS SET MANAGER = 'b' WHERE ROLL_NUM = 'R1'", true, 1},
        {"CREATE TABLE ROLL_LOG (ROLL_NUM VARCHAR(20))", true, 0},
        {"UPDATE NO_SUCH SET A = 1", false, 0},
    };
    // The count is checked right after each Execute, so each case sees only its own statement's
    // count.
    for (const Case& c : cases) {
        EXPECT_EQ(db.Execute(QString::fromUtf8(c.sql)), c.ok) << c.sql;
        EXPECT_EQ(db.RecordsAffected(), c.rows) << c.sql;
    }

    // Rows a trigger changes are not the statement's own.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER ROLLS_LOG AFTER UPDATE ON ROLLS BEGIN "
                                          "INSERT INTO ROLL_LOG VALUES (NEW.ROLL_NUM); "
                                          "INSERT INTO ROLL_LOG VALUES ('x'); END")))
        << db.lastError().toStdString();
    // The trigger inserts two ROLL_LOG rows for each updated row, yet the count stays 1, the ROLLS
    // row alone.
    EXPECT_TRUE(db.Execute(QStringLiteral("UPDATE ROLLS SET THIS_COUNT = 9 WHERE ROLL_NUM = 'R1'")));
    EXPECT_EQ(db.RecordsAffected(), 1);

    // A value refused before sending leaves no count of an earlier change.
    knit::Statement refused(QStringLiteral("UPDATE ROLLS SET THIS_COUNT = "));
    // The text "x" is passed where a number belongs, so Execute fails. The count of 1 left by the
    // update above must drop to 0.
    refused.number(QStringLiteral("x"));
    EXPECT_FALSE(db.Execute(refused));
    EXPECT_EQ(db.RecordsAffected(), 0);
}

// R1 is committed on its own; R2 is committed through an explicit transaction.
TEST_P(BackendContract, CommitKeepsAndRollbackUndoes)
{
    insert(QStringLiteral("R1"), 1);

    db.BeginTrans();
    insert(QStringLiteral("R2"), 2);
    db.CommitTrans();
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}, {"R2", "2"}}));

    db.BeginTrans();
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE ROLLS SET THIS_COUNT = 9")));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM ROLLS WHERE ROLL_NUM = 'R1'")));
    // Inside the transaction the same connection sees its own DELETE: one row left.
    EXPECT_EQ(read(db, QStringLiteral("SELECT COUNT(*) FROM ROLLS")), (Rows{{"1"}}));
    db.RollbackTrans();
    // The rollback undoes both the UPDATE to 9 and the DELETE, so both rows show their first
    // counts again.
    EXPECT_EQ(read(db, QStringLiteral("SELECT ROLL_NUM, THIS_COUNT FROM ROLLS ORDER BY 1")),
              (Rows{{"R1", "1"}, {"R2", "2"}}));
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}, {"R2", "2"}}));

    // After the rollback each statement is committed on its own again.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE ROLLS SET THIS_COUNT = 3 WHERE ROLL_NUM = 'R2'")));
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}, {"R2", "3"}}));
}

// Commit and rollback with no open transaction: RecordAccess does not throw, and the connection
// reports success. R1 stays as it was.
TEST_P(BackendContract, CommitWithoutTransactionSucceedsAndChangesNothing)
{
    insert(QStringLiteral("R1"), 1);
    EXPECT_NO_THROW(db.CommitTrans());
    EXPECT_NO_THROW(db.RollbackTrans());
    QString error;
    EXPECT_TRUE(connection->commit(&error)) << error.toStdString();
    EXPECT_TRUE(connection->rollback(&error)) << error.toStdString();
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}}));
}

TEST_P(BackendContract, RejectedStatementsGiveFalseAndChangeNothing)
{
    insert(QStringLiteral("R1"), 1);
    const QString rejected[] = {
        QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"),
        QStringLiteral("INSERT INTO ROLLS (ROLL_NUM, THIS_COUNT) VALUES ('R1', 5)"), // duplicate key
        QStringLiteral("UPDATE ROLLS SET NO_SUCH_COLUMN = 1"),
        QStringLiteral("THIS IS NOT SQL"),
    };
    // Each rejected statement must return false and leave a non-empty lastError.
    for (const QString& sql : rejected) {
        EXPECT_FALSE(db.Execute(sql)) << sql.toStdString();
        EXPECT_FALSE(db.lastError().isEmpty()) << sql.toStdString();
    }
    // The error from a failed query must name the offending column.
    EXPECT_FALSE(db.OpenRecordset(QStringLiteral("SELECT NO_SUCH_COLUMN FROM ROLLS")));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("NO_SUCH_COLUMN"))) << db.lastError().toStdString();
    // After a failed open the recordset is at EOF, so loops like the one in read stop at once.
    EXPECT_TRUE(db.IsEof());
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}}));

    // Inside a transaction the caller rolls back what went before the failure.
    db.BeginTrans();
    insert(QStringLiteral("R2"), 2);
    EXPECT_FALSE(db.Execute(QStringLiteral("INSERT INTO ROLLS (ROLL_NUM, THIS_COUNT) VALUES ('R1', 5)")));
    db.RollbackTrans();
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}}));
    // After the rollback, db on its own connection also sees only R1.
    EXPECT_EQ(read(db, QStringLiteral("SELECT COUNT(*) FROM ROLLS")), (Rows{{"1"}}));
}

TEST_P(BackendContract, NestedBeginIsRefusedAndTheOuterTransactionStaysIntact)
{
    insert(QStringLiteral("R1"), 1);

    // A second begin on the connection, from the same or another RecordAccess.
    QString error;
    // Tested on the raw connection first. The second begin returns false and sets the shared
    // refusal text; the rollback then frees the connection for the part below.
    ASSERT_TRUE(connection->begin(&error)) << error.toStdString();
    EXPECT_FALSE(connection->begin(&error));
    EXPECT_EQ(error, knit::db::nestedTransactionRefused());
    ASSERT_TRUE(connection->rollback(&error)) << error.toStdString();

    db.BeginTrans();
    insert(QStringLiteral("R2"), 2);
    // Through RecordAccess the same refusal throws DataAccessError and is also kept in lastError.
    EXPECT_THROW(db.BeginTrans(), DataAccessError);
    EXPECT_EQ(db.lastError(), knit::db::nestedTransactionRefused());
    RecordAccess inner;
    inner.SetConnection(connection);
    // The refusal belongs to the connection, not to the RecordAccess object: a fresh one on the
    // same connection is refused too.
    EXPECT_THROW(inner.BeginTrans(), DataAccessError);
    EXPECT_EQ(inner.lastError(), knit::db::nestedTransactionRefused());
    // The refused inner transaction has nothing to roll back or commit: the
    // outer one still holds R2 and commits it.
    inner.RollbackTrans();
    inner.CommitTrans();
    db.CommitTrans();
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}, {"R2", "2"}}));

    // The connection takes a new transaction afterwards.
    db.BeginTrans();
    insert(QStringLiteral("R3"), 3);
    db.RollbackTrans();
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}, {"R2", "2"}}));
}

// writer goes out of scope with its transaction still open. The empty committed() shows that R1
// was rolled back, not committed.
TEST_P(BackendContract, RecordAccessGoneInsideTransactionRollsBack)
{
    {
        RecordAccess writer;
        writer.SetConnection(connection);
        writer.BeginTrans();
        ASSERT_TRUE(writer.Execute(QStringLiteral("INSERT INTO ROLLS (ROLL_NUM, THIS_COUNT) VALUES ('R1', 1)")));
    }
    EXPECT_TRUE(committed().empty());

    // The connection is free for the next transaction.
    db.BeginTrans();
    insert(QStringLiteral("R2"), 2);
    db.CommitTrans();
    EXPECT_EQ(committed(), (Rows{{"R2", "2"}}));
}

TEST_P(BackendContract, GuardCommitsOnlyWhenToldAndRollsBackOtherwise)
{
    {
        // The guard begins a transaction on db. commit() returns true and closes it, so isOpen
        // turns false.
        TransactionGuard transaction(db);
        insert(QStringLiteral("R1"), 1);
        EXPECT_TRUE(transaction.isOpen());
        EXPECT_TRUE(transaction.commit()) << db.lastError().toStdString();
        EXPECT_FALSE(transaction.isOpen());
    }
    {
        TransactionGuard transaction(db);
        insert(QStringLiteral("R2"), 2);
    } // scope left without a commit
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}}));

    // An exception inside the scope rolls back too.
    EXPECT_THROW(
        {
            TransactionGuard transaction(db);
            insert(QStringLiteral("R3"), 3);
            throw DataAccessError(QStringLiteral("failed half way"));
        },
        DataAccessError);
    // The thrown exception leaves the scope, and R3 is gone, as when no commit was made.
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}}));

    // A moved guard owns the transaction once: the moved-from one does nothing.
    {
        TransactionGuard first(db);
        insert(QStringLiteral("R4"), 4);
        // After the move, only second holds the transaction: first reports closed and its commit
        // returns false. R4 is committed once, by second.
        TransactionGuard second(std::move(first));
        EXPECT_FALSE(first.isOpen());
        EXPECT_FALSE(first.commit());
        EXPECT_TRUE(second.isOpen());
        EXPECT_TRUE(second.commit());
    }
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}, {"R4", "4"}}));

    // A guard inside another one is refused; the outer one is untouched.
    {
        TransactionGuard outer(db);
        insert(QStringLiteral("R5"), 5);
        RecordAccess other;
        other.SetConnection(connection);
        // other shares the connection, whose transaction outer already holds, so the inner guard's
        // constructor throws. outer then still commits R5.
        EXPECT_THROW(TransactionGuard inner(other), DataAccessError);
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(committed(), (Rows{{"R1", "1"}, {"R4", "4"}, {"R5", "5"}}));
}

// Each test runs once per backend. The name generator uses Backend::name, so the names end in
// /Embedded or /SqliteOdbc; a name must stay a plain identifier for gtest to accept it.
INSTANTIATE_TEST_SUITE_P(Backends, BackendContract, ::testing::Values(kEmbedded, kOdbc),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

} // namespace
