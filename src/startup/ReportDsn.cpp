#include "ReportDsn.h"

#include "ConnectionHost.h"
#include "SettingsStore.h"
#include "platform/OdbcIni.h"
#include "platform/WindowsRegistry.h"
#include "platform/db/OdbcConnection.h"

#include <QDir>
#include <QFileInfo>

namespace knit {

namespace {

const QString DsnName = QStringLiteral("ZELCONF_VIET");
const QString DsnDescription = QStringLiteral("DSN for ZELCONF Report");
const QString DataSourcesSection = QStringLiteral("ODBC Data Sources");
const QString SqlServerPort = QStringLiteral("1433");

// Driver names as the driver manager registers them.
const QString FreeTdsDriver = QStringLiteral("FreeTDS");
const QString SqliteDriver = QStringLiteral("SQLite3");
const QString WindowsSqlServerDriver = QStringLiteral("SQL Server");

} // namespace

QList<DataSourceValue> windowsReportDataSource(const ReportSource& source, const QString& systemDir)
{
    // An embedded store has no SQL Server to describe, and no SQLite ODBC
    // driver has a known place on Windows: nothing is registered for it.
    if (source.server == ConnectionHost::EmbeddedServer)
        return {};
    const QString dsnKey = QStringLiteral("SOFTWARE\\ODBC\\ODBC.INI\\") + DsnName;
    return {
        {dsnKey, QStringLiteral("Database"), source.database},
        {dsnKey, QStringLiteral("Description"), DsnDescription},
        {dsnKey, QStringLiteral("Driver"), systemDir + QStringLiteral("\\SQLSRV32.DLL")},
        {dsnKey, QStringLiteral("LastUser"), source.userId},
        {dsnKey, QStringLiteral("Server"), source.server},
        {QStringLiteral("SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo"), source.server,
         QStringLiteral("DBMSSOCN,") + source.server + QLatin1Char(',') + SqlServerPort},
        {QStringLiteral("SOFTWARE\\Microsoft\\MSSQLServer\\Client\\TDS"), source.server, QStringLiteral("7.0")},
        {QStringLiteral("SOFTWARE\\ODBC\\ODBC.INI\\") + DataSourcesSection, DsnName, WindowsSqlServerDriver},
    };
}

QList<DataSourceValue> unixOdbcReportDataSource(const ReportSource& source)
{
    if (source.server == ConnectionHost::EmbeddedServer) {
        const QString file = QDir::cleanPath(QDir(source.settingsDir).absoluteFilePath(source.database));
        return {
            {DsnName, QStringLiteral("Database"), file},
            {DsnName, QStringLiteral("Description"), DsnDescription},
            {DsnName, QStringLiteral("Driver"), SqliteDriver},
            {DsnName, QStringLiteral("LastUser"), source.userId},
            {DataSourcesSection, DsnName, SqliteDriver},
        };
    }
    // The server in the form the FreeTDS driver reads, as the terminal's own
    // connection gives it: "host,port" as host and port, "host\instance"
    // without a port so that the instance decides.
    const db::FreeTdsAddress address = db::freeTdsAddress(source.server);
    QList<DataSourceValue> values{
        {DsnName, QStringLiteral("Database"), source.database},
        {DsnName, QStringLiteral("Description"), DsnDescription},
        {DsnName, QStringLiteral("Driver"), FreeTdsDriver},
        {DsnName, QStringLiteral("LastUser"), source.userId},
        {DsnName, QStringLiteral("Server"), address.server},
    };
    // No port: one written by an earlier start must go too.
    values.append({DsnName, QStringLiteral("Port"), address.port.isEmpty() ? QString() : address.port});
    values.append({DataSourcesSection, DsnName, FreeTdsDriver});
    return values;
}

void sbReportDSN()
{
    ReportSource source;
    source.database = fnConfigItem(ConfigItem::Database);
    source.userId = fnConfigItem(ConfigItem::UserId);
    source.server = fnConfigItem(ConfigItem::Server);
    source.settingsDir = QFileInfo(settingsFilePath()).absolutePath();

    // Write results are not examined: a PC where the data source cannot be
    // written (no rights) still runs the terminal; only its reports miss it.
#ifdef Q_OS_WIN
    for (const DataSourceValue& v : windowsReportDataSource(source, fnSystemDir()))
        setLocalMachineString(v.location, v.name, v.data);
#else
    for (const DataSourceValue& v : unixOdbcReportDataSource(source))
        setSystemOdbcIniValue(v.location, v.name, v.data);
#endif
}

} // namespace knit
