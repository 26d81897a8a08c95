#include "ConnectionHost.h"

#include "platform/db/EmbeddedStore.h"
#include "platform/db/OdbcConnection.h"

#include <QDir>

namespace knit {

ConnectionHost::ConnectionHost(std::shared_ptr<const Clock> clock) : m_clock(std::move(clock)) {}

bool ConnectionHost::OpenConnection()
{
    m_connection.reset();
    if (m_server == EmbeddedServer) {
        const QString path = QDir(m_baseDir.isEmpty() ? QDir::currentPath() : m_baseDir).absoluteFilePath(m_database);
        m_connection = db::openEmbeddedStore(path, m_clock);
        return true;
    }
    const QString driver = db::chooseSqlServerDriver(db::installedOdbcDrivers());
    if (driver.isEmpty())
        throw db::DbError(QStringLiteral("No SQL Server ODBC driver is installed (tried: %1).")
                              .arg(db::sqlServerDriverPreference().join(QStringLiteral(", "))));
    db::OdbcOptions options;
    options.statementTimeoutSeconds = m_statementTimeoutSeconds;
    m_connection = db::openOdbc(db::sqlServerConnectionString(driver, m_server, m_database, m_userId, m_password), options);
    return true;
}

} // namespace knit
