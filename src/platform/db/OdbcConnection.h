#pragma once

#include "DbConnection.h"

#include <memory>

namespace knit::db {

// The SQL Server drivers we can use, most preferred first.
QStringList sqlServerDriverPreference();
// The ODBC drivers registered with the driver manager.
QStringList installedOdbcDrivers();
// The first driver of the preference list that is installed, or "" for none.
QString chooseSqlServerDriver(const QStringList& installed);
// A connection string for SQL Server; values are braced so that ';' or '}'
// inside a password cannot add attributes.
QString sqlServerConnectionString(const QString& driver, const QString& server, const QString& database,
                                  const QString& user, const QString& password);

struct OdbcOptions {
    // Seconds a statement may run before the driver gives up on it (0: no
    // limit). Statements run on the window thread: without a limit, a link
    // that dies without closing would freeze the screen until TCP gives up.
    int statementTimeoutSeconds = 30;
};

// How the FreeTDS driver is told where a SQL Server is, from the server
// setting as SQL Server clients write it: "host" is the host on the standard
// port 1433; "host,port" names the port; "host\instance" keeps the instance
// in the server text and names no port, so that the driver asks the server's
// browser service for it (a fixed port would override the instance).
struct FreeTdsAddress {
    QString server;
    QString port; // empty: none is named
};
FreeTdsAddress freeTdsAddress(const QString& serverSetting);

// Opens an ODBC connection (Unicode end to end). Throws DbError with the
// driver's message when no connection can be made. Every statement runs
// with the options' timeout; one that times out fails like a rejected one.
std::shared_ptr<DbConnection> openOdbc(const QString& connectionString, OdbcOptions options = {});

} // namespace knit::db
