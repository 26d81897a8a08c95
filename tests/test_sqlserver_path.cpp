// The data access over SQL Server's path: the program's own OdbcConnection
// through the FreeTDS driver against the SQL Server stand-in, which keeps
// SQL Server's session rules, beside the embedded store where both backends
// must come out the same: a change's verdict whatever the session's NOCOUNT
// and the triggers' counts, statements sent together, a transaction the
// server ended by itself, a commit without an answer (in doubt, never
// refused), a leftover transaction that must not swallow a commit, the login
// with each encryption setting, the display form of padded text and of
// decimals, and a deadlock victim's save tried again as a whole. The tests of
// transactions run in both forms of transaction control: batch text (as on
// FreeTDS) and the driver's calls (as on Microsoft's drivers). Text reaches
// the server whole (the stand-in keeps the Korean database's code page for
// plain literals), and a batch with a compile error runs none of its
// statements.

#include "platform/db/EmbeddedStore.h"
#include "common/CodeLookup.h"
#include "platform/db/OdbcConnection.h"
#include "production/RollInsert.h"
#include "production/UsualWeight.h"
#include "query/ProgressQuery.h"
#include "startup/RecordAccess.h"
#include "startup/TransactionGuard.h"
#include "support/BatchCheck.h"
#include "support/EntryTerminal.h"
#include "support/FixtureStore.h"
#include "support/QtPrint.h"
#include "support/standin/SqlServerStandIn.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using knit::RecordAccess;
using knit::TransactionGuard;
using knit::db::ChangeInDoubt;
using knit::db::DbConnection;
using knit::db::DbError;
using knit::db::TransactionControl;
using knit::standin::SqlServerStandIn;

namespace {

// Two rolls of machine A01 (the store's triggers keep MK_DAYMAKE_MAIN from
// them, so every change of a roll fires a trigger that changes rows of its
// own), and a table with SQL Server's fixed-length and exact types.
const QString rolls = QStringLiteral(
    "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) VALUES "
    "  ('A01-26030201', '2026/03/02', 'M01', 1, 'D', 'L-11', 10), "
    "  ('A01-26030202', '2026/03/02', 'M01', 1, 'D', 'L-11', 20);");
const QString seed = rolls + QStringLiteral(
    "CREATE TABLE T_FORMS (LOT CHAR(8), NLOT NCHAR(6), NOTE VARCHAR(10), D DECIMAL(10,2), M MONEY, N NUMERIC(12,3));"
    "INSERT INTO T_FORMS VALUES ('L-11', '한글', 'x  ', 12.5, 3.25, 7);");

void requireFreeTds()
{
    ASSERT_EQ(SqlServerStandIn::freeTdsDriverMissing(), QString()); // never skipped
}

// One store served by the stand-in; the same file is also reachable as the
// embedded store, so a case can run on both backends.
class SqlServerPathStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        requireFreeTds();
        QString error;
        ASSERT_TRUE(store.build(seed, &error)) << error.toStdString();
        server.start(store.path, store.clock);
    }

    // The program's connection string (FreeTDS) for the stand-in, with the
    // given [database] settings, in the fixture's form of transaction control.
    std::shared_ptr<DbConnection> overFreeTds(knit::db::OdbcOptions options = {})
    {
        options.transactions = form;
        return knit::db::openOdbc(knit::db::sqlServerConnectionString(QStringLiteral("FreeTDS"), server.server(),
                                                                      QStringLiteral("KNIT"), QStringLiteral("floor"),
                                                                      QStringLiteral("floor"), options),
                                  options);
    }

    struct Backend {
        const char* name;
        std::function<std::shared_ptr<DbConnection>()> open;
    };
    std::vector<Backend> bothBackends()
    {
        return {{"embedded store", [this] { return knit::db::openEmbeddedStore(store.path, store.clock); }},
                {"SQL Server over FreeTDS", [this] { return overFreeTds(); }}};
    }

    static QString scalar(RecordAccess& db, const QString& sql)
    {
        EXPECT_TRUE(db.OpenRecordset(sql)) << sql.toStdString() << ": " << db.lastError().toStdString();
        const QString value = db.FieldText(0);
        db.CloseRecordset();
        return value;
    }

    storetest::FixtureStore store;
    SqlServerStandIn server;
    TransactionControl form = TransactionControl::AsDocumented;
};

// The same, once in each form of transaction control.
class SqlServerPathForms : public SqlServerPathStandIn, public ::testing::WithParamInterface<TransactionControl> {
protected:
    void SetUp() override
    {
        form = GetParam();
        SqlServerPathStandIn::SetUp();
    }
};

std::string formName(const ::testing::TestParamInfo<TransactionControl>& info)
{
    return info.param == TransactionControl::BatchText ? "BatchText" : "DriverCalls";
}

// The shift list's statement begins with SET NOCOUNT ON, which lasts for the
// session on SQL Server: the server then sends no row counts at all. A
// trigger's statements report their own counts ahead of the statement's.
// Neither may change a change's verdict: each change reports the rows it
// matched itself, on both backends, so a correction, deletion or closing of
// a listed row is done and one that matched nothing is refused.
TEST_P(SqlServerPathForms, ChangeVerdictIsTheStatementsOwnCount)
{
    struct Change {
        const char* name;
        QString sql;
        qint64 matched;
    };
    const Change changes[] = {
        {"correction", "UPDATE MK_DAYMAKE SET WEIGHT = 12 WHERE ROLL_NUM = 'A01-26030201'", 1},
        {"correction of no row", "UPDATE MK_DAYMAKE SET WEIGHT = 12 WHERE ROLL_NUM = 'A01-26039999'", 0},
        {"correction of two", "UPDATE MK_DAYMAKE SET LOT_NO = 'L-12' WHERE MACH_CODE = 'M01'", 2},
        {"insert", "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
                   "VALUES ('A01-26030203', '2026/03/02', 'M01', 1, 'D', 'L-12', 30)", 1},
        {"deletion", "DELETE FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030202'", 1},
        {"deletion of no row", "DELETE FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030202'", 0},
    };
    for (const Backend& backend : bothBackends()) {
        for (const bool listedFirst : {false, true}) {
            SCOPED_TRACE(std::string(backend.name) + (listedFirst ? ", after the list" : ", before any list"));
            QString error;
            ASSERT_TRUE(store.connection->execute(QStringLiteral("DELETE FROM MK_DAYMAKE; ") + rolls, &error))
                << error.toStdString();
            RecordAccess db;
            db.SetConnection(backend.open());
            if (listedFirst) {
                ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SET NOCOUNT ON \r\n SELECT ROLL_NUM FROM MK_DAYMAKE "
                                                            "WHERE MACH_CODE = 'M01' ORDER BY ROLL_NUM")))
                    << db.lastError().toStdString();
            }
            for (const Change& c : changes) {
                TransactionGuard transaction(db);
                ASSERT_TRUE(db.Execute(c.sql)) << c.name << ": " << db.lastError().toStdString();
                EXPECT_EQ(db.RecordsAffected(), c.matched) << c.name;
                ASSERT_TRUE(transaction.commit()) << c.name << ": " << db.lastError().toStdString();
            }
        }
    }
}

// More than 99 rolls of one order in a shift: the usual weight reads the
// newest ten, the highest numbers, on both backends with the same T-SQL text.
// As text "...99" down to "...90" would come first (six of 10 kg among them).
TEST_F(SqlServerPathStandIn, NewestRollsPastNinetyNineAreTheHighestNumbers)
{
    QString rollsPast99 = QStringLiteral("DELETE FROM MK_DAYMAKE;");
    for (int n = 1; n <= 105; ++n)
        rollsPast99 += QStringLiteral("INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, "
                                      "LOT_NO, WEIGHT, REAL_KG) VALUES ('A01-260302%1', '2026/03/02', 'M01', 1, 'D', "
                                      "'L-11', %2, %2);")
                           .arg(n, 2, 10, QLatin1Char('0'))
                           .arg(n > 95 ? 20 : 10);
    QString error;
    ASSERT_TRUE(store.connection->execute(rollsPast99, &error)) << error.toStdString();
    for (const Backend& backend : bothBackends()) {
        SCOPED_TRACE(backend.name);
        RecordAccess db;
        db.SetConnection(backend.open());
        const auto usual = knit::readUsualWeight(db, QStringLiteral("M01"), QStringLiteral("1"),
                                                 QStringLiteral("2026/03/02"));
        ASSERT_TRUE(usual.has_value());
        EXPECT_EQ(knit::weightKgText(*usual), QStringLiteral("20.0"));
    }
}

// Statements sent together (one batch on SQL Server): a read sees the row as
// it was before the changes after it, each change's verdict is its own count
// (its trigger changes rows of its own, and the list's NOCOUNT is on), and
// over the link the whole request costs one round trip. When a step fails,
// nothing of the changes is kept once the transaction is rolled back.
TEST_P(SqlServerPathForms, StatementsSentTogetherEachGiveTheirOwnResult)
{
    const QString weightOf = QStringLiteral("SELECT WEIGHT FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030201'");
    const QString change12 = QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = 12 WHERE ROLL_NUM = 'A01-26030201'");
    struct Case {
        const char* name;
        knit::StatementBatch batch;
        bool done;
        std::vector<qint64> counts; // of each change, in order
    };
    const Case cases[] = {
        {"a read and a matched change",
         knit::StatementBatch().read(knit::Statement(weightOf)).change(knit::Statement(change12)), true, {1}},
        {"a change of no row and one of two",
         knit::StatementBatch()
             .read(knit::Statement(weightOf))
             .change(knit::Statement(QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = 12 WHERE ROLL_NUM = 'A01-26039999'")))
             .change(knit::Statement(QStringLiteral("UPDATE MK_DAYMAKE SET LOT_NO = 'L-12' WHERE MACH_CODE = 'M01'"))),
         true, {0, 2}},
        {"a read that fails",
         knit::StatementBatch()
             .read(knit::Statement(QStringLiteral("SELECT NO_SUCH_COLUMN FROM MK_DAYMAKE")))
             .change(knit::Statement(change12)),
         false, {}},
    };
    for (const Backend& backend : bothBackends()) {
        const bool overTheLink = std::string(backend.name) != "embedded store";
        RecordAccess db;
        db.SetConnection(backend.open());
        ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SET NOCOUNT ON \r\n SELECT ROLL_NUM FROM MK_DAYMAKE")))
            << db.lastError().toStdString();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(backend.name) + ", " + c.name);
            QString error;
            ASSERT_TRUE(store.connection->execute(QStringLiteral("DELETE FROM MK_DAYMAKE; ") + rolls, &error))
                << error.toStdString();
            const QString before = scalar(db, weightOf);
            {
                TransactionGuard transaction(db);
                server.resetRoundTrips();
                ASSERT_EQ(db.RunTogether(c.batch), c.done) << db.lastError().toStdString();
                if (c.done) {
                    // (The driver's manual-commit mode begins with a request of its own on FreeTDS.)
                    if (overTheLink) {
                        EXPECT_EQ(server.totalRoundTrips(), GetParam() == TransactionControl::DriverCalls ? 2 : 1);
                    }
                    EXPECT_EQ(db.FieldText(0), before);
                    for (size_t i = 0; i < c.counts.size(); ++i)
                        EXPECT_EQ(db.RecordsAffectedBy(int(i) + 1), c.counts[i]) << "change " << i;
                    ASSERT_TRUE(transaction.commit()) << db.lastError().toStdString();
                } else {
                    EXPECT_FALSE(db.lastError().isEmpty());
                }
            }
            EXPECT_EQ(scalar(db, weightOf) != before, c.done && c.counts.front() > 0) << scalar(db, weightOf).toStdString();
        }
    }
}

// A transaction the server ended by itself: a deadlock victim (1205) or an
// error under XACT_ABORT. The change reports not done, the deadlock is told
// apart (so a save can be tried again as a whole), nothing of the change is
// kept, and the next change runs in a transaction of its own without a
// restart: no "already open" refusal, no driver left in manual-commit mode.
TEST_P(SqlServerPathForms, TransactionTheServerEndedLeavesTheNextChangeWorking)
{
    const auto connection = overFreeTds();
    RecordAccess db;
    db.SetConnection(connection);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString change;
        bool deadlock;
    };
    const Case cases[] = {
        {"deadlock victim",
         [&] { server.failNextAsDeadlock(QStringLiteral("SET WEIGHT = 99")); },
         "UPDATE MK_DAYMAKE SET WEIGHT = 99 WHERE ROLL_NUM = 'A01-26030201'", true},
        {"error under XACT_ABORT",
         [&] { ASSERT_TRUE(db.Execute(QStringLiteral("SET XACT_ABORT ON"))) << db.lastError().toStdString(); },
         // A roll number stored already: the key refuses it, the server
         // rolls the whole transaction back.
         "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
         "VALUES ('A01-26030202', '2026/03/02', 'M01', 1, 'D', 'L-11', 99)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        {
            TransactionGuard transaction(db);
            ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = 55 WHERE ROLL_NUM = 'A01-26030202'")))
                << db.lastError().toStdString();
            EXPECT_FALSE(db.Execute(c.change));
            EXPECT_EQ(db.lastFailureWasDeadlock(), c.deadlock) << db.lastError().toStdString();
            EXPECT_TRUE(transaction.rollback()) << db.lastError().toStdString();
        }
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT WEIGHT FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030202'")),
                  QStringLiteral("20"));

        // The next change begins, and is a transaction: a rollback undoes it ...
        {
            TransactionGuard transaction(db);
            ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = 66 WHERE ROLL_NUM = 'A01-26030201'")))
                << db.lastError().toStdString();
            EXPECT_EQ(scalar(db, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("1"));
            EXPECT_TRUE(transaction.rollback()) << db.lastError().toStdString();
        }
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT WEIGHT FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030201'")),
                  QStringLiteral("10"));
        // ... and a commit stores it.
        {
            TransactionGuard transaction(db);
            ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = 11 WHERE ROLL_NUM = 'A01-26030201'")))
                << db.lastError().toStdString();
            EXPECT_EQ(db.RecordsAffected(), 1);
            EXPECT_TRUE(transaction.commit()) << db.lastError().toStdString();
        }
        RecordAccess other;
        other.SetConnection(store.openAnother());
        EXPECT_EQ(scalar(other, QStringLiteral("SELECT WEIGHT FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030201'")),
                  QStringLiteral("11"));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = 10 WHERE ROLL_NUM = 'A01-26030201'")));
        ASSERT_TRUE(db.Execute(QStringLiteral("SET XACT_ABORT OFF")));
    }
}

// A commit on a link gone silent (the server never answers, not even the
// driver's cancel) is in doubt once the time limit is over, never reported
// refused: the server may have committed it. The connection is given up, and
// the next statement runs on a new one; the server's session ended with the
// old link, so the change it had not committed is gone.
TEST_P(SqlServerPathForms, CommitWithoutAnAnswerIsInDoubt)
{
    knit::db::OdbcOptions options;
    options.statementTimeoutSeconds = 1;
    RecordAccess db;
    db.SetConnection(overFreeTds(options));
    server.ignoreCancels(true);
    {
        TransactionGuard transaction(db);
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = 12 WHERE ROLL_NUM = 'A01-26030201'")))
            << db.lastError().toStdString();
        server.silenceNextCommit();
        EXPECT_THROW(transaction.commit(), ChangeInDoubt);
        EXPECT_FALSE(transaction.isOpen());
    }
    server.ignoreCancels(false);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT WEIGHT FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030201'")),
              QStringLiteral("10"));
    TransactionGuard next(db);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = 13 WHERE ROLL_NUM = 'A01-26030201'")))
        << db.lastError().toStdString();
    EXPECT_TRUE(next.commit()) << db.lastError().toStdString();
}

// A transaction the program did not know of, left open on the session (the
// leftover of a request whose end was never seen): a later change's commit
// would only count down inside it and store nothing while reporting success.
// The commit's own request checks that nothing is left open: the change is
// refused and rolled back with the leftover, nothing stays open, and the
// next change is stored.
TEST_P(SqlServerPathForms, ALeftoverTransactionNeverSwallowsACommit)
{
    const auto connection = overFreeTds();
    RecordAccess db;
    db.SetConnection(connection);
    const QString insert = QStringLiteral(
        "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
        "VALUES ('A01-2603020%1', '2026/03/02', 'M01', 1, 'D', 'L-11', 30)");
    struct Case {
        const char* name;
        std::function<bool(TransactionGuard&, const QString&)> commit;
    };
    std::vector<Case> cases = {
        {"the change with its commit",
         [&](TransactionGuard& t, const QString& sql) { return t.commitWith(knit::Statement(sql)); }},
    };
    if (GetParam() == TransactionControl::BatchText)
        cases.push_back({"the commit after the change", [&](TransactionGuard& t, const QString& sql) {
                             return db.Execute(sql) && t.commit();
                         }});
    int roll = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        ASSERT_TRUE(connection->execute(QStringLiteral("BEGIN TRANSACTION"), &error)) << error.toStdString();
        {
            TransactionGuard transaction(db);
            EXPECT_FALSE(c.commit(transaction, insert.arg(roll)));
        }
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));
        RecordAccess other;
        other.SetConnection(store.openAnother());
        EXPECT_EQ(scalar(other, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("2"));

        TransactionGuard next(db);
        EXPECT_TRUE(c.commit(next, insert.arg(roll))) << db.lastError().toStdString();
        EXPECT_EQ(scalar(other, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("3"));
        ASSERT_TRUE(store.connection->execute(QStringLiteral("DELETE FROM MK_DAYMAKE WHERE WEIGHT = 30"), &error));
        ++roll;
    }
}

// The stand-in offers no encryption, as some servers do: with encrypt
// optional (FreeTDS asks for it where offered) the login still works; with
// mandatory it is refused rather than made unencrypted.
TEST_F(SqlServerPathStandIn, LoginFollowsTheEncryptSetting)
{
    knit::db::OdbcOptions options;
    RecordAccess db;
    db.SetConnection(overFreeTds(options));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("2"));

    options.encryption = knit::db::Encryption::Mandatory;
    EXPECT_THROW(overFreeTds(options), DbError);
}

// Values read as the program shows and compares them come out the same on
// both backends: CHAR(n) and NCHAR(n) without SQL Server's pad blanks (a
// lot compared with the listed one is found), VARCHAR with the blanks it was
// given, decimals and money without the scale's trailing zeros.
TEST_F(SqlServerPathStandIn, DisplayFormsMatchTheEmbeddedStore)
{
    const QStringList expected = {"L-11", "한글", "x  ", "12.5", "3.25", "7"};
    for (const Backend& backend : bothBackends()) {
        SCOPED_TRACE(backend.name);
        RecordAccess db;
        db.SetConnection(backend.open());
        ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT LOT, NLOT, NOTE, D, M, N FROM T_FORMS")))
            << db.lastError().toStdString();
        QStringList row;
        for (int c = 0; c < db.columnCount(); ++c)
            row << db.FieldText(c);
        EXPECT_EQ(row, expected);
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM T_FORMS WHERE LOT = '") + row.value(0)
                                 + QLatin1Char('\'')),
                  QStringLiteral("1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, SqlServerPathForms,
                         ::testing::Values(TransactionControl::BatchText, TransactionControl::DriverCalls), formName);

// The mills run the terminal in Vietnam: a lot or pass company with
// Vietnamese letters (read from the server's own nvarchar columns) is
// written back into a roll by the roll's insert, and a typed customer name
// is looked up by its letters. On a Korean database (code page 949) a plain
// literal would turn ư, ơ, ạ, ễ, ầ into '?' before it reached any column;
// the SQL Server path sends every literal as Unicode, so the roll reads back
// as it was saved and the name is found, as on the embedded store.
TEST_F(SqlServerPathStandIn, VietnameseTextReachesTheServerWhole)
{
    const QString passCompany = QStringLiteral("Dệt Nhuộm Phương Đông ơ ạ ễ ầ");
    const QString lot = QStringLiteral("LÔ-ư01");
    const QString customer = QStringLiteral("Công ty Dệt Ưu Việt");
    BatchCheck batches(server); // the insert's and the name check's batches
    QString error;
    ASSERT_TRUE(store.connection->execute(
        QStringLiteral("INSERT INTO TSL15 (CODE, SNAME, SELL_COM, TRANS_GUBUN) VALUES ('V01', '%1', 'Y', 'Y')").arg(customer),
        &error))
        << error.toStdString();
    int rollNo = 10;
    for (const Backend& backend : bothBackends()) {
        SCOPED_TRACE(backend.name);
        RecordAccess db;
        db.SetConnection(backend.open());
        const QString rollNumber = QStringLiteral("A01-260302%1").arg(++rollNo);
        const knit::RollRow roll{"2026/03/02", "M01", "1", "D", rollNumber, lot, "24", "1480", "12.4", "12.31", 1,
                                 "E001", passCompany};
        {
            TransactionGuard transaction(db);
            ASSERT_TRUE(db.Execute(knit::rollInsertStatement(roll))) << db.lastError().toStdString();
            ASSERT_TRUE(transaction.commit()) << db.lastError().toStdString();
        }
        ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT LOT_NO, PASS_COM FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'")
                                         .arg(rollNumber)))
            << db.lastError().toStdString();
        EXPECT_EQ(db.FieldText(0), lot);
        EXPECT_EQ(db.FieldText(1), passCompany);
        db.CloseRecordset();

        ASSERT_TRUE(db.OpenRecordset(knit::codeCheckStatement(knit::lookup::CustomerCheck, knit::CodeCheckMode::ByName,
                                                              customer, knit::lookup::CustomerCondition)))
            << db.lastError().toStdString();
        EXPECT_EQ(db.RecordCount(), 1) << "the typed name found nothing";
        EXPECT_EQ(db.FieldText(0), QStringLiteral("V01"));
    }
    batches.verify();
}

// SQL Server compiles a batch before it runs any of it: an error anywhere in
// the batch (a name of no column, a misspelt statement) runs none of it, the
// BEGIN TRANSACTION the connection sends at the head of a transaction's first
// batch included, and the server answers with its own error number.
TEST_F(SqlServerPathStandIn, ABatchWithACompileErrorRunsNoneOfIt)
{
    RecordAccess db;
    db.SetConnection(overFreeTds());
    const QString insert = QStringLiteral(
        "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
        "VALUES ('A01-26030209', '2026/03/02', 'M01', 1, 'D', 'L-11', 30)");
    const struct {
        const char* name;
        QString error;
        const char* number;
    } cases[] = {
        {"no such column", QStringLiteral("SELECT NO_SUCH_COLUMN FROM MK_DAYMAKE"), "Invalid column name 'NO_SUCH_COLUMN'"},
        {"syntax", QStringLiteral("SELEC ROLL_NUM FROM MK_DAYMAKE"), "Incorrect syntax"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool inTransaction : {false, true}) {
            {
                std::optional<TransactionGuard> transaction;
                if (inTransaction)
                    transaction.emplace(db);
                EXPECT_FALSE(db.Execute(insert + QStringLiteral("\r\n") + c.error));
                EXPECT_TRUE(db.lastError().contains(QString::fromUtf8(c.number))) << db.lastError().toStdString();
                if (inTransaction) { // the BEGIN TRANSACTION at the batch's head never ran
                    EXPECT_EQ(scalar(db, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));
                }
            }
            EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030209'")),
                      QStringLiteral("0"));
        }
    }
}

// The terminal's save over the stand-in: the server chooses the save as a
// deadlock victim, at the number's read or at the insert. The server has
// rolled the save back; it is tried again as a whole (its number settled
// afresh) and stored once, with no "not saved" box.
class SaveOverStandIn : public entrytest::EntryTerminal, public ::testing::WithParamInterface<TransactionControl> {
protected:
    std::shared_ptr<DbConnection> backend() override
    {
        requireFreeTds();
        server.start(store.path, store.clock);
        batches.emplace(server);
        knit::db::OdbcOptions options;
        options.transactions = GetParam();
        return knit::db::openOdbc(server.connectionString(), options);
    }

    void TearDown() override
    {
        EntryTerminal::TearDown();
        if (batches)
            batches->verify();
    }

    SqlServerStandIn server;
    std::optional<BatchCheck> batches; // of the terminal's saves
};

TEST_P(SaveOverStandIn, DeadlockVictimSaveIsTriedAgainAsAWhole)
{
    struct Case {
        const char* name;
        QString victimStatement;
        QString number;
    };
    const Case cases[] = {
        {"number read", "AND JOB_DATE = N'", "A01-26030201"},
        {"insert", "INSERT INTO MK_DAYMAKE", "A01-26030202"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseOrder(1);
        ASSERT_TRUE(messages.shown().empty());
        entry().LBLROLL_COUNT->setCaption(QStringLiteral("1480"));
        entry().LBLWEIGHT->setCaption(QStringLiteral("12.31 kg"));
        const int before = rollCount();
        server.failNextAsDeadlock(c.victimStatement);

        entrytest::touch(frm->findChild<QWidget*>(QStringLiteral("BTNSAVE")));

        EXPECT_FALSE(server.faultPending()) << "the save never sent the statement chosen as the victim";
        EXPECT_TRUE(messages.shown().empty()) << (messages.shown().empty() ? "" : messages.shown()[0].text.toStdString());
        EXPECT_EQ(rollCount(), before + 1);
        EXPECT_EQ(committedRow(QStringLiteral("SELECT WEIGHT FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'").arg(c.number)),
                  QStringList{QStringLiteral("12.4")});
        messages.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, SaveOverStandIn,
                         ::testing::Values(TransactionControl::BatchText, TransactionControl::DriverCalls), formName);

} // namespace
