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

// Opens an ODBC connection (Unicode end to end). Throws DbError with the
// driver's message when no connection can be made.
std::shared_ptr<DbConnection> openOdbc(const QString& connectionString);

} // namespace knit::db
