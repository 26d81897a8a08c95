// The report data source "ZELCONF_VIET": the values for each platform, and
// the real odbc.ini that unixODBC's installer library writes.
#include "startup/ReportDsn.h"
#include "startup/SettingsStore.h"
#include "startup/SettingsWriter.h"
#include "support/SystemDirScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace knit;

using IniFile = QMap<QString, QMap<QString, QString>>;

// Readable failure output for ini contents.
void PrintTo(const IniFile& ini, std::ostream* os)
{
    // When an EXPECT_EQ on two IniFile values fails, this prints each section as a "[name]" header
    // followed by its "name = value" lines, in QMap's sorted key order, so the two files can be
    // compared by eye.
    for (auto s = ini.cbegin(); s != ini.cend(); ++s) {
        *os << "\n[" << s.key().toStdString() << "]";
        for (auto v = s.value().cbegin(); v != s.value().cend(); ++v)
            *os << "\n" << v.key().toStdString() << " = " << v.value().toStdString();
    }
}

namespace {

// Reads an ini file as sections of name = value (blanks around "=" ignored).
IniFile readIni(const QString& path)
{
    // If the file cannot be opened, for example because a test removed it, the result is an empty
    // map, which then simply fails to equal any expected contents.
    IniFile ini;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return ini;
    QString section;
    // The whole file is read and split on '\n'; Text mode turns CRLF into '\n', and trimmed()
    // later drops any leftover blanks.
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Blank lines and lines starting with ';' or '#' are treated as comments, so they never
        // count as entries.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // "[ZELCONF_VIET]" becomes the section name "ZELCONF_VIET".
            section = line.mid(1, line.size() - 2);
            // operator[] inserts the section even if no entries follow, so a header with nothing
            // under it still shows up in the comparison.
            ini[section];
            continue;
        }
        // A line without '=' gives eq = -1; left(-1) then returns the whole line, which is stored
        // as a key with an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Entries before any header go under the section "", and a repeated key keeps its last
        // value; for example "Port = 1433" becomes key "Port" with value "1433".
        ini[section][line.left(eq).trimmed()] = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    }
    return ini;
}

// unixODBC reads ODBCSYSINI once per process and keeps it, so one folder
// serves every test of this program; each test starts it over with an empty
// odbc.ini (as the driver manager's package installs it) and no user file.
QString odbcDir()
{
    // The static directory lives until the program exits, so every test in this program shares the
    // same folder.
    static QTemporaryDir dir;
    // The lambda runs only once, on the first call, and sets both variables. The first call has to
    // come before unixODBC reads them; SetUp ensures this because systemIni() and userIni() call
    // odbcDir() before any test body runs sbReportDSN().
    static const bool pointed = [] {
        qputenv("ODBCSYSINI", dir.path().toLocal8Bit());
        // The user file is pointed into the same folder so that tests can check it is never
        // created.
        qputenv("ODBCINI", QDir(dir.path()).filePath(QStringLiteral("user-odbc.ini")).toLocal8Bit());
        return true;
    }();
    // pointed exists only to force the lambda to run once.
    Q_UNUSED(pointed);
    return dir.path();
}

// A settings file in a temporary system directory, and unixODBC's files.
class ReportDsnFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The folder is shared between tests, so the previous test's user file is deleted and the
        // system odbc.ini is truncated to empty here.
        QFile::remove(userIni());
        QFile ini(systemIni());
        // The empty system file has to exist: UnwritableConfigurationIsPassedOver shows that
        // without it the installer library writes nothing.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    static QString systemIni() { return QDir(odbcDir()).filePath(QStringLiteral("odbc.ini")); }
    static QString userIni() { return QDir(odbcDir()).filePath(QStringLiteral("user-odbc.ini")); }

    void writeSettings(const QString& server, const QString& database = QStringLiteral("MILLDB"))
    {
        SettingsRecord r;
        r.server = server;
        r.userId = QStringLiteral("floor");
        r.password = QStringLiteral("S3cret-pw");
        r.database = database;
        QString error;
        // The ASSERT returns only from this helper; the test goes on unless it checks for fatal
        // failures itself.
        ASSERT_TRUE(writeSettingsFile(settingsFilePath(), r, &error)) << error.toStdString();
    }

    QTemporaryDir m_dir;
    // m_dir must be declared before m_systemDir, because members are built in declaration order
    // and this initializer reads m_dir.path().
    SystemDirScope m_systemDir{m_dir.path()};
};

IniFile expectedFreeTds(const QString& server, const QString& port = QStringLiteral("1433"))
{
    IniFile ini;
    ini[QStringLiteral("ZELCONF_VIET")] = {
        {QStringLiteral("Database"), QStringLiteral("MILLDB")},
        {QStringLiteral("Description"), QStringLiteral("DSN for ZELCONF Report")},
        {QStringLiteral("Driver"), QStringLiteral("FreeTDS")},
        {QStringLiteral("LastUser"), QStringLiteral("floor")},
        {QStringLiteral("Server"), server},
    };
    // An empty port leaves out the Port key, which is the form expected for a named instance given
    // without a port.
    if (!port.isEmpty())
        ini[QStringLiteral("ZELCONF_VIET")][QStringLiteral("Port")] = port;
    // This section maps the data source name to its driver name.
    ini[QStringLiteral("ODBC Data Sources")] = {{QStringLiteral("ZELCONF_VIET"), QStringLiteral("FreeTDS")}};
    return ini;
}

} // namespace

TEST(ReportDataSource, WindowsRegistryValues)
{
    const ReportSource source{QStringLiteral("MILL\\SQL01"), QStringLiteral("floor"), QStringLiteral("MILLDB"), {}};
    const QList<DataSourceValue> expected = {
        {"SOFTWARE\\ODBC\\ODBC.INI\\ZELCONF_VIET", "Database", "MILLDB"},
        {"SOFTWARE\\ODBC\\ODBC.INI\\ZELCONF_VIET", "Description", "DSN for ZELCONF Report"},
        {"SOFTWARE\\ODBC\\ODBC.INI\\ZELCONF_VIET", "Driver", "C:\\Windows\\system32\\SQLSRV32.DLL"},
        {"SOFTWARE\\ODBC\\ODBC.INI\\ZELCONF_VIET", "LastUser", "floor"},
        {"SOFTWARE\\ODBC\\ODBC.INI\\ZELCONF_VIET", "Server", "MILL\\SQL01"},
        {"SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo", "MILL\\SQL01", "DBMSSOCN,MILL\\SQL01,1433"},
        {"SOFTWARE\\Microsoft\\MSSQLServer\\Client\\TDS", "MILL\\SQL01", "7.0"},
        {"SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources", "ZELCONF_VIET", "SQL Server"},
    };
    // The driver value is the system directory argument with "\SQLSRV32.DLL" added. The ConnectTo
    // entry pairs DBMSSOCN with the server and port 1433, and the instance form "MILL\SQL01" is
    // kept as given.
    EXPECT_EQ(windowsReportDataSource(source, QStringLiteral("C:\\Windows\\system32")), expected);

    const ReportSource embedded{QStringLiteral("(embedded)"), {}, QStringLiteral("demo.db"), QStringLiteral("C:/x")};
    // An embedded source produces no registry values at all.
    EXPECT_TRUE(windowsReportDataSource(embedded, QStringLiteral("C:\\Windows\\system32")).isEmpty());
}

TEST_F(ReportDsnFolder, WritesTheFreeTdsDataSourceWithoutPassword)
{
    writeSettings(QStringLiteral("mill-sql01"));
    sbReportDSN();

    EXPECT_EQ(readIni(systemIni()), expectedFreeTds(QStringLiteral("mill-sql01")));
    QFile f(systemIni());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are searched as well, so the password cannot show up anywhere in the file, not
    // just under a known key.
    EXPECT_FALSE(f.readAll().contains("S3cret-pw"));
    // The system data source only: the user's file is left alone.
    EXPECT_FALSE(QFile::exists(userIni()));
}

TEST_F(ReportDsnFolder, ChangedServerRewritesTheDataSource)
{
    writeSettings(QStringLiteral("mill-sql01"));
    sbReportDSN();
    writeSettings(QStringLiteral("mill-sql02"));
    // The second run replaces the Server value rather than adding a second data source.
    sbReportDSN();
    EXPECT_EQ(readIni(systemIni()), expectedFreeTds(QStringLiteral("mill-sql02")));
}

// Every form of the server setting that the terminal's own connection takes
// is described so that FreeTDS reaches the same server: a named port as the
// port, a named instance without a port (a port would override it, and one
// left from an earlier start is removed).
TEST_F(ReportDsnFolder, EveryServerFormReachesTheSameServer)
{
    struct Case { const char* server; const char* dsnServer; const char* port; };
    const Case cases[] = {
        {"mill-sql01", "mill-sql01", "1433"},
        {"mill-sql01,14330", "mill-sql01", "14330"},
        {"10.0.0.5 , 1500", "10.0.0.5", "1500"},
        {"mill-sql01\\FLOOR", "mill-sql01\\FLOOR", ""},
        {"mill-sql01\\FLOOR,1600", "mill-sql01\\FLOOR", "1600"},
        {"mill-sql01", "mill-sql01", "1433"},
    };
    for (const Case& c : cases) {
        writeSettings(QString::fromUtf8(c.server));
        sbReportDSN();
        // Streaming c.server names the failing case in the output.
        EXPECT_EQ(readIni(systemIni()), expectedFreeTds(QString::fromUtf8(c.dsnServer), QString::fromUtf8(c.port)))
            << c.server;
    }
}

TEST_F(ReportDsnFolder, OtherEntriesStayAsTheyWere)
{
    QFile f(systemIni());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts with another data source and a stale ZELCONF_VIET section that holds an
    // extra key and an old server.
    f.write("[ODBC Data Sources]\nOTHER = SQLite3\n\n[OTHER]\nDriver = SQLite3\nDatabase = /srv/other.db\n\n"
            "[ZELCONF_VIET]\nTDS_Version = 7.4\nServer = old-host\n");
    f.close();

    writeSettings(QStringLiteral("mill-sql01"));
    sbReportDSN();

    IniFile expected = expectedFreeTds(QStringLiteral("mill-sql01"));
    expected[QStringLiteral("ODBC Data Sources")][QStringLiteral("OTHER")] = QStringLiteral("SQLite3");
    expected[QStringLiteral("OTHER")] = {{QStringLiteral("Driver"), QStringLiteral("SQLite3")},
                                         {QStringLiteral("Database"), QStringLiteral("/srv/other.db")}};
    // TDS_Version, which the writer does not set, survives, while Server is replaced by
    // mill-sql01.
    expected[QStringLiteral("ZELCONF_VIET")][QStringLiteral("TDS_Version")] = QStringLiteral("7.4");
    EXPECT_EQ(readIni(systemIni()), expected);
}

TEST_F(ReportDsnFolder, EmbeddedStoreIsDescribedWithTheSqliteDriver)
{
    writeSettings(QStringLiteral("(embedded)"), QStringLiteral("demo.db"));
    sbReportDSN();

    IniFile expected;
    // The relative database "demo.db" is resolved against the temporary system directory, and the
    // embedded source gets no Server or Port keys.
    expected[QStringLiteral("ZELCONF_VIET")] = {
        {QStringLiteral("Database"), QDir(m_dir.path()).absoluteFilePath(QStringLiteral("demo.db"))},
        {QStringLiteral("Description"), QStringLiteral("DSN for ZELCONF Report")},
        {QStringLiteral("Driver"), QStringLiteral("SQLite3")},
        {QStringLiteral("LastUser"), QStringLiteral("floor")},
    };
    expected[QStringLiteral("ODBC Data Sources")] = {{QStringLiteral("ZELCONF_VIET"), QStringLiteral("SQLite3")}};
    EXPECT_EQ(readIni(systemIni()), expected);
}

TEST_F(ReportDsnFolder, UnwritableConfigurationIsPassedOver)
{
    writeSettings(QStringLiteral("mill-sql01"));
    // Without its odbc.ini the installer library cannot write: no error reaches start-up.
    ASSERT_TRUE(QFile::remove(systemIni()));
    // Passing over means the call does not throw even though nothing could be written.
    EXPECT_NO_THROW(sbReportDSN());
}

TEST_F(ReportDsnFolder, UnreadableSettingsFileIsAnError)
{
    // No writeSettings call comes first, so there is no settings file; SettingsError is thrown,
    // and odbc.ini keeps the zero size that SetUp truncated it to.
    EXPECT_THROW(sbReportDSN(), SettingsError);
    EXPECT_EQ(QFileInfo(systemIni()).size(), 0);
}
