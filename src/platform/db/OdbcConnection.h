#pragma once

#include "DbConnection.h"
#include "OdbcConnectionString.h"
#include "OdbcOptions.h"

#include <memory>

namespace knit::db {

// The ODBC drivers registered with the driver manager.
QStringList installedOdbcDrivers();

// Opens an ODBC connection (Unicode end to end). Throws DbError with the
// driver's message when no connection can be made. Every request runs with
// the options' time limit; a request whose answer does not come within it is
// a lost answer (see DbConnection): the connection is opened afresh before
// its next statement.
std::shared_ptr<DbConnection> openOdbc(const QString& connectionString, OdbcOptions options = {});

} // namespace knit::db
