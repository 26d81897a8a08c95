#include "OdbcConnection.h"

namespace knit::db {

QStringList sqlServerDriverPreference()
{
    return {QStringLiteral("ODBC Driver 18 for SQL Server"), QStringLiteral("ODBC Driver 17 for SQL Server"),
            QStringLiteral("FreeTDS"), QStringLiteral("SQL Server")};
}

QStringList installedOdbcDrivers() { return {}; }

QString chooseSqlServerDriver(const QStringList& installed)
{
    for (const QString& d : sqlServerDriverPreference())
        if (installed.contains(d))
            return d;
    return {};
}

QString sqlServerConnectionString(const QString&, const QString&, const QString&, const QString&, const QString&)
{
    return {};
}

std::shared_ptr<DbConnection> openOdbc(const QString&)
{
    throw DbError(QStringLiteral("ODBC is not available yet."));
}

} // namespace knit::db
