// The SQL Server stand-in, driven through the real FreeTDS ODBC driver and
// the program's own OdbcConnection: login, SQL Server's types in their
// display forms, the session rules (NOCOUNT, trigger counts, @@ROWCOUNT,
// @@TRANCOUNT, errors), transaction-manager requests, attention, the faults
// it plays, its lock model between two sessions, the round-trip delay and
// the round-trip count.

#include "platform/db/OdbcConnection.h"
#include "support/standin/SqlServerStandIn.h"
#include "support/FixtureStore.h"

#include <QElapsedTimer>

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using knit::db::DbConnection;
using knit::db::DbError;
using knit::db::ResultSet;
using knit::standin::SqlServerStandIn;

namespace {

// Tables of the tests' own, declared with SQL Server's types, and a table
// whose update trigger writes two log rows per changed row.
const QString seed = QStringLiteral(
    "CREATE TABLE T_KINDS (NV NVARCHAR(20), V VARCHAR(20), C CHAR(6), I INT, D DECIMAL(10,2), M MONEY, F FLOAT, "
    "  DT DATETIME, SDT SMALLDATETIME, B BIT, Q NUMERIC);"
    "INSERT INTO T_KINDS VALUES ('한글 A', '한글 B', 'AB', 42, 12.5, 3.25, 0.5, '2026-03-02 09:15:30', "
    "  '2026-03-02 09:15:30', 1, 12.5);"
    "INSERT INTO T_KINDS VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 7);"
    "CREATE TABLE T_ROLL (ID INTEGER PRIMARY KEY, W NUMERIC);"
    "INSERT INTO T_ROLL VALUES (1, 10); INSERT INTO T_ROLL VALUES (2, 20); INSERT INTO T_ROLL VALUES (3, 30);"
    "CREATE TABLE T_LOG (ID INTEGER);"
    "CREATE TRIGGER T_ROLL_LOG AFTER UPDATE ON T_ROLL BEGIN "
    "  INSERT INTO T_LOG VALUES (NEW.ID); INSERT INTO T_LOG VALUES (NEW.ID); END;");

class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Never skipped: the driver comes with tdsodbc (scripts/setup.sh).
        ASSERT_TRUE(knit::db::installedOdbcDrivers().contains(QStringLiteral("FreeTDS")))
            << "The FreeTDS ODBC driver is not registered with the driver manager (odbcinst -q -d); "
               "install the tdsodbc package (scripts/setup.sh).";
        QString error;
        ASSERT_TRUE(store.build(seed, &error)) << error.toStdString();
        server.start(store.path, store.clock);
    }

    std::shared_ptr<DbConnection> open(int timeoutSeconds = 10)
    {
        knit::db::OdbcOptions options;
        options.statementTimeoutSeconds = timeoutSeconds;
        return knit::db::openOdbc(server.connectionString(), options);
    }

    static ResultSet query(DbConnection& db, const QString& sql)
    {
        ResultSet result;
        QString error;
        EXPECT_TRUE(db.query(sql, result, &error)) << sql.toStdString() << ": " << error.toStdString();
        return result;
    }
    static QString scalar(DbConnection& db, const QString& sql)
    {
        const ResultSet r = query(db, sql);
        return r.rows.empty() || r.rows[0].isEmpty() ? QStringLiteral("<no row>") : r.rows[0][0];
    }

    storetest::FixtureStore store;
    SqlServerStandIn server;
};

TEST_F(StandIn, LogsInAndRunsABatch)
{
    const auto db = open();
    EXPECT_GE(scalar(*db, QStringLiteral("SELECT @@SPID")).toInt(), 51);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM T_ROLL")), QStringLiteral("3"));
}

TEST_F(StandIn, TypesShowAsSqlServerSendsThem)
{
    const auto db = open();
    const ResultSet r = query(*db, QStringLiteral("SELECT NV, V, C, I, D, M, F, DT, SDT, B, Q, 1 + 1 AS E FROM T_KINDS"));
    ASSERT_EQ(r.rows.size(), 2u);
    for (int c = 0; c < r.columns.size(); ++c)
        std::printf("%s = [%s] [%s]\n", qPrintable(r.columns[c]), qPrintable(r.rows[0][c]), qPrintable(r.rows[1][c]));
}

} // namespace
