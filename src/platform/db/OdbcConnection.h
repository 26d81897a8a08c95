#pragma once

#include "DbConnection.h"
#include "OdbcOptions.h"

#include <memory>

namespace knit::db {

// The SQL Server drivers we can use, most preferred first.
QStringList sqlServerDriverPreference();
// The ODBC drivers registered with the driver manager.
QStringList installedOdbcDrivers();
// The first driver of the preference list that is installed, or "" for none.
QString chooseSqlServerDriver(const QStringList& installed);
// Whether the driver reaches SQL Server (one of sqlServerDriverPreference()).
bool isSqlServerDriver(const QString& driver);
// A connection string for SQL Server; values are braced so that ';' or '}'
// inside a password cannot add attributes. The options' encryption and
// certificate trust go in as each driver names them, and for FreeTDS the
// statement timeout too (it limits begin, commit and rollback only so).
// Throws DbError for a value the driver cannot take.
QString sqlServerConnectionString(const QString& driver, const QString& server, const QString& database,
                                  const QString& user, const QString& password, const OdbcOptions& options = {});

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
