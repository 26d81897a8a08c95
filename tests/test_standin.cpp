// The SQL Server stand-in, driven through the real FreeTDS ODBC driver and
// the program's own OdbcConnection: login, SQL Server's types in their
// display forms, the session rules (NOCOUNT, trigger counts, @@ROWCOUNT,
// @@TRANCOUNT, errors), transaction-manager requests, attention, the faults
// it plays, its lock model between two sessions, the round-trip delay and
// the round-trip count.

#include "platform/db/OdbcConnection.h"
#include "support/QtPrint.h"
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
    "CREATE TABLE T_LONG (NL NVARCHAR(4000), I INT);"
    "CREATE TABLE T_NN (A INT NOT NULL);"
    "CREATE TABLE T_ROLL (ID INTEGER PRIMARY KEY, W NUMERIC);"
    "INSERT INTO T_ROLL VALUES (1, 10); INSERT INTO T_ROLL VALUES (2, 20); INSERT INTO T_ROLL VALUES (3, 30);"
    "CREATE TABLE T_LOG (ID INTEGER);"
    "CREATE TRIGGER T_ROLL_LOG AFTER UPDATE ON T_ROLL BEGIN "
    "  INSERT INTO T_LOG VALUES (NEW.ID); INSERT INTO T_LOG VALUES (NEW.ID); END;"
    // The text the store's conversion raises for a decimal that does not fit.
    "CREATE TABLE T_OVER (A INTEGER);"
    "CREATE TRIGGER T_OVER_FAIL BEFORE INSERT ON T_OVER BEGIN "
    "  SELECT RAISE(ABORT, 'Arithmetic overflow error converting numeric to data type varchar.'); END;"
    "CREATE TABLE T_GUARD (A INTEGER);"
    "CREATE TRIGGER T_GUARD_FAIL BEFORE INSERT ON T_GUARD BEGIN SELECT RAISE(ABORT, 'guarded'); END;");


// One ODBC connection used directly, to see what the driver itself makes of
// the stand-in's answers: column types, raw value texts, the row count of
// every result and the native error numbers.
class RawOdbc {
public:
    struct Column {
        QString name;
        SQLSMALLINT type = 0;
        SQLSMALLINT digits = 0;
    };
    struct Outcome {
        bool ok = true; // SQLExecDirect and every SQLMoreResults succeeded
        std::vector<Column> columns; // of the first result with columns
        std::vector<QStringList> rows;
        std::vector<SQLLEN> rowCounts; // SQLRowCount of each result
        std::vector<int> errors;       // native error numbers, in order
        QString messages;
    };

    explicit RawOdbc(const QString& connectionString)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        const std::u16string in = connectionString.toStdU16String();
        const SQLRETURN rc = SQLDriverConnectW(m_dbc, nullptr, (SQLWCHAR*)in.data(), SQLSMALLINT(in.size()), nullptr, 0,
                                               nullptr, SQL_DRIVER_NOPROMPT);
        m_connected = SQL_SUCCEEDED(rc);
    }
    ~RawOdbc()
    {
        if (m_connected)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    bool connected() const { return m_connected; }

    // Autocommit off and SQLEndTran: the driver's transaction-manager requests.
    bool setAutocommit(bool on)
    {
        return SQL_SUCCEEDED(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                               reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                               SQL_IS_UINTEGER));
    }
    bool endTransaction(bool commit)
    {
        return SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_dbc, commit ? SQL_COMMIT : SQL_ROLLBACK));
    }

    Outcome run(const QString& sql, int timeoutSeconds = 10)
    {
        Outcome out;
        SQLHSTMT st = SQL_NULL_HANDLE;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
        SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeoutSeconds)), 0);
        const std::u16string text = sql.toStdU16String();
        SQLRETURN rc = SQLExecDirectW(st, (SQLWCHAR*)text.data(), SQLINTEGER(text.size()));
        for (;;) {
            if (rc != SQL_SUCCESS && rc != SQL_NO_DATA)
                diagnose(st, out);
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
                out.ok = false;
                if (rc != SQL_ERROR)
                    break; // the link is gone, or the driver cannot go on
            }
            SQLSMALLINT columns = 0;
            if (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(SQLNumResultCols(st, &columns)) && columns > 0 && out.columns.empty())
                read(st, columns, out);
            SQLLEN count = -2;
            if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) {
                SQLRowCount(st, &count);
                out.rowCounts.push_back(count);
            }
            rc = SQLMoreResults(st);
            if (rc == SQL_NO_DATA)
                break;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return out;
    }

private:
    static QString text(const SQLWCHAR* s, qsizetype n) { return QString::fromUtf16(reinterpret_cast<const char16_t*>(s), n); }

    static void diagnose(SQLHSTMT st, Outcome& out)
    {
        for (SQLSMALLINT i = 1;; ++i) {
            SQLWCHAR state[6] = {}, message[1024] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            if (!SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, st, i, state, &native, message, 1024, &length)))
                break;
            out.errors.push_back(native);
            out.messages += text(state, 5) + QLatin1Char(' ') + text(message, std::min<qsizetype>(length, 1023)) + QLatin1Char('\n');
        }
    }

    static void read(SQLHSTMT st, SQLSMALLINT columns, Outcome& out)
    {
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            SQLWCHAR name[256] = {};
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeColW(st, c, name, 256, &nameLength, &type, &size, &digits, &nullable);
            out.columns.push_back({text(name, nameLength), type, digits});
        }
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            QStringList row;
            for (SQLUSMALLINT c = 1; c <= columns; ++c) {
                SQLWCHAR value[512] = {};
                SQLLEN indicator = 0;
                SQLGetData(st, c, SQL_C_WCHAR, value, sizeof value, &indicator);
                row << (indicator == SQL_NULL_DATA ? QStringLiteral("<NULL>") : text(value, indicator / 2));
            }
            out.rows.push_back(row);
        }
    }

    SQLHENV m_env = SQL_NULL_HANDLE;
    SQLHDBC m_dbc = SQL_NULL_HANDLE;
    bool m_connected = false;
};

class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SqlServerStandIn::freeTdsDriverMissing(), QString()); // never skipped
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

    // extra: more connection string attributes, such as ";Timeout=1".
    std::unique_ptr<RawOdbc> raw(const QString& extra = {})
    {
        auto connection = std::make_unique<RawOdbc>(server.connectionString() + extra);
        EXPECT_TRUE(connection->connected());
        return connection;
    }

    storetest::FixtureStore store;
    SqlServerStandIn server;
};

TEST_F(StandIn, LogsInAndRunsABatch)
{
    const auto db = open();
    EXPECT_GE(scalar(*db, QStringLiteral("SELECT @@SPID")).toInt(), 51);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM T_ROLL")), QStringLiteral("3"));
    // The store's own functions and its clock are there.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT CONVERT(VARCHAR(19), GETDATE(), 120)")),
              QStringLiteral("2026-03-02 09:15:30"));
}

TEST_F(StandIn, ALoginToAMissingStoreIsRefused)
{
    server.stop();
    EXPECT_THROW(server.start(store.path + QStringLiteral(".missing"), store.clock), std::runtime_error);
}

// Each column as the driver describes and converts it: SQL Server's types
// from the declared ones, an expression's type from its value.
TEST_F(StandIn, TypesShowAsSqlServerSendsThem)
{
    struct Case {
        const char* column;
        SQLSMALLINT type;
        SQLSMALLINT digits;
        const char* text; // the driver's own text of the first row
    };
    const Case cases[] = {
        {"NV", SQL_WVARCHAR, 0, "한글 A"},
        {"V", SQL_VARCHAR, 0, "한글 B"}, // code page 949 on the wire
        {"C", SQL_CHAR, 0, "AB    "},   // padded to char(6)
        {"I", SQL_INTEGER, 0, "42"},
        {"D", SQL_NUMERIC, 2, "12.50"}, // keeps its scale
        {"M", SQL_DECIMAL, 4, "3.2500"},
        {"F", SQL_DOUBLE, 0, "0.5"},
        {"DT", SQL_TYPE_TIMESTAMP, 3, "2026-03-02 09:15:30.000"},
        {"SDT", SQL_TYPE_TIMESTAMP, 0, "2026-03-02 09:16:00"}, // to the nearest minute
        {"B", SQL_BIT, 0, "1"},
        {"Q", SQL_NUMERIC, 1, "12.5"}, // NUMERIC without precision: the scale of its values
        {"E", SQL_INTEGER, 0, "2"},
        {"R", SQL_NUMERIC, 1, "7.5"},
    };
    const auto db = raw();
    const RawOdbc::Outcome r =
        db->run(QStringLiteral("SELECT NV, V, C, I, D, M, F, DT, SDT, B, Q, 1 + 1 AS E, 2.5 * 3 AS R FROM T_KINDS"));
    ASSERT_TRUE(r.ok) << r.messages.toStdString();
    ASSERT_EQ(r.rows.size(), 2u);
    ASSERT_EQ(r.columns.size(), std::size(cases));
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].column);
        EXPECT_EQ(r.columns[c].name, QString::fromUtf8(cases[c].column));
        EXPECT_EQ(r.columns[c].type, cases[c].type);
        EXPECT_EQ(r.columns[c].digits, cases[c].digits);
        EXPECT_EQ(r.rows[0][c], QString::fromUtf8(cases[c].text));
        if (c < 10) { // every typed column of the second row is NULL
            EXPECT_EQ(r.rows[1][c], QStringLiteral("<NULL>"));
        }
    }
}

TEST_F(StandIn, KoreanTextRoundTrips)
{
    const auto db = open();
    QString error;
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO T_KINDS (NV, V, C, I) VALUES (N'가나다 라', '가나다 라', '가', 9)"), &error))
        << error.toStdString();
    EXPECT_EQ(db->changedRows(), 1);
    const ResultSet r = query(*db, QStringLiteral("SELECT NV, V, C FROM T_KINDS WHERE I = 9"));
    ASSERT_EQ(r.rows.size(), 1u);
    // char(5) comes blank-padded from the server; the program's display form
    // drops the pad, as the embedded store has none.
    EXPECT_EQ(r.rows[0], QStringList({QStringLiteral("가나다 라"), QStringLiteral("가나다 라"), QStringLiteral("가")}));
    const RawOdbc::Outcome padded = raw()->run(QStringLiteral("SELECT C FROM T_KINDS WHERE I = 9"));
    ASSERT_EQ(padded.rows.size(), 1u);
    EXPECT_EQ(padded.rows[0][0], QStringLiteral("가    "));
}

// SET NOCOUNT lasts for the session: later batches' DONE tokens carry no
// count, so the driver has none to give.
TEST_F(StandIn, NoCountLastsAcrossBatches)
{
    const auto db = raw();
    const struct {
        const char* batch;
        SQLLEN rowCount;
    } steps[] = {
        {"UPDATE T_KINDS SET I = I", 2},
        {"SET NOCOUNT ON", -1},
        {"UPDATE T_KINDS SET I = I", -1},
        {"SELECT I FROM T_KINDS", -1},
        {"SET NOCOUNT OFF", -1},
        {"UPDATE T_KINDS SET I = I", 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.batch);
        const RawOdbc::Outcome o = db->run(QString::fromUtf8(step.batch));
        ASSERT_TRUE(o.ok) << o.messages.toStdString();
        ASSERT_FALSE(o.rowCounts.empty());
        EXPECT_EQ(o.rowCounts.front(), step.rowCount);
    }
}

// The trigger's statements report their count (two log rows per roll) in a
// DONEINPROC ahead of the statement's DONE; FreeTDS gives that count first.
TEST_F(StandIn, TriggerCountsComeAheadOfTheStatement)
{
    const auto db = raw();
    RawOdbc::Outcome o = db->run(QStringLiteral("UPDATE T_ROLL SET W = W + 1 WHERE ID <= 2"));
    ASSERT_TRUE(o.ok) << o.messages.toStdString();
    ASSERT_FALSE(o.rowCounts.empty());
    EXPECT_EQ(o.rowCounts.front(), 4);
    // @@ROWCOUNT is the statement's own count, triggers not counted.
    o = db->run(QStringLiteral("UPDATE T_ROLL SET W = W + 1 WHERE ID <= 2 SELECT @@ROWCOUNT AS N"));
    ASSERT_EQ(o.rows.size(), 1u);
    EXPECT_EQ(o.rows[0][0], QStringLiteral("2"));
}

// @@ROWCOUNT read in the batch after the one given: the rows of the
// session's previous statement, triggers not counted. Raw ODBC: the
// program's own execute() reads @@ROWCOUNT itself.
TEST_F(StandIn, RowCountFollowsSqlServer)
{
    const auto db = raw();
    const struct {
        const char* batch;
        const char* rowCount;
    } cases[] = {
        {"SELECT ID FROM T_ROLL", "3"},
        {"DELETE FROM T_LOG WHERE ID = 99", "0"},
        {"UPDATE T_ROLL SET W = W WHERE ID <> 2", "2"},
        {"SELECT ID FROM T_ROLL SET NOCOUNT OFF", "0"},
        {"SELECT ID FROM T_ROLL BEGIN TRAN", "0"},
        {"SELECT ID FROM T_ROLL COMMIT", "0"},
        {"SELECT ID FROM T_ROLL DECLARE @n INT", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch);
        const RawOdbc::Outcome o = db->run(QString::fromUtf8(c.batch));
        ASSERT_TRUE(o.ok) << o.messages.toStdString();
        const RawOdbc::Outcome count = db->run(QStringLiteral("SELECT @@ROWCOUNT"));
        ASSERT_EQ(count.rows.size(), 1u);
        EXPECT_EQ(count.rows[0][0], QString::fromUtf8(c.rowCount));
    }
}

// Errors carry SQL Server's numbers (how far each reaches: below).
TEST_F(StandIn, ErrorsCarrySqlServerNumbers)
{
    const struct {
        const char* batch;
        int number;
    } cases[] = {
        {"INSERT INTO T_ROLL VALUES (1, 5)", 2627},
        {"ROLLBACK", 3903},
        {"COMMIT TRANSACTION", 3902},
        {"INSERT INTO T_OVER VALUES (1)", 8115},
        {"SELECT * FROM T_NOWHERE", 208},
        {"SELECT @nobody", 137},
        {"EXEC NO_SUCH_PROCEDURE 1", 2812},
    };
    const auto db = raw();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch);
        const RawOdbc::Outcome o = db->run(QString::fromUtf8(c.batch));
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.errors, std::vector<int>{c.number}) << o.messages.toStdString();
    }

    const auto program = open();
    QString error;
    // (The program's sessions run with XACT_ABORT on, where the error would end the batch.)
    ASSERT_TRUE(program->execute(QStringLiteral("SET XACT_ABORT OFF"), &error)) << error.toStdString();
    EXPECT_FALSE(program->execute(QStringLiteral("INSERT INTO T_ROLL VALUES (1, 5) INSERT INTO T_LOG VALUES (77)"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Violation of PRIMARY KEY"))) << error.toStdString();
    EXPECT_EQ(scalar(*program, QStringLiteral("SELECT COUNT(*) FROM T_LOG WHERE ID = 77")), QStringLiteral("1"));
}

TEST_F(StandIn, XactAbortRollsBackAndEndsTheBatch)
{
    const auto db = open();
    QString error;
    EXPECT_FALSE(db->execute(QStringLiteral("SET XACT_ABORT ON BEGIN TRAN INSERT INTO T_LOG VALUES (5) "
                                            "INSERT INTO T_ROLL VALUES (1, 5) INSERT INTO T_LOG VALUES (6)"),
                             &error));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM T_LOG")), QStringLiteral("0"));
}

// An error inside a trigger aborts the batch and the server rolls the
// transaction back (3616).
TEST_F(StandIn, TriggerErrorRollsTheTransactionBack)
{
    const auto db = raw();
    RawOdbc::Outcome o =
        db->run(QStringLiteral("BEGIN TRAN INSERT INTO T_LOG VALUES (1) INSERT INTO T_GUARD VALUES (1) SELECT 1 AS AFTERWARDS"));
    EXPECT_EQ(o.errors, std::vector<int>({50000, 3616})) << o.messages.toStdString();
    EXPECT_TRUE(o.rows.empty());
    o = db->run(QStringLiteral("SELECT @@TRANCOUNT, (SELECT COUNT(*) FROM T_LOG)"));
    ASSERT_EQ(o.rows.size(), 1u);
    EXPECT_EQ(o.rows[0], QStringList({QStringLiteral("0"), QStringLiteral("0")}));
}

// ------------------------------------------------------------------ SQL Server's meaning

// A plain literal is varchar in the database's code page (949 for the
// Korean_Wansung_CI_AS the stand-in announces): SQL Server converts it before
// it is stored or compared, and a letter the code page lacks becomes '?'.
// N'...' keeps every letter; a varchar column keeps only what its code page
// holds, whatever is written into it.
TEST_F(StandIn, TextKeepsWhatTheCodePageHolds)
{
    const auto db = raw(); // sends the text as written: no N added
    const QString viet = QStringLiteral("Ưu Việt 한");
    const QString kept = QStringLiteral("?u Vi?t 한");
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO T_KINDS (NV, V, I) VALUES ('%1', '%1', 31)").arg(viet)).ok);
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO T_KINDS (NV, V, I) VALUES (N'%1', N'%1', 32)").arg(viet)).ok);
    const RawOdbc::Outcome rows = db->run(QStringLiteral("SELECT I, NV, V FROM T_KINDS WHERE I IN (31, 32) ORDER BY I"));
    ASSERT_EQ(rows.rows.size(), 2u) << rows.messages.toStdString();
    EXPECT_EQ(rows.rows[0], QStringList({"31", kept, kept}));  // plain: lost on the way
    EXPECT_EQ(rows.rows[1], QStringList({"32", viet, kept}));  // Unicode: lost only in the varchar column

    const struct {
        QString condition;
        const char* found;
    } comparisons[] = {
        {QStringLiteral("NV = '%1'").arg(viet), "31"},  // the plain literal compares as '?u Vi?t 한'
        {QStringLiteral("NV = N'%1'").arg(viet), "32"},
        {QStringLiteral("V = N'%1'").arg(viet), ""},    // the column holds '?' where the letters were
    };
    for (const auto& c : comparisons) {
        const RawOdbc::Outcome o = db->run(QStringLiteral("SELECT I FROM T_KINDS WHERE I IN (31, 32) AND ") + c.condition);
        EXPECT_EQ(o.rows.empty() ? QString() : o.rows[0][0], QString::fromUtf8(c.found)) << c.condition.toStdString();
    }
    EXPECT_EQ(db->run(QStringLiteral("SELECT 'ư', N'ư'")).rows.at(0), QStringList({"?", "ư"}));
}

// SQL Server compiles a batch whole before any of it runs: an error anywhere
// answers with its number and nothing runs, not even a BEGIN TRAN at its
// head. SQLite's own syntax is such an error; TOP is T-SQL and runs.
TEST_F(StandIn, ABatchIsCompiledBeforeAnyOfItRuns)
{
    const struct {
        const char* name;
        const char* statement;
        int number;
    } cases[] = {
        {"syntax", "SELECT FROM T_LOG", 102},
        {"unknown column", "SELECT NO_SUCH FROM T_LOG", 207},
        {"unknown function", "SELECT SUBSTR('abc', 1, 1)", 195},
        {"the database's function without its schema", "SELECT MAKE_JAN('0001', 'PO1', 1, 1, '', '')", 195},
        {"undeclared variable", "SELECT @nobody", 137},
        {"LIMIT", "SELECT ID FROM T_ROLL LIMIT 1", 102},
        {"|| to join texts", "SELECT 'a' || 'b'", 102},
        {"a double-quoted string is a name", "SELECT ID FROM T_ROLL WHERE W = \"x\"", 207},
        {"INSERT OR REPLACE", "INSERT OR REPLACE INTO T_LOG VALUES (3)", 102},
        {"TRUE", "SELECT ID FROM T_ROLL WHERE TRUE", 207},
        {"IFNULL", "SELECT IFNULL(W, 0) FROM T_ROLL", 195},
        {"unclosed literal", "SELECT 'abc", 105},
    };
    const auto db = raw();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RawOdbc::Outcome o = db->run(QStringLiteral("BEGIN TRAN INSERT INTO T_LOG VALUES (1) %1 INSERT INTO T_LOG VALUES (2)")
                                               .arg(QString::fromUtf8(c.statement)));
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.errors, std::vector<int>{c.number}) << o.messages.toStdString();
        EXPECT_EQ(db->run(QStringLiteral("SELECT @@TRANCOUNT, (SELECT COUNT(*) FROM T_LOG)")).rows.at(0),
                  QStringList({"0", "0"}));
    }

    // A table the store lacks is looked for when its statement is reached
    // (deferred name resolution): what ran before stays, the batch ends.
    const RawOdbc::Outcome deferred =
        db->run(QStringLiteral("INSERT INTO T_LOG VALUES (1) SELECT * FROM T_NOWHERE INSERT INTO T_LOG VALUES (2)"));
    EXPECT_EQ(deferred.errors, std::vector<int>{208}) << deferred.messages.toStdString();
    EXPECT_EQ(db->run(QStringLiteral("SELECT ID FROM T_LOG")).rows, std::vector<QStringList>{{"1"}});

    EXPECT_EQ(db->run(QStringLiteral("SELECT TOP 1 ID FROM T_ROLL ORDER BY ID DESC")).rows,
              std::vector<QStringList>{{"3"}});
    EXPECT_EQ(db->run(QStringLiteral("SELECT TOP (2) ID FROM T_ROLL ORDER BY ID")).rows,
              std::vector<QStringList>({{"1"}, {"2"}}));
}

// An error while a batch runs ends what SQL Server ends: most only their
// statement (the batch goes on), a name resolved at run time the batch.
TEST_F(StandIn, RunTimeErrorsEndWhatSqlServerEnds)
{
    const struct {
        const char* name;
        QString statement;
        int number; // 0: no error
        const char* logRows; // of the statements before (1) and after (2) it
    } cases[] = {
        {"duplicate key", "INSERT INTO T_ROLL VALUES (1, 5)", 2627, "2"},
        {"NULL into NOT NULL", "INSERT INTO T_NN VALUES (NULL)", 515, "2"},
        {"too long for varchar(20)", "INSERT INTO T_KINDS (V, I) VALUES ('0123456789012345678901', 1)", 2628, "2"},
        {"too long in the code page's bytes", QStringLiteral("INSERT INTO T_KINDS (V, I) VALUES (N'%1', 1)").arg(QString(11, QChar(0xD55C))), 2628, "2"},
        {"too long for char(6) by update", "UPDATE T_KINDS SET C = 'ABCDEFG' WHERE I = 42", 2628, "2"},
        {"blanks beyond the length are dropped", "INSERT INTO T_KINDS (V, I) VALUES ('01234567890123456789   ', 1)", 0, "2"},
        {"table resolved at run time", "SELECT * FROM T_NOWHERE", 208, "1"},
    };
    const auto db = raw();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RawOdbc::Outcome o =
            db->run(QStringLiteral("INSERT INTO T_LOG VALUES (1) %1 INSERT INTO T_LOG VALUES (2)").arg(c.statement));
        EXPECT_EQ(o.errors, c.number ? std::vector<int>{c.number} : std::vector<int>{}) << o.messages.toStdString();
        EXPECT_EQ(db->run(QStringLiteral("SELECT COUNT(*) FROM T_LOG")).rows.at(0).at(0), QString::fromUtf8(c.logRows));
        db->run(QStringLiteral("DELETE FROM T_LOG"));
    }
}

// char(n) keeps its blanks in expressions (stored, converted or cast) and
// still compares equal to the same text without them, as on SQL Server.
TEST_F(StandIn, CharKeepsItsPadding)
{
    const auto db = raw();
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO T_KINDS (C, I) VALUES ('AB', 41)")).ok);
    const RawOdbc::Outcome o = db->run(QStringLiteral(
        "SELECT C + '|', CAST('x' AS CHAR(3)) + '|', CONVERT(CHAR(3), 'y') + '|' FROM T_KINDS WHERE C = 'AB' AND I = 41"));
    ASSERT_EQ(o.rows.size(), 1u) << o.messages.toStdString();
    EXPECT_EQ(o.rows[0], QStringList({"AB    |", "x  |", "y  |"}));
}

// LIKE with SQL Server's patterns: '[' opens a set of letters, so the
// terminal writes a typed '[' as '[[]'.
TEST_F(StandIn, LikeFollowsSqlServersPatterns)
{
    const auto db = raw();
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO T_KINDS (NV, I) VALUES (N'A[1] 한', 51), (N'b2 한', 52)")).ok);
    const struct {
        const char* pattern;
        const char* count;
    } cases[] = {
        {"N'A[[]1]%'", "1"}, {"N'[ab]%한'", "2"}, {"N'A[%'", "0"}, {"N'[^A]%'", "1"}, {"N'B_ 한'", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db->run(QStringLiteral("SELECT COUNT(*) FROM T_KINDS WHERE I > 50 AND NV LIKE %1").arg(c.pattern)).rows.at(0).at(0),
                  QString::fromUtf8(c.count))
            << c.pattern;
}

// SAVE TRAN and ROLLBACK TRAN name undo part of a transaction, which goes
// on; a savepoint set before anything was written undoes all of it.
TEST_F(StandIn, SavepointsUndoPartOfATransaction)
{
    const auto db = raw();
    const RawOdbc::Outcome o = db->run(QStringLiteral(
        "BEGIN TRAN SAVE TRAN s0 INSERT INTO T_LOG VALUES (1) SAVE TRAN s1 INSERT INTO T_LOG VALUES (2) "
        "ROLLBACK TRAN s1 INSERT INTO T_LOG VALUES (3) SELECT @@TRANCOUNT AS N COMMIT "
        "BEGIN TRAN SAVE TRAN s2 INSERT INTO T_LOG VALUES (4) ROLLBACK TRAN s2 INSERT INTO T_LOG VALUES (5) COMMIT"));
    EXPECT_TRUE(o.ok) << o.messages.toStdString();
    EXPECT_EQ(o.rows, std::vector<QStringList>{{"1"}});
    EXPECT_EQ(db->run(QStringLiteral("SELECT ID FROM T_LOG ORDER BY ID")).rows,
              std::vector<QStringList>({{"1"}, {"3"}, {"5"}}));

    EXPECT_EQ(db->run(QStringLiteral("SAVE TRAN s")).errors, std::vector<int>{628});
    EXPECT_EQ(db->run(QStringLiteral("BEGIN TRAN ROLLBACK TRAN nosuch")).errors, std::vector<int>{6401});
    EXPECT_EQ(db->run(QStringLiteral("SELECT @@TRANCOUNT")).rows, std::vector<QStringList>{{"1"}}); // it went on
    EXPECT_TRUE(db->run(QStringLiteral("ROLLBACK")).ok);
}

TEST_F(StandIn, TransactionTextNestsLikeTranCount)
{
    const auto db = open();
    const struct {
        const char* batch;
        const char* tranCount;
    } steps[] = {
        {"BEGIN TRAN BEGIN TRANSACTION SELECT @@TRANCOUNT", "2"},
        {"INSERT INTO T_LOG VALUES (1) COMMIT SELECT @@TRANCOUNT", "1"},
        {"ROLLBACK SELECT @@TRANCOUNT", "0"},
        {"SELECT COUNT(*) FROM T_LOG", "0"}, // the inner commit committed nothing
        {"BEGIN TRAN INSERT INTO T_LOG VALUES (1) COMMIT TRAN SELECT COUNT(*) FROM T_LOG", "1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.batch);
        EXPECT_EQ(scalar(*db, QString::fromUtf8(step.batch)), QString::fromUtf8(step.tranCount));
    }
}

// The driver begins, commits and rolls back with transaction-manager
// requests; the stand-in keeps @@TRANCOUNT and the store's transaction.
TEST_F(StandIn, TransactionManagerRequests)
{
    const auto db = open();
    const auto other = store.openAnother();
    QString error;
    ASSERT_TRUE(db->begin(&error)) << error.toStdString();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("1"));
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO T_LOG VALUES (1)"), &error)) << error.toStdString();
    ASSERT_TRUE(db->rollback(&error)) << error.toStdString();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));
    EXPECT_EQ(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM T_LOG")), QStringLiteral("0"));

    ASSERT_TRUE(db->begin(&error)) << error.toStdString();
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO T_LOG VALUES (2)"), &error)) << error.toStdString();
    EXPECT_EQ(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM T_LOG")), QStringLiteral("0"));
    ASSERT_TRUE(db->commit(&error)) << error.toStdString();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));
    EXPECT_EQ(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM T_LOG")), QStringLiteral("1"));
}

TEST_F(StandIn, StoreProceduresAnswerWithAReturnStatus)
{
    const auto db = open();
    QString error;
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO MK_LOT (COM_CODE, PO_NO, WS_SERL, NAME_NO, LOT_NO, PASS_COM) "
                                           "VALUES ('0002', 'P1', 1, 1, 'L-7', '한 회사')"), &error))
        << error.toStdString();
    const ResultSet r = query(*db, QStringLiteral(" EXEC CHK_LOT_NO_PASS_COM_MULTI '0002', 'P1', 1, 1, '20260302', '', '' "));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0], QStringList({QStringLiteral("L-7"), QStringLiteral("한 회사")}));
}

// ------------------------------------------------------------------ locks

// The roll number's application lock, in the text the terminal sends.
QString appLock(const QString& resource, int timeoutMs)
{
    return QStringLiteral("DECLARE @lock INT EXEC @lock = sp_getapplock @Resource = '%1', @LockMode = 'Exclusive', "
                          "@LockOwner = 'Transaction', @LockTimeout = %2 SELECT @lock AS LOCK_RESULT")
        .arg(resource)
        .arg(timeoutMs);
}

QString releaseLock(const QString& resource, const char* owner)
{
    return QStringLiteral("DECLARE @r INT EXEC @r = sp_releaseapplock @Resource = '%1', @LockOwner = '%2' SELECT @r AS R")
        .arg(resource, QString::fromLatin1(owner));
}

// An application lock of @LockOwner = 'Session' lasts across transactions
// until sp_releaseapplock gives it up (or the session ends); one of the
// transaction can be given up before its end too.
TEST_F(StandIn, SessionAppLocksLastUntilReleased)
{
    const auto a = open(), b = open();
    const auto take = [](const QString& resource, const char* owner, int timeoutMs) {
        return QStringLiteral("DECLARE @r INT EXEC @r = sp_getapplock @Resource = '%1', @LockMode = 'Exclusive', "
                              "@LockOwner = '%2', @LockTimeout = %3 SELECT @r AS R")
            .arg(resource, QString::fromLatin1(owner))
            .arg(timeoutMs);
    };
    EXPECT_EQ(scalar(*a, take(QStringLiteral("S1"), "Session", 0)), QStringLiteral("0")); // no transaction needed
    EXPECT_EQ(scalar(*b, take(QStringLiteral("S1"), "Session", 0)), QStringLiteral("-1"));
    QString error;
    ASSERT_TRUE(a->begin(&error) && a->execute(QStringLiteral("INSERT INTO T_LOG VALUES (1)"), &error) && a->commit(&error))
        << error.toStdString();
    EXPECT_EQ(scalar(*b, take(QStringLiteral("S1"), "Session", 0)), QStringLiteral("-1")); // the commit kept it
    EXPECT_EQ(scalar(*a, releaseLock(QStringLiteral("S1"), "Session")), QStringLiteral("0"));
    EXPECT_EQ(scalar(*b, take(QStringLiteral("S1"), "Session", 0)), QStringLiteral("0"));

    ASSERT_TRUE(a->begin(&error)) << error.toStdString();
    EXPECT_EQ(scalar(*a, take(QStringLiteral("T1"), "Transaction", 0)), QStringLiteral("0"));
    EXPECT_EQ(scalar(*a, releaseLock(QStringLiteral("T1"), "Transaction")), QStringLiteral("0"));
    ASSERT_TRUE(b->begin(&error)) << error.toStdString();
    EXPECT_EQ(scalar(*b, take(QStringLiteral("T1"), "Transaction", 0)), QStringLiteral("0"));
    ASSERT_TRUE(a->rollback(&error) && b->rollback(&error)) << error.toStdString();

    EXPECT_EQ(raw()->run(releaseLock(QStringLiteral("S9"), "Session")).errors, std::vector<int>{1223});
}

const QString lockingRead = QStringLiteral("SELECT MAX(ID) FROM T_ROLL WITH (UPDLOCK, HOLDLOCK)");

// A session inside a transaction that read T_ROLL with update locks.
class StandInLocks : public StandIn {
protected:
    std::shared_ptr<DbConnection> holdingTheTable()
    {
        auto a = open();
        QString error;
        if (!a->begin(&error) || scalar(*a, lockingRead) != QStringLiteral("3"))
            return nullptr;
        return a;
    }
};

TEST_F(StandIn, AppLocksQueueAndTimeOut)
{
    const auto a = open(), b = open();
    QString error;
    ASSERT_TRUE(a->begin(&error) && b->begin(&error)) << error.toStdString();
    EXPECT_EQ(scalar(*a, appLock(QStringLiteral("M1"), 5000)), QStringLiteral("0"));
    EXPECT_EQ(scalar(*b, appLock(QStringLiteral("M2"), 5000)), QStringLiteral("0")); // another resource: no wait
    EXPECT_EQ(scalar(*b, appLock(QStringLiteral("M1"), 50)), QStringLiteral("-1"));  // timed out
    EXPECT_EQ(scalar(*a, appLock(QStringLiteral("M1"), 0)), QStringLiteral("0"));   // held already

    auto waiting = std::async(std::launch::async, [&] { return scalar(*b, appLock(QStringLiteral("M1"), 10000)); });
    ASSERT_TRUE(server.waitForWaiting(1));
    ASSERT_TRUE(a->commit(&error)) << error.toStdString(); // the lock goes with the transaction
    EXPECT_EQ(waiting.get(), QStringLiteral("1"));          // granted after waiting
    ASSERT_TRUE(b->rollback(&error)) << error.toStdString();
}

TEST_F(StandIn, AppLockCycleMakesTheNewestWaiterTheVictim)
{
    const auto a = open(), b = open();
    QString error;
    ASSERT_TRUE(a->begin(&error) && b->begin(&error)) << error.toStdString();
    EXPECT_EQ(scalar(*a, appLock(QStringLiteral("M1"), -1)), QStringLiteral("0"));
    EXPECT_EQ(scalar(*b, appLock(QStringLiteral("M2"), -1)), QStringLiteral("0"));
    auto first = std::async(std::launch::async, [&] { return scalar(*a, appLock(QStringLiteral("M2"), -1)); });
    ASSERT_TRUE(server.waitForWaiting(1));
    EXPECT_EQ(scalar(*b, appLock(QStringLiteral("M1"), -1)), QStringLiteral("-3"));
    ASSERT_TRUE(b->rollback(&error)) << error.toStdString();
    EXPECT_EQ(first.get(), QStringLiteral("1"));
    ASSERT_TRUE(a->commit(&error)) << error.toStdString();
}

// WITH (UPDLOCK, HOLDLOCK) holds the range it read (the whole table) to the
// transaction's end; another session's locking read waits up to its
// LOCK_TIMEOUT, then fails with 1222.
TEST_F(StandInLocks, LockingReadWaitsForTheHolderUpToLockTimeout)
{
    const auto a = holdingTheTable();
    ASSERT_TRUE(a);
    QString error;

    const auto b = raw();
    RawOdbc::Outcome o = b->run(QStringLiteral("SET LOCK_TIMEOUT 50 BEGIN TRAN ") + lockingRead);
    EXPECT_EQ(o.errors, std::vector<int>{1222}) << o.messages.toStdString();

    auto waiting = std::async(std::launch::async, [&] { return b->run(QStringLiteral("SET LOCK_TIMEOUT -1 ") + lockingRead); });
    ASSERT_TRUE(server.waitForWaiting(1));
    ASSERT_TRUE(a->execute(QStringLiteral("INSERT INTO T_ROLL VALUES (4, 40)"), &error)) << error.toStdString();
    ASSERT_TRUE(a->commit(&error)) << error.toStdString();
    o = waiting.get();
    ASSERT_EQ(o.rows.size(), 1u) << o.messages.toStdString();
    EXPECT_EQ(o.rows[0][0], QStringLiteral("4")); // it read after the holder's commit
}

// A write waits for a locking read of its table, and holds the table
// against such reads until it commits; other tables are free.
TEST_F(StandInLocks, WritesAndLockingReadsOfOneTableTakeTurns)
{
    const auto a = holdingTheTable();
    ASSERT_TRUE(a);
    QString error;
    const auto b = raw();
    RawOdbc::Outcome o = b->run(QStringLiteral("SET LOCK_TIMEOUT 50 INSERT INTO T_ROLL VALUES (5, 50)"));
    EXPECT_EQ(o.errors, std::vector<int>{1222}) << o.messages.toStdString();
    o = b->run(QStringLiteral("INSERT INTO T_LOG VALUES (1)"));
    EXPECT_TRUE(o.ok) << o.messages.toStdString();
    ASSERT_TRUE(a->commit(&error)) << error.toStdString();

    o = b->run(QStringLiteral("BEGIN TRAN INSERT INTO T_ROLL VALUES (5, 50)"));
    ASSERT_TRUE(o.ok) << o.messages.toStdString();
    ResultSet ignored;
    EXPECT_FALSE(a->query(QStringLiteral("SET LOCK_TIMEOUT 50 ") + lockingRead, ignored, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Lock request time out"))) << error.toStdString();
    EXPECT_TRUE(b->run(QStringLiteral("COMMIT")).ok);
    EXPECT_EQ(scalar(*a, lockingRead), QStringLiteral("5"));
}

// A waits for B's application lock while B's locking read needs the table
// A read with update locks: B, the newest waiter, is the victim (1205) and
// its transaction is rolled back by the server, which lets A go on.
TEST_F(StandInLocks, WaitCycleRollsTheVictimBack)
{
    const auto a = holdingTheTable();
    ASSERT_TRUE(a);
    const auto b = raw();
    QString error;
    RawOdbc::Outcome o = b->run(QStringLiteral("BEGIN TRAN ") + appLock(QStringLiteral("M1"), -1));
    ASSERT_EQ(o.rows.size(), 1u) << o.messages.toStdString();
    EXPECT_EQ(o.rows[0][0], QStringLiteral("0"));

    auto first = std::async(std::launch::async, [&] { return scalar(*a, appLock(QStringLiteral("M1"), -1)); });
    ASSERT_TRUE(server.waitForWaiting(1));
    o = b->run(lockingRead);
    EXPECT_EQ(o.errors, std::vector<int>{1205}) << o.messages.toStdString();
    EXPECT_EQ(first.get(), QStringLiteral("1"));
    o = b->run(QStringLiteral("SELECT @@TRANCOUNT"));
    ASSERT_EQ(o.rows.size(), 1u);
    EXPECT_EQ(o.rows[0][0], QStringLiteral("0"));
    ASSERT_TRUE(a->commit(&error)) << error.toStdString();
}

// A statement timeout makes the driver send a cancel (attention): the
// parked statement is given up, the cancel acknowledged, and the session
// goes on.
TEST_F(StandInLocks, CancelEndsAParkedStatement)
{
    const auto a = holdingTheTable();
    ASSERT_TRUE(a);
    QString error;

    const auto b = open(1);
    ResultSet ignored;
    EXPECT_FALSE(b->query(lockingRead, ignored, &error));
    EXPECT_EQ(server.waitingSessions(), 0);
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT 5")), QStringLiteral("5"));
    ASSERT_TRUE(a->commit(&error)) << error.toStdString();
}

// Under XACT_ABORT a cancelled request rolls its transaction back, as on SQL
// Server: what the transaction wrote before is gone and none is left open.
TEST_F(StandInLocks, CancelUnderXactAbortRollsTheTransactionBack)
{
    const auto a = holdingTheTable();
    ASSERT_TRUE(a);
    const auto b = raw();
    ASSERT_TRUE(b->run(QStringLiteral("SET XACT_ABORT ON BEGIN TRAN INSERT INTO T_LOG VALUES (41)")).ok);
    EXPECT_FALSE(b->run(lockingRead, 1).ok); // parked, then cancelled by the driver's timeout
    const RawOdbc::Outcome o = b->run(QStringLiteral("SELECT @@TRANCOUNT, (SELECT COUNT(*) FROM T_LOG WHERE ID = 41)"));
    ASSERT_EQ(o.rows.size(), 1u) << o.messages.toStdString();
    EXPECT_EQ(o.rows[0], (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    QString error;
    ASSERT_TRUE(a->commit(&error)) << error.toStdString();
}

// ------------------------------------------------------------------ faults

TEST_F(StandInLocks, FaultCancelNeverAcknowledged)
{
    const auto a = holdingTheTable();
    ASSERT_TRUE(a);
    QString error;

    server.ignoreCancels(true);
    const auto b = open(1);
    ResultSet ignored;
    const auto fails = [&](const QString& sql) {
        try {
            return !b->query(sql, ignored, &error);
        } catch (const DbError&) {
            return true; // the driver gave the link up
        }
    };
    const QString session = scalar(*b, QStringLiteral("SELECT @@SPID"));
    EXPECT_TRUE(fails(lockingRead));
    // Without an acknowledged cancel the driver cannot use the link again:
    // the connection is opened afresh, on a session of its own.
    server.ignoreCancels(false);
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT 5")), QStringLiteral("5"));
    EXPECT_NE(scalar(*b, QStringLiteral("SELECT @@SPID")), session);
}

TEST_F(StandIn, FaultDeadlockVictimOnAMatchingStatement)
{
    const auto db = raw();
    server.failNextAsDeadlock(QStringLiteral("insert into t_log"));
    RawOdbc::Outcome o = db->run(QStringLiteral("BEGIN TRAN INSERT INTO T_ROLL VALUES (9, 1)"));
    ASSERT_TRUE(o.ok) << o.messages.toStdString();
    o = db->run(QStringLiteral("INSERT INTO T_LOG VALUES (1) SELECT 1 AS AFTERWARDS"));
    EXPECT_EQ(o.errors, std::vector<int>{1205}) << o.messages.toStdString();
    EXPECT_TRUE(o.rows.empty()); // the batch ended
    o = db->run(QStringLiteral("SELECT @@TRANCOUNT, (SELECT COUNT(*) FROM T_ROLL WHERE ID = 9), (SELECT COUNT(*) FROM T_LOG)"));
    ASSERT_EQ(o.rows.size(), 1u);
    EXPECT_EQ(o.rows[0], QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    // One-shot: the same statement runs now.
    o = db->run(QStringLiteral("INSERT INTO T_LOG VALUES (1)"));
    EXPECT_TRUE(o.ok) << o.messages.toStdString();
}

TEST_F(StandIn, FaultLinkSilentDuringCommit)
{
    auto db = raw();
    RawOdbc::Outcome o = db->run(QStringLiteral("BEGIN TRAN INSERT INTO T_LOG VALUES (1)"));
    ASSERT_TRUE(o.ok) << o.messages.toStdString();
    server.silenceNextCommit();
    o = db->run(QStringLiteral("COMMIT"), 1);
    EXPECT_FALSE(o.ok);
    db.reset();
    EXPECT_EQ(scalar(*store.openAnother(), QStringLiteral("SELECT COUNT(*) FROM T_LOG")), QStringLiteral("0"));
}

// The same at a transaction-manager commit; FreeTDS's own Timeout bounds the wait.
TEST_F(StandIn, FaultLinkSilentDuringATransactionManagerCommit)
{
    auto db = raw(QStringLiteral(";Timeout=1"));
    ASSERT_TRUE(db->setAutocommit(false));
    ASSERT_TRUE(db->run(QStringLiteral("INSERT INTO T_LOG VALUES (1)")).ok);
    server.silenceNextCommit();
    EXPECT_FALSE(db->endTransaction(true));
    db.reset();
    EXPECT_EQ(scalar(*store.openAnother(), QStringLiteral("SELECT COUNT(*) FROM T_LOG")), QStringLiteral("0"));
}

// After the server rolled a transaction back, the driver's rollback gets
// 3903 and no new transaction begins.
TEST_F(StandIn, RollbackRequestAfterAServerRollback)
{
    auto db = raw();
    ASSERT_TRUE(db->setAutocommit(false));
    server.failNextAsDeadlock(QStringLiteral("INSERT INTO T_LOG"));
    EXPECT_EQ(db->run(QStringLiteral("INSERT INTO T_LOG VALUES (1)")).errors, std::vector<int>{1205});
    EXPECT_FALSE(db->endTransaction(false));
    const RawOdbc::Outcome o = db->run(QStringLiteral("SELECT @@TRANCOUNT"));
    ASSERT_EQ(o.rows.size(), 1u);
    EXPECT_EQ(o.rows[0][0], QStringLiteral("0"));
}

// Messages longer than a packet (4096 bytes here) travel in several, both ways.
TEST_F(StandIn, LongBatchesAndResultsSpanPackets)
{
    const auto db = open();
    const QString text = QString(3000, QChar(0xD55C)); // 6000 bytes of UTF-16
    QString error;
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO T_LONG (NL, I) VALUES (N'%1', 8)").arg(text), &error))
        << error.toStdString();
    const ResultSet r = query(*db, QStringLiteral("SELECT NL, NL AS AGAIN FROM T_LONG WHERE I = 8"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0], QStringList({text, text}));
}

TEST_F(StandIn, FaultLinkDropsOnAMatchingStatement)
{
    const struct {
        SqlServerStandIn::DropPoint point;
        const char* rowsAfter;
    } cases[] = {
        {SqlServerStandIn::DropPoint::BeforeStatement, "0"},
        {SqlServerStandIn::DropPoint::AfterStatement, "1"}, // ran and committed; its answer lost
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowsAfter);
        QString error;
        ASSERT_TRUE(store.connection->execute(QStringLiteral("DELETE FROM T_LOG"), &error));
        const auto db = open();
        server.dropLinkAt(QStringLiteral("INSERT INTO T_LOG"), c.point);
        bool failed = false;
        try {
            failed = !db->execute(QStringLiteral("INSERT INTO T_LOG VALUES (1)"), &error);
        } catch (const DbError&) {
            failed = true;
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(scalar(*store.openAnother(), QStringLiteral("SELECT COUNT(*) FROM T_LOG")), QString::fromUtf8(c.rowsAfter));
    }
}

// A link dropped inside a transaction rolls it back and gives its locks up.
TEST_F(StandIn, DroppedSessionReleasesItsLocks)
{
    const auto a = open(), b = open();
    QString error;
    ASSERT_TRUE(a->begin(&error) && b->begin(&error)) << error.toStdString();
    ASSERT_TRUE(a->execute(QStringLiteral("INSERT INTO T_LOG VALUES (1)"), &error));
    EXPECT_EQ(scalar(*a, appLock(QStringLiteral("M1"), -1)), QStringLiteral("0"));
    server.dropLinkAt(QStringLiteral("SELECT N'A'"), SqlServerStandIn::DropPoint::BeforeStatement);
    ResultSet ignored;
    try {
        a->query(QStringLiteral("SELECT 'A'"), ignored, &error);
    } catch (const DbError&) {
    }
    EXPECT_EQ(scalar(*b, appLock(QStringLiteral("M1"), 5000)), QStringLiteral("0"));
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT COUNT(*) FROM T_LOG")), QStringLiteral("0"));
}

// ------------------------------------------------------------------ delay and round trips

TEST_F(StandIn, RoundTripDelayHoldsEveryAnswer)
{
    const auto db = open();
    server.setRoundTripDelay(120);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 1")), QStringLiteral("1"));
    EXPECT_GE(timer.elapsed(), 120);
}

TEST_F(StandIn, RoundTripsAreCountedPerSession)
{
    const auto a = open(), b = open();
    const int spidA = scalar(*a, QStringLiteral("SELECT @@SPID")).toInt();
    const int spidB = scalar(*b, QStringLiteral("SELECT @@SPID")).toInt();
    server.resetRoundTrips();
    EXPECT_EQ(server.totalRoundTrips(), 0);
    scalar(*a, QStringLiteral("SELECT 1"));
    scalar(*a, QStringLiteral("SELECT 2"));
    // The program's transaction is batch text: BEGIN TRANSACTION goes with
    // its first batch and COMMIT is one more, so a change costs two.
    QString error;
    ASSERT_TRUE(b->begin(&error));
    ASSERT_TRUE(b->execute(QStringLiteral("UPDATE T_ROLL SET W = W WHERE ID = 1"), &error)) << error.toStdString();
    ASSERT_TRUE(b->commit(&error)) << error.toStdString();
    EXPECT_EQ(server.roundTrips(spidA), 2);
    EXPECT_EQ(server.roundTrips(spidB), 2);
    EXPECT_EQ(server.totalRoundTrips(), 4);
}

} // namespace
