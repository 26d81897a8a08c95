// The SQL Server backend over ODBC. Statements run for real through the
// driver manager against the SQLite3 ODBC driver (plain SQL); the connection
// strings for SQL Server are checked against the ODBC grammar and, for
// FreeTDS, against what the real driver sends to a server.

#include "platform/db/OdbcConnection.h"
#include "platform/db/OdbcText.h"
#include "startup/RecordAccess.h"
#include "startup/TransactionGuard.h"
#include "support/QtPrint.h"
#include "support/standin/SqlServerStandIn.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

using knit::RecordAccess;
using knit::TransactionGuard;
using knit::standin::SqlServerStandIn;
using knit::db::DbConnection;
using knit::db::DbError;
using knit::db::ResultSet;

namespace {

const QString SqliteDriver = QStringLiteral("SQLite3");

bool driverInstalled(const QString& name)
{
    return knit::db::installedOdbcDrivers().contains(name);
}

// The SQLite3 driver is only a second driver to try the ODBC path with; a
// missing FreeTDS, the floor PCs' driver, fails its tests with what to install.
#define REQUIRE_ODBC_DRIVER(name)                                                                         \
    if (!driverInstalled(name))                                                                           \
    GTEST_SKIP() << "The ODBC driver \"" << QString(name).toStdString() << "\" is not registered with the " \
                 << "driver manager (packages libsqliteodbc, tdsodbc)"

// A store file reached through the SQLite3 ODBC driver, with one table.
class SqliteOdbc : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_ODBC_DRIVER(SqliteDriver);
        ASSERT_TRUE(dir.isValid());
        connection = open();
        QString error;
        ASSERT_TRUE(connection->execute(QStringLiteral("CREATE TABLE ROLLS (ROLL_NUM VARCHAR(20) PRIMARY KEY, "
                                                       "MANAGER VARCHAR(40), WEIGHT NUMERIC(10,2), REAL_KG REAL, "
                                                       "THIS_COUNT INTEGER, INS_DATE DATETIME, JOB_DATE DATE)"),
                                        &error))
            << error.toStdString();
        db.SetConnection(connection);
    }

    QString path() const { return dir.filePath(QStringLiteral("floor.db")); }
    QString connectionString() const { return QStringLiteral("DRIVER={SQLite3};Database=") + path() + QLatin1Char(';'); }
    std::shared_ptr<DbConnection> open() const { return knit::db::openOdbc(connectionString()); }

    void insert(const QString& values)
    {
        ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO ROLLS VALUES (") + values + QLatin1Char(')')))
            << db.lastError().toStdString();
    }

    // The rows as a fresh connection sees them, so only committed data counts.
    std::vector<QStringList> committedRows(const QString& columns = QStringLiteral("ROLL_NUM, THIS_COUNT")) const
    {
        ResultSet result;
        QString error;
        EXPECT_TRUE(open()->query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ROLLS ORDER BY ROLL_NUM"),
                                  result, &error))
            << error.toStdString();
        return result.rows;
    }

    QTemporaryDir dir;
    std::shared_ptr<DbConnection> connection;
    RecordAccess db;
};

TEST_F(SqliteOdbc, ReadsValuesInDisplayForm)
{
    insert(QStringLiteral("'R1', '김철수', 12.50, 12.0, 7, '2024-03-05 06:07:08', '2024-03-05'"));
    insert(QStringLiteral("'R2', NULL, NULL, NULL, NULL, NULL, NULL"));
    insert(QStringLiteral("'R3', 'Nguyễn Văn An', 0.25, -35.5, 120, '2024-03-05T22:00:00.123', '2024-03-06 00:00:00'"));

    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT ROLL_NUM, MANAGER, WEIGHT, REAL_KG, THIS_COUNT, INS_DATE, "
                                                "JOB_DATE FROM ROLLS ORDER BY ROLL_NUM"),
                                 1, 3))
        << db.lastError().toStdString();
    const std::vector<QStringList> expected = {
        {"R1", "김철수", "12.5", "12", "7", "2024-03-05 06:07:08", "2024-03-05"},
        {"R2", "", "", "", "", "", ""},
        {"R3", "Nguyễn Văn An", "0.25", "-35.5", "120", "2024-03-05 22:00:00", "2024-03-06"},
    };
    ASSERT_EQ(db.RecordCount(), 3);
    for (const QStringList& row : expected) {
        ASSERT_FALSE(db.IsEof());
        for (int c = 0; c < row.size(); ++c)
            EXPECT_EQ(db.FieldText(c), row[c]) << row[0].toStdString() << " column " << c;
        db.MoveNext();
    }
    EXPECT_TRUE(db.IsEof());

    // Sums and counts come back as numbers too.
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT SUM(WEIGHT), COUNT(*), SUM(REAL_KG) * 2 FROM ROLLS")));
    EXPECT_EQ(db.FieldText(0), QStringLiteral("12.75"));
    EXPECT_EQ(db.FieldText(1), QStringLiteral("3"));
    EXPECT_EQ(db.FieldText(2), QStringLiteral("-47"));
}

TEST_F(SqliteOdbc, KoreanTextIsStoredAsUnicode)
{
    const QString name = QStringLiteral("박지성 검단실");
    insert(QStringLiteral("'R1', '") + name + QStringLiteral("', 1, 1, 1, NULL, NULL"));
    insert(QStringLiteral("'R2', 'other', 1, 1, 1, NULL, NULL"));

    // The statement text reaches the driver intact: the Korean condition matches.
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT ROLL_NUM, MANAGER FROM ROLLS WHERE MANAGER = '") + name
                                 + QLatin1Char('\'')));
    ASSERT_EQ(db.RecordCount(), 1);
    EXPECT_EQ(db.FieldText(1), name);

    // Another client reads the same text from the file: it was stored as
    // Unicode, not as a byte mess that only this backend reads back.
    const QString other = QStringLiteral("odbc-check");
    {
        QSqlDatabase direct = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        direct.setDatabaseName(path());
        ASSERT_TRUE(direct.open());
        QSqlQuery q(direct);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT MANAGER FROM ROLLS WHERE ROLL_NUM = 'R1'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), name);
    }
    QSqlDatabase::removeDatabase(other);
}

TEST_F(SqliteOdbc, LongTextArrivesWhole)
{
    // Longer than one read from the driver: the value comes in pieces.
    QString text;
    for (int i = 0; i < 1500; ++i)
        text += QStringLiteral("한글 %1;").arg(i);
    insert(QStringLiteral("'R1', '") + text + QStringLiteral("', 1, 1, 1, NULL, NULL"));
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT MANAGER FROM ROLLS")));
    EXPECT_EQ(db.FieldText(0).size(), text.size());
    EXPECT_EQ(db.FieldText(0), text);
}

TEST_F(SqliteOdbc, CountsAndCursorMoves)
{
    for (int i = 1; i <= 5; ++i)
        insert(QStringLiteral("'R%1', NULL, NULL, NULL, %1, NULL, NULL").arg(i));

    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT THIS_COUNT FROM ROLLS WHERE THIS_COUNT > 1 ORDER BY 1")));
    EXPECT_EQ(db.RecordCount(), 4);
    QStringList seen;
    for (; !db.IsEof(); db.MoveNext())
        seen << db.FieldText(0);
    EXPECT_EQ(seen, QStringList({"2", "3", "4", "5"}));
    db.MoveFirst();
    EXPECT_FALSE(db.IsEof());
    EXPECT_EQ(db.FieldText(0), QStringLiteral("2"));

    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT THIS_COUNT FROM ROLLS WHERE THIS_COUNT > 99")));
    EXPECT_TRUE(db.IsEof());
    EXPECT_EQ(db.RecordCount(), 0);
    EXPECT_EQ(db.FieldText(0), QString());
}

TEST_F(SqliteOdbc, ChangeThatTouchesNoRowSucceeds)
{
    EXPECT_TRUE(db.Execute(QStringLiteral("UPDATE ROLLS SET THIS_COUNT = 1 WHERE ROLL_NUM = 'none'")))
        << db.lastError().toStdString();
    EXPECT_TRUE(db.Execute(QStringLiteral("DELETE FROM ROLLS WHERE ROLL_NUM = 'none'"))) << db.lastError().toStdString();
    // A statement without a result set, run as a query, gives an empty result.
    EXPECT_TRUE(db.OpenRecordset(QStringLiteral("UPDATE ROLLS SET THIS_COUNT = 1 WHERE ROLL_NUM = 'none'")))
        << db.lastError().toStdString();
    EXPECT_TRUE(db.IsEof());
}

// A transaction that the database ended by itself (SQL Server does so with a
// deadlock victim, an error in a trigger, XACT_ABORT; here the statement
// ROLLBACK does it behind the driver's back) leaves the driver believing one
// is open: its rollback or commit is refused. The change is then not done,
// and the next change must still run in a real transaction of its own,
// without a restart.
TEST_F(SqliteOdbc, TransactionTheDatabaseEndedByItselfDoesNotBlockTheNext)
{
    for (const bool endByCommit : {false, true}) {
        {
            TransactionGuard transaction(db);
            insert(QStringLiteral("'GONE', NULL, NULL, NULL, 1, NULL, NULL"));
            ASSERT_TRUE(db.Execute(QStringLiteral("ROLLBACK"))) << db.lastError().toStdString();
            if (endByCommit)
                EXPECT_FALSE(transaction.commit()) << "a commit the database did not take was reported done";
            else
                EXPECT_TRUE(transaction.rollback()) << db.lastError().toStdString();
        }
        EXPECT_FALSE(db.inTransaction());

        // The next change begins (it was refused as nested before) and is a
        // transaction: rolled back, nothing of it stays ...
        {
            TransactionGuard transaction(db);
            insert(QStringLiteral("'UNDONE', NULL, NULL, NULL, 2, NULL, NULL"));
            EXPECT_TRUE(transaction.rollback()) << db.lastError().toStdString();
        }
        // ... committed, it is stored.
        const QString kept = endByCommit ? QStringLiteral("KEPT2") : QStringLiteral("KEPT1");
        {
            TransactionGuard transaction(db);
            insert(QLatin1Char('\'') + kept + QStringLiteral("', NULL, NULL, NULL, 3, NULL, NULL"));
            EXPECT_TRUE(transaction.commit()) << db.lastError().toStdString();
        }
        EXPECT_EQ(committedRows().back(), QStringList({kept, "3"}));
    }
    EXPECT_EQ(committedRows(), std::vector<QStringList>({{"KEPT1", "3"}, {"KEPT2", "3"}}));
}

TEST_F(SqliteOdbc, DescriptionNamesTheDatabaseButNoPassword)
{
    const auto withPassword = knit::db::openOdbc(connectionString() + QStringLiteral("PWD={s3cr;et};"));
    EXPECT_TRUE(withPassword->description().contains(path())) << withPassword->description().toStdString();
    EXPECT_FALSE(withPassword->description().contains(QStringLiteral("s3cr")));
}

TEST(OdbcConnect, ConnectionThatCannotBeMadeThrows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QString connectionString;
        bool needsSqlite;
    };
    const Case cases[] = {
        {QStringLiteral("DRIVER={No Such Driver 99};SERVER={x};UID={sa};PWD={s3cr;et};"), false},
        // NoCreat=1: a missing file is an error, not a new empty store.
        {QStringLiteral("DRIVER={SQLite3};Database=") + dir.filePath(QStringLiteral("missing.db"))
             + QStringLiteral(";NoCreat=1;PWD={s3cr;et};"),
         true},
    };
    for (const Case& c : cases) {
        if (c.needsSqlite && !driverInstalled(SqliteDriver))
            continue;
        try {
            knit::db::openOdbc(c.connectionString);
            ADD_FAILURE() << "connected: " << c.connectionString.toStdString();
        } catch (const DbError& e) {
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_FALSE(e.message().contains(QStringLiteral("s3cr"))) << e.message().toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.db"))));
}

TEST(OdbcDrivers, FirstPreferredInstalledDriverIsChosen)
{
    struct Case {
        QStringList installed;
        QString chosen;
    };
    const Case cases[] = {
        {{"SQLite3", "FreeTDS", "ODBC Driver 17 for SQL Server", "ODBC Driver 18 for SQL Server"},
         "ODBC Driver 18 for SQL Server"},
        {{"SQL Server", "ODBC Driver 17 for SQL Server"}, "ODBC Driver 17 for SQL Server"},
        {{"SQL Server", "FreeTDS"}, "FreeTDS"},
        {{"SQL Server", "SQL Server Native Client 11.0"}, "SQL Server"},
        {{"SQLite3", "freetds", "ODBC Driver 13 for SQL Server"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(knit::db::chooseSqlServerDriver(c.installed), c.chosen) << c.installed.join(", ").toStdString();
}

// Microsoft documents only its ODBC transaction calls for its drivers; batch
// text is kept for FreeTDS alone, whose handling of it is known. A form the
// caller forces (the tests run Microsoft's over FreeTDS) is kept whatever
// the driver.
TEST(OdbcDrivers, TransactionControlAsEachDriverDocumentsIt)
{
    using knit::db::TransactionControl;
    struct Case {
        QString driver;
        TransactionControl asked;
        TransactionControl used;
    };
    const Case cases[] = {
        {"ODBC Driver 18 for SQL Server", TransactionControl::AsDocumented, TransactionControl::DriverCalls},
        {"ODBC Driver 17 for SQL Server", TransactionControl::AsDocumented, TransactionControl::DriverCalls},
        {"SQL Server", TransactionControl::AsDocumented, TransactionControl::DriverCalls},
        {"FreeTDS", TransactionControl::AsDocumented, TransactionControl::BatchText},
        {"freetds", TransactionControl::AsDocumented, TransactionControl::BatchText},
        {"FreeTDS", TransactionControl::DriverCalls, TransactionControl::DriverCalls},
        {"ODBC Driver 18 for SQL Server", TransactionControl::BatchText, TransactionControl::BatchText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(knit::db::transactionControlFor(c.driver, c.asked), c.used)
            << c.driver.toStdString() << " asked " << int(c.asked);
}

TEST(OdbcConnectionString, GrammarOfAttributes)
{
    using Attributes = QList<QPair<QString, QString>>;
    struct Case {
        QString text;
        Attributes attributes;
    };
    const Case cases[] = {
        {"DRIVER={SQLite3};Database=/tmp/a.db", {{"DRIVER", "SQLite3"}, {"Database", "/tmp/a.db"}}},
        {" A = 1 ;;B=two words ;", {{"A", "1"}, {"B", "two words"}}},
        {"PWD={a;b=c};UID=x;", {{"PWD", "a;b=c"}, {"UID", "x"}}},
        {"PWD={a}}b}}};X=1", {{"PWD", "a}b}"}, {"X", "1"}}},
        {"PWD={a}}b", {{"PWD", "a}b"}}}, // no closing brace: the rest is the value
        {"PWD={x}};DRIVER={evil}", {{"PWD", "x};DRIVER={evil"}}},
        {"PWD={};UID={ }", {{"PWD", ""}, {"UID", " "}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(knit::db::parseOdbcAttributes(c.text), c.attributes) << c.text.toStdString();
}

TEST(OdbcConnectionString, EveryValueStaysOneAttribute)
{
    EXPECT_EQ(knit::db::sqlServerConnectionString(QStringLiteral("ODBC Driver 18 for SQL Server"), QStringLiteral("MILLDB"),
                                                  QStringLiteral("KNIT"), QStringLiteral("sa"), QStringLiteral("pa}ss")),
              QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER={MILLDB};Encrypt={Optional};"
                             "TrustServerCertificate={No};DATABASE={KNIT};UID={sa};PWD={pa}}ss};"));

    const QString passwords[] = {
        "plain", "a;b", "a}b", "}", "}}", "{x}", "a};DRIVER={evil", "x;UID=admin;", "p=w", " padded ", "한글암호;}", "",
    };
    const QString drivers[] = {"ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server", "SQL Server"};
    for (const QString& driver : drivers) {
        for (const QString& password : passwords) {
            const QString text = knit::db::sqlServerConnectionString(driver, QStringLiteral("srv\\INST,1444"),
                                                                     QStringLiteral("db;x}"), QStringLiteral("u}"), password);
            using Attributes = QList<QPair<QString, QString>>;
            Attributes expected = {{"DRIVER", driver}, {"SERVER", "srv\\INST,1444"}};
            if (driver != QLatin1String("SQL Server"))
                expected << QPair<QString, QString>{"Encrypt", driver.contains(u"18") ? "Optional" : "No"}
                         << QPair<QString, QString>{"TrustServerCertificate", "No"};
            expected << QPair<QString, QString>{"DATABASE", "db;x}"} << QPair<QString, QString>{"UID", "u}"}
                     << QPair<QString, QString>{"PWD", password};
            EXPECT_EQ(knit::db::parseOdbcAttributes(text), expected) << text.toStdString();
        }
    }
}

TEST(OdbcConnectionString, FreeTdsGetsPortAndProtocol)
{
    struct Case {
        QString server;
        QString attributes;
    };
    const Case cases[] = {
        {"MILLDB", "SERVER={MILLDB};Port={1433};"},
        {"10.0.0.5,1444", "SERVER={10.0.0.5};Port={1444};"},
        {"MILLDB\\SQLEXPRESS", "SERVER={MILLDB\\SQLEXPRESS};"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(knit::db::sqlServerConnectionString(QStringLiteral("FreeTDS"), c.server, QStringLiteral("KNIT"),
                                                      QStringLiteral("sa"), QStringLiteral("a;b")),
                  QStringLiteral("DRIVER={FreeTDS};") + c.attributes
                      + QStringLiteral("TDS_Version={7.4};ClientCharset={UTF-8};Encryption={request};Timeout={30};"
                                       "DATABASE={KNIT};UID={sa};PWD={a;b};"));
    }
}

// The [database] settings as each driver names them. Driver 18 would
// otherwise encrypt and check the certificate, which an on-premises server
// with a self-signed one fails; FreeTDS asks for encryption wherever the
// server offers it and takes the statement timeout for begin, commit and
// rollback too; the old "SQL Server" driver is given nothing.
TEST(OdbcConnectionString, EncryptionAndTimeoutAsEachDriverNamesThem)
{
    using knit::db::Encryption;
    struct Case {
        QString driver;
        Encryption encryption;
        bool trust;
        int timeout;
        QString attributes; // between SERVER (and Port, TDS_Version, ClientCharset) and DATABASE
    };
    const QString d18 = QStringLiteral("ODBC Driver 18 for SQL Server");
    const QString d17 = QStringLiteral("ODBC Driver 17 for SQL Server");
    const QString tds = QStringLiteral("FreeTDS");
    const Case cases[] = {
        {d18, Encryption::Optional, false, 30, "Encrypt={Optional};TrustServerCertificate={No};"},
        {d18, Encryption::Optional, true, 30, "Encrypt={Optional};TrustServerCertificate={Yes};"},
        {d18, Encryption::Mandatory, true, 30, "Encrypt={Mandatory};TrustServerCertificate={Yes};"},
        {d18, Encryption::Strict, false, 0, "Encrypt={Strict};TrustServerCertificate={No};"},
        {d17, Encryption::Optional, false, 30, "Encrypt={No};TrustServerCertificate={No};"},
        {d17, Encryption::Mandatory, true, 30, "Encrypt={Yes};TrustServerCertificate={Yes};"},
        {tds, Encryption::Optional, true, 30, "Encryption={request};Timeout={30};"},
        {tds, Encryption::Mandatory, false, 5, "Encryption={require};Timeout={5};"},
        {tds, Encryption::Strict, false, 3600, "Encryption={strict};Timeout={3600};"},
        {tds, Encryption::Optional, false, 0, "Encryption={request};"}, // no limit: FreeTDS reads none from 0
        {"SQL Server", Encryption::Mandatory, true, 30, ""},
    };
    for (const Case& c : cases) {
        knit::db::OdbcOptions options;
        options.encryption = c.encryption;
        options.trustServerCertificate = c.trust;
        options.statementTimeoutSeconds = c.timeout;
        const QString text = knit::db::sqlServerConnectionString(c.driver, QStringLiteral("MILLDB,1433"),
                                                                 QStringLiteral("KNIT"), QStringLiteral("sa"),
                                                                 QStringLiteral("pw"), options);
        const QString before = c.driver == tds
            ? QStringLiteral("SERVER={MILLDB};Port={1433};TDS_Version={7.4};ClientCharset={UTF-8};")
            : QStringLiteral("SERVER={MILLDB,1433};");
        EXPECT_EQ(text, QStringLiteral("DRIVER={") + c.driver + QStringLiteral("};") + before + c.attributes
                            + QStringLiteral("DATABASE={KNIT};UID={sa};PWD={pw};"))
            << c.driver.toStdString() << " " << static_cast<int>(c.encryption);
    }

    // Driver 17 cannot encrypt as strictly as asked: it is refused with what
    // to do, rather than connecting with less.
    knit::db::OdbcOptions strict;
    strict.encryption = Encryption::Strict;
    try {
        knit::db::sqlServerConnectionString(d17, QStringLiteral("MILLDB"), QStringLiteral("KNIT"), QStringLiteral("sa"),
                                            QStringLiteral("pw"), strict);
        ADD_FAILURE() << "encrypt=strict was accepted for Driver 17";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(d18)) << e.message().toStdString();
    }
}

TEST(OdbcConnectionString, FreeTdsRefusesBraceItCannotRead)
{
    // FreeTDS 1.3 ends a braced value at the first "};" and keeps "}}" as
    // two braces, so such a value could add attributes of its own.
    try {
        knit::db::sqlServerConnectionString(QStringLiteral("FreeTDS"), QStringLiteral("MILLDB"), QStringLiteral("KNIT"),
                                            QStringLiteral("sa"), QStringLiteral("x};DumpFile={/tmp/x"));
        ADD_FAILURE() << "a password with '}' was accepted for FreeTDS";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("password"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("DumpFile"))) << e.message().toStdString();
    }
}

TEST(OdbcDisplayText, DriverTextInDisplayForm)
{
    // Values as SQL Server's drivers hand them over as text.
    struct Case {
        int sqlType;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {3 /* SQL_DECIMAL */, "12.50", "12.5"},
        {3, "120.00", "120"},
        {3, ".5000", "0.5"}, // money
        {3, "-.50", "-0.5"},
        {3, "-0.00", "0"},
        {3, "1234567.25", "1234567.25"},
        {2 /* SQL_NUMERIC */, "0", "0"},
        {4 /* SQL_INTEGER */, "-35", "-35"},
        {-5 /* SQL_BIGINT */, "9007199254740993", "9007199254740993"},
        {8 /* SQL_DOUBLE */, "0.10000000000000001", "0.1"},
        {8, "12", "12"},
        {8, "-35.5", "-35.5"},
        {6 /* SQL_FLOAT */, "1.0E+2", "100"},
        {7 /* SQL_REAL */, "12.300000190734863", "12.3"},
        {93 /* SQL_TYPE_TIMESTAMP */, "2024-03-05 06:07:08.997", "2024-03-05 06:07:08"},
        {93, "2024-03-05 22:00:00.0000000", "2024-03-05 22:00:00"},
        {93, "2024-03-05", "2024-03-05 00:00:00"},
        {91 /* SQL_TYPE_DATE */, "2024-03-05", "2024-03-05"},
        {92 /* SQL_TYPE_TIME */, "06:07:08.1234567", "06:07:08"},
        {-154 /* SQL Server time(n) */, "23:59:59.0000000", "23:59:59"},
        {12 /* SQL_VARCHAR */, "0012.50 ", "0012.50 "},
        // CHAR(n) comes padded to n from SQL Server, not from the embedded
        // store; VARCHAR keeps the blanks it was given.
        {1 /* SQL_CHAR */, "L1      ", "L1"},
        {1, " L1 ", " L1"},
        {1, "      ", ""},
        {-8 /* SQL_WCHAR */, "한글  ", "한글"},
        {-9, "한글  ", "한글  "},
        {-9 /* SQL_WVARCHAR */, "한글", "한글"},
        {93, "not a date", "not a date"},
        {3, "abc", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(knit::db::odbcDisplayText(c.sqlType, c.text), c.shown) << c.sqlType << " " << c.text.toStdString();
}

// Listens on a free local port, tells it through `listening` and takes one
// connection (null after 10 s without one). The listener closes then, so a
// second attempt is refused instead of waiting.
std::unique_ptr<QTcpSocket> acceptOne(std::promise<quint16>& listening)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    listening.set_value(server.serverPort());
    if (!server.waitForNewConnection(10000))
        return nullptr;
    std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
    socket->setParent(nullptr);
    return socket;
}

// Plays SQL Server for one login: answers the pre-login packet with "no
// encryption", then takes the login packet apart and hangs up. Runs in a
// thread of its own because the driver blocks the test's thread while it
// connects.
class LoginCatcher {
public:
    struct Login {
        int preloginEncryption = -1; // the client's ENCRYPTION option; -1: no pre-login
        bool received = false;
        quint32 tdsVersion = 0;
        QString user;
        QString password;
    };

    LoginCatcher()
    {
        std::promise<quint16> listening;
        m_port = listening.get_future();
        m_thread = std::thread([this, promise = std::move(listening)]() mutable { run(promise); });
    }
    ~LoginCatcher()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    quint16 port() { return m_portValue ? m_portValue : (m_portValue = m_port.get()); }
    Login login()
    {
        m_thread.join();
        return m_login;
    }

private:
    static QByteArray readPacket(QTcpSocket& socket)
    {
        QByteArray data;
        while (data.size() < 8 || data.size() < qFromBigEndian<quint16>(data.constData() + 2)) {
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(10000))
                return {};
            data += socket.readAll();
        }
        return data;
    }

    // The first byte of a pre-login option: a list of (token, offset,
    // length) ended by 0xFF, offsets counted from the payload's start.
    static int preloginOption(const QByteArray& payload, char token)
    {
        for (int i = 0; i + 5 <= payload.size() && payload.at(i) != '\xff'; i += 5) {
            const int offset = qFromBigEndian<quint16>(payload.constData() + i + 1);
            if (payload.at(i) == token && offset < payload.size())
                return static_cast<unsigned char>(payload.at(offset));
        }
        return -1;
    }

    static QString loginText(const QByteArray& body, int offsetField, bool scrambled)
    {
        const int offset = qFromLittleEndian<quint16>(body.constData() + offsetField);
        const int chars = qFromLittleEndian<quint16>(body.constData() + offsetField + 2);
        QByteArray bytes = body.mid(offset, chars * 2);
        if (scrambled) {
            // Passwords travel with each byte's nibbles swapped and XORed with 0xA5.
            for (char& b : bytes) {
                const auto x = static_cast<unsigned char>(b) ^ 0xA5;
                b = static_cast<char>(((x << 4) & 0xF0) | (x >> 4));
            }
        }
        return QString(reinterpret_cast<const QChar*>(bytes.constData()), chars);
    }

    void run(std::promise<quint16>& listening)
    {
        std::unique_ptr<QTcpSocket> socket = acceptOne(listening);
        if (!socket)
            return;
        QByteArray packet = readPacket(*socket);
        if (packet.startsWith('\x12')) {
            m_login.preloginEncryption = preloginOption(packet.mid(8), 0x01);
            // Pre-login answer: VERSION (6 bytes) and ENCRYPTION = not supported.
            const QByteArray payload = QByteArray::fromHex("00000b0006" "0100110001" "ff" "0f0007d00000" "02");
            QByteArray reply = QByteArray::fromHex("04010000" "00000100") + payload;
            qToBigEndian<quint16>(static_cast<quint16>(reply.size()), reply.data() + 2);
            socket->write(reply);
            socket->waitForBytesWritten(10000);
            packet = readPacket(*socket);
        }
        if (!packet.startsWith('\x10') || packet.size() < 8 + 48)
            return;
        const QByteArray body = packet.mid(8);
        m_login.received = true;
        m_login.tdsVersion = qFromLittleEndian<quint32>(body.constData() + 4);
        m_login.user = loginText(body, 40, false);
        m_login.password = loginText(body, 44, true);
        socket->close();
    }

    std::thread m_thread;
    std::future<quint16> m_port;
    quint16 m_portValue = 0;
    Login m_login;
};

TEST(OdbcFreeTds, DriverSendsUserAndPasswordIntact)
{
    ASSERT_EQ(SqlServerStandIn::freeTdsDriverMissing(), QString()); // never skipped, as over the stand-in
    const QString user = QStringLiteral("작업자 1");
    const QString password = QStringLiteral("a;b=c {DRIVER=x 한글");

    LoginCatcher catcher;
    const QString server = QStringLiteral("127.0.0.1,%1").arg(catcher.port());
    EXPECT_THROW(
        {
            try {
                knit::db::openOdbc(
                    knit::db::sqlServerConnectionString(QStringLiteral("FreeTDS"), server, QStringLiteral("KNIT"), user, password));
            } catch (const DbError& e) {
                EXPECT_FALSE(e.message().contains(password)) << e.message().toStdString();
                throw;
            }
        },
        DbError);

    const LoginCatcher::Login login = catcher.login();
    ASSERT_TRUE(login.received);
    EXPECT_EQ(login.tdsVersion, 0x74000004u); // TDS 7.4
    EXPECT_EQ(login.user, user);
    EXPECT_EQ(login.password, password);
}

// FreeTDS asks for encryption wherever the server offers it (pre-login
// ENCRYPT_OFF: the login itself encrypted), or always with mandatory
// (ENCRYPT_ON), whatever a freetds.conf on the PC says; only "not supported"
// would send the password merely scrambled to a server that could encrypt.
// A server that offers none (this one) is still logged in to.
TEST(OdbcFreeTds, DriverAsksForEncryptionWhateverFreetdsConfSays)
{
    ASSERT_EQ(SqlServerStandIn::freeTdsDriverMissing(), QString()); // never skipped, as over the stand-in
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString conf = dir.filePath(QStringLiteral("freetds.conf"));
    {
        QFile file(conf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[global]\n\tencryption = off\n");
    }
    const QByteArray previous = qgetenv("FREETDSCONF");
    qputenv("FREETDSCONF", conf.toLocal8Bit());

    struct Case {
        knit::db::Encryption encryption;
        int preloginEncryption;
        bool loginSent;
    };
    const Case cases[] = {
        {knit::db::Encryption::Optional, 0x00, true},
        {knit::db::Encryption::Mandatory, 0x01, false}, // the server offers none: no login at all
    };
    for (const Case& c : cases) {
        knit::db::OdbcOptions options;
        options.encryption = c.encryption;
        LoginCatcher catcher;
        const QString server = QStringLiteral("127.0.0.1,%1").arg(catcher.port());
        EXPECT_THROW(knit::db::openOdbc(knit::db::sqlServerConnectionString(QStringLiteral("FreeTDS"), server,
                                                                            QStringLiteral("KNIT"), QStringLiteral("sa"),
                                                                            QStringLiteral("pw"), options),
                                        options),
                     DbError); // the catcher hangs up after the login
        const LoginCatcher::Login login = catcher.login();
        EXPECT_EQ(login.preloginEncryption, c.preloginEncryption) << static_cast<int>(c.encryption);
        EXPECT_EQ(login.received, c.loginSent) << static_cast<int>(c.encryption);
    }
    if (previous.isNull())
        qunsetenv("FREETDSCONF");
    else
        qputenv("FREETDSCONF", previous);
}

// Plays a SQL Server whose link dies after the login: it accepts the
// pre-login and login, answers every batch and transaction-manager request
// with "done", but never answers a batch that holds `silentText`, nor the
// driver's cancel that follows, as a server behind a dead network would not.
class SilentServer {
public:
    explicit SilentServer(QByteArray silentText) : m_silent(std::move(silentText))
    {
        std::promise<quint16> listening;
        m_port = listening.get_future().share();
        m_thread = std::thread([this, promise = std::move(listening)]() mutable { run(promise); });
    }
    ~SilentServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    quint16 port() { return m_port.get(); }
    bool heldTheStatement() const { return m_held; }

private:
    static QByteArray packet(char type, const QByteArray& payload)
    {
        QByteArray p = QByteArray(1, type) + QByteArray::fromHex("01000000000100") + payload;
        qToBigEndian<quint16>(static_cast<quint16>(p.size()), p.data() + 2);
        return p;
    }
    static QByteArray done() { return QByteArray::fromHex("fd" "0000" "0000" "0000000000000000"); }

    // The next whole packet, or nothing once the client is gone.
    QByteArray next(QTcpSocket& socket)
    {
        while (m_buffer.size() < 8 || m_buffer.size() < qFromBigEndian<quint16>(m_buffer.constData() + 2)) {
            if (m_stop || socket.state() != QAbstractSocket::ConnectedState)
                return {};
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(200))
                continue;
            m_buffer += socket.readAll();
        }
        const int length = qFromBigEndian<quint16>(m_buffer.constData() + 2);
        const QByteArray p = m_buffer.left(length);
        m_buffer.remove(0, length);
        return p;
    }

    void run(std::promise<quint16>& listening)
    {
        std::unique_ptr<QTcpSocket> socket = acceptOne(listening);
        if (!socket)
            return;
        for (;;) {
            const QByteArray p = next(*socket);
            if (p.isEmpty())
                return;
            QByteArray reply;
            switch (p.at(0)) {
            case 0x12: // pre-login: VERSION and ENCRYPTION = not supported
                reply = packet(0x04, QByteArray::fromHex("00000b0006" "0100110001" "ff" "0f0007d00000" "02"));
                break;
            case 0x10: // login: LOGINACK (SQL, TDS 7.4, "fake" 16.0) and DONE
                reply = packet(0x04, QByteArray::fromHex("ad1200" "01" "74000004" "04" "660061006b006500" "10000000")
                                         + done());
                break;
            case 0x01: { // a batch: UTF-16 text after the headers
                const QByteArray body = p.mid(8);
                const int headers = body.size() >= 4 ? qFromLittleEndian<quint32>(body.constData()) : 0;
                const QByteArray utf16 = body.mid(headers);
                const QString text(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
                if (text.contains(QString::fromLatin1(m_silent))) {
                    m_held = true;
                    continue;
                }
                reply = packet(0x04, done());
                break;
            }
            case 0x06: // cancel: the dead link does not answer it either
                continue;
            default:
                reply = packet(0x04, done());
            }
            socket->write(reply);
            socket->waitForBytesWritten(10000);
        }
    }

    QByteArray m_silent;
    std::thread m_thread;
    std::shared_future<quint16> m_port;
    QByteArray m_buffer;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_held{false};
};

// Work whose answer never comes (a link that dies without closing) ends
// after the statement timeout as a failure, so the caller's error path runs
// (the clock's message, "not saved") instead of the window freezing until
// TCP gives up. Without the limit the driver waits for ever and the test's
// time limit ends it. A commit (a batch of its own on SQL Server) is limited
// the same way, and ends in doubt (db::ChangeInDoubt, a DbError).
TEST(OdbcFreeTds, WorkOnADeadLinkEndsAfterTheStatementTimeout)
{
    ASSERT_EQ(SqlServerStandIn::freeTdsDriverMissing(), QString()); // never skipped, as over the stand-in
    using Work = std::function<bool(DbConnection&, QString*)>;
    struct Case {
        const char* name;
        QByteArray silentText;
        Work work;
    };
    const Case cases[] = {
        {"statement", "WAITFOR",
         [](DbConnection& c, QString* error) {
             ResultSet result;
             return c.query(QStringLiteral(" SELECT GETDATE() WAITFOR "), result, error);
         }},
        {"commit", "COMMIT TRANSACTION",
         [](DbConnection& c, QString* error) {
             return c.begin(error) && c.execute(QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = 1"), error)
                 && c.commit(error);
         }},
    };
    for (const Case& c : cases) {
        SilentServer server(c.silentText);
        knit::db::OdbcOptions options;
        options.statementTimeoutSeconds = 1;
        std::shared_ptr<DbConnection> connection;
        try {
            connection = knit::db::openOdbc(
                knit::db::sqlServerConnectionString(QStringLiteral("FreeTDS"),
                                                    QStringLiteral("127.0.0.1,%1").arg(server.port()), QStringLiteral("KNIT"),
                                                    QStringLiteral("floor"), QStringLiteral("pw"), options),
                options);
        } catch (const DbError& e) {
            FAIL() << "the fake server's login was refused: " << e.message().toStdString();
        }
        QString error;
        bool done = true;
        try {
            done = c.work(*connection, &error);
        } catch (const DbError& e) {
            done = false; // the driver gave the link up: a lost connection
            error = e.message();
        }
        EXPECT_FALSE(done) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_TRUE(server.heldTheStatement()) << c.name;
    }
}

} // namespace
