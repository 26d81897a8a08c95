#pragma once

#include "platform/Clock.h"
#include "platform/db/DbConnection.h"
#include "platform/db/OdbcConnection.h"

#include <QString>
#include <memory>

namespace knit {

// Opens and holds the one shared database connection of the process.
//
// The server setting selects the backend: "(embedded)" means the database
// setting names the embedded store's file (relative to baseDir, the settings
// file's folder); any other server is SQL Server, reached over ODBC with the
// first installed driver of a fixed preference list.
class ConnectionHost {
public:
    static inline const QString EmbeddedServer = QStringLiteral("(embedded)");

    explicit ConnectionHost(std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

    void setServer(const QString& v) { m_server = v; }
    void setUserID(const QString& v) { m_userId = v; }
    void setPassword(const QString& v) { m_password = v; }
    void setDatabase(const QString& v) { m_database = v; }
    void setBaseDir(const QString& v) { m_baseDir = v; }
    // How SQL Server is reached (knitfloor.ini's [database]): the time limit
    // of statements and transactions, the link's encryption.
    void setOdbcOptions(const db::OdbcOptions& options) { m_odbcOptions = options; }
    const QString& server() const { return m_server; }
    const QString& database() const { return m_database; }

    // Opens the connection. A connection that cannot be made throws
    // db::DbError with the reason (an empty or unreadable server setting is
    // named as such); otherwise it returns true.
    bool OpenConnection();
    // The open connection, or null before OpenConnection succeeded.
    std::shared_ptr<db::DbConnection> Connection() const { return m_connection; }

private:
    std::shared_ptr<const Clock> m_clock;
    QString m_server, m_userId, m_password, m_database, m_baseDir;
    db::OdbcOptions m_odbcOptions;
    std::shared_ptr<db::DbConnection> m_connection;
};

} // namespace knit
