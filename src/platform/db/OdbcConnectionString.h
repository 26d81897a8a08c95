#pragma once

#include "OdbcOptions.h"

#include <QString>
#include <QStringList>

namespace knit::db {

// What the program tells an ODBC driver to reach SQL Server: which driver,
// the connection string in each driver's own words, and how that driver is
// given a change's transaction. Plain functions of texts, no driver needed.

// The SQL Server drivers we can use, most preferred first.
QStringList sqlServerDriverPreference();
// The first driver of the preference list that is installed, or "" for none.
QString chooseSqlServerDriver(const QStringList& installed);
// Whether the driver reaches SQL Server (one of sqlServerDriverPreference()).
bool isSqlServerDriver(const QString& driver);
// Whether the driver is one of Microsoft's ("ODBC Driver 18 for SQL Server",
// "ODBC Driver 17 for SQL Server", "SQL Server").
bool isMicrosoftDriver(const QString& driver);

// The transaction control a connection through the driver uses: what the
// options ask for, or with AsDocumented what the driver's maker documents.
// Microsoft documents for its drivers the driver's own calls (autocommit, or
// manual-commit mode with SQLEndTran) and warns that transaction statements
// sent as text leave the driver's state undetermined; FreeTDS keeps no state
// of its own about a transaction begun by text (read from its source), so
// there the cheaper batch text is used.
TransactionControl transactionControlFor(const QString& driver, TransactionControl asked);

// A connection string for SQL Server; values are braced so that ';' or '}'
// inside a password cannot add attributes. The options' encryption and
// certificate trust go in as each driver names them, and for FreeTDS the
// statement timeout too (see sqlServerConnectionString's comment in the
// source). Throws DbError for a value the driver cannot take.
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

} // namespace knit::db
