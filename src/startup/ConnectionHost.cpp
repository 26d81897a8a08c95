#include "ConnectionHost.h"

#include "platform/db/EmbeddedStore.h"
#include "platform/db/OdbcConnection.h"

#include <QDir>

namespace knit {

namespace {

// Why the server setting can name no server, or "" when it can. A damaged
// settings file decodes to text that no host, instance or port name holds;
// saying so sends IT staff to the file rather than to the ODBC drivers.
QString serverSettingProblem(const QString& server)
{
    if (server.trimmed().isEmpty())
        return QStringLiteral("The server item of the settings file is empty: no database server is named.");
    for (const QChar c : server) {
        const bool allowed = (c.unicode() < 128 && c.isLetterOrNumber())
            || QStringLiteral(".-_\\,:()[] ").contains(c);
        if (!allowed)
            return QStringLiteral("The server item of the settings file cannot be read: \"%1\" is no server name "
                                  "(the settings file may be damaged; write it again).")
                .arg(server);
    }
    return {};
}

} // namespace

ConnectionHost::ConnectionHost(std::shared_ptr<const Clock> clock) : m_clock(std::move(clock)) {}

bool ConnectionHost::OpenConnection()
{
    m_connection.reset();
    if (m_server == EmbeddedServer) {
        const QString path = QDir(m_baseDir.isEmpty() ? QDir::currentPath() : m_baseDir).absoluteFilePath(m_database);
        m_connection = db::openEmbeddedStore(path, m_clock);
        return true;
    }
    if (const QString problem = serverSettingProblem(m_server); !problem.isEmpty())
        throw db::DbError(problem);
    const QString driver = db::chooseSqlServerDriver(db::installedOdbcDrivers());
    if (driver.isEmpty())
        throw db::DbError(QStringLiteral("No SQL Server ODBC driver is installed (tried: %1).")
                              .arg(db::sqlServerDriverPreference().join(QStringLiteral(", "))));
    m_connection = db::openOdbc(
        db::sqlServerConnectionString(driver, m_server, m_database, m_userId, m_password, m_odbcOptions), m_odbcOptions);
    return true;
}

} // namespace knit
