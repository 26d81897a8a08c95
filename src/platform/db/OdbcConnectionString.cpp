#include "OdbcConnectionString.h"

#include "DbConnection.h"
#include "OdbcText.h"

#include <QRegularExpression>

namespace knit::db {

namespace {

const QString FreeTdsDriver = QStringLiteral("FreeTDS");
const QString Driver18 = QStringLiteral("ODBC Driver 18 for SQL Server");
const QString Driver17 = QStringLiteral("ODBC Driver 17 for SQL Server");
const QString LegacyDriver = QStringLiteral("SQL Server");
// TDS 7.4 is what SQL Server 2012 and later speak; older servers answer
// with their own version and the driver follows.
const QString FreeTdsProtocol = QStringLiteral("7.4");
const QString SqlServerPort = QStringLiteral("1433");

// FreeTDS up to 1.3 ends a braced value at the first "};" and does not read
// "}}" as '}', so a value holding '}' could end early and the rest would be
// taken as further attributes. Such a value is refused for that driver.
void checkFreeTdsValue(const QString& value, const QString& what)
{
    if (value.contains(QLatin1Char('}')))
        throw DbError(QStringLiteral("The %1 contains '}', which the FreeTDS driver cannot take in a connection "
                                     "string. Use a SQL Server ODBC driver or change the %1.")
                          .arg(what));
}

} // namespace

QStringList sqlServerDriverPreference()
{
    return {Driver18, Driver17, FreeTdsDriver, LegacyDriver};
}

bool isSqlServerDriver(const QString& driver)
{
    return sqlServerDriverPreference().contains(driver, Qt::CaseInsensitive);
}

bool isMicrosoftDriver(const QString& driver)
{
    return isSqlServerDriver(driver) && driver.compare(FreeTdsDriver, Qt::CaseInsensitive) != 0;
}

TransactionControl transactionControlFor(const QString& driver, TransactionControl asked)
{
    if (asked != TransactionControl::AsDocumented)
        return asked;
    return driver.compare(FreeTdsDriver, Qt::CaseInsensitive) == 0 ? TransactionControl::BatchText
                                                                   : TransactionControl::DriverCalls;
}

QString chooseSqlServerDriver(const QStringList& installed)
{
    for (const QString& d : sqlServerDriverPreference())
        if (installed.contains(d))
            return d;
    return {};
}

FreeTdsAddress freeTdsAddress(const QString& serverSetting)
{
    static const QRegularExpression hostAndPort(QStringLiteral(R"(^(.*\S)\s*,\s*(\d+)\s*$)"));
    const QRegularExpressionMatch m = hostAndPort.match(serverSetting);
    if (m.hasMatch())
        return {m.captured(1), m.captured(2)};
    if (serverSetting.contains(QLatin1Char('\\')))
        return {serverSetting, {}};
    return {serverSetting, SqlServerPort};
}

namespace {

// The encryption level as each driver names it ("" : the driver has none).
// FreeTDS's "Encryption": "request" encrypts the login wherever the server
// can, so that the password never travels merely scrambled to such a server,
// and a server that offers none (an old one, the tests' stand-in) is still
// reached; "strict" is FreeTDS 1.5's, and 1.3 refuses to connect rather than
// run with less than was asked for. The Microsoft drivers' "Encrypt": Driver
// 18 encrypts and checks the certificate unless told otherwise, which an
// on-premises server with a self-signed certificate fails, so Optional is
// given to connect as the older drivers did; Driver 17 knows only yes and
// no, and nothing as strict as Driver 18's.
struct EncryptionNames {
    QString freeTds, driver18, driver17;
};

EncryptionNames encryptionNames(Encryption e)
{
    switch (e) {
    case Encryption::Mandatory:
        return {QStringLiteral("require"), QStringLiteral("Mandatory"), QStringLiteral("Yes")};
    case Encryption::Strict:
        return {QStringLiteral("strict"), QStringLiteral("Strict"), QString()};
    case Encryption::Optional:
        break;
    }
    return {QStringLiteral("request"), QStringLiteral("Optional"), QStringLiteral("No")};
}

QString microsoftEncrypt(const QString& driver, Encryption e)
{
    const EncryptionNames names = encryptionNames(e);
    const QString name = driver == Driver18 ? names.driver18 : names.driver17;
    if (name.isEmpty())
        throw DbError(QStringLiteral("encrypt=strict in knitfloor.ini needs \"%1\"; \"%2\" cannot encrypt so. "
                                     "Install \"%1\" or set encrypt=mandatory.")
                          .arg(Driver18, driver));
    return name;
}

} // namespace

QString sqlServerConnectionString(const QString& driver, const QString& server, const QString& database,
                                  const QString& user, const QString& password, const OdbcOptions& options)
{
    // DRIVER comes first: the driver manager goes by whichever of DRIVER and
    // DSN it meets first.
    QStringList parts{QStringLiteral("DRIVER=") + odbcBraced(driver)};
    if (driver == FreeTdsDriver) {
        checkFreeTdsValue(server, QStringLiteral("server name"));
        checkFreeTdsValue(database, QStringLiteral("database name"));
        checkFreeTdsValue(user, QStringLiteral("user ID"));
        checkFreeTdsValue(password, QStringLiteral("password"));
        const FreeTdsAddress address = freeTdsAddress(server);
        parts << QStringLiteral("SERVER=") + odbcBraced(address.server);
        if (!address.port.isEmpty())
            parts << QStringLiteral("Port=") + odbcBraced(address.port);
        parts << QStringLiteral("TDS_Version=") + odbcBraced(FreeTdsProtocol)
              << QStringLiteral("ClientCharset=") + odbcBraced(QStringLiteral("UTF-8"))
              << QStringLiteral("Encryption=") + odbcBraced(encryptionNames(options.encryption).freeTds);
        // FreeTDS takes SQL_ATTR_CONNECTION_TIMEOUT for the login alone; its
        // "Timeout" limits every request, begin, commit and rollback included,
        // so a commit on a link gone silent fails within the limit. (It reads
        // no value for "no limit", so none is given then.)
        if (options.statementTimeoutSeconds > 0)
            parts << QStringLiteral("Timeout=") + odbcBraced(QString::number(options.statementTimeoutSeconds));
    } else {
        parts << QStringLiteral("SERVER=") + odbcBraced(server);
        if (driver == Driver18 || driver == Driver17)
            parts << QStringLiteral("Encrypt=") + odbcBraced(microsoftEncrypt(driver, options.encryption))
                  << QStringLiteral("TrustServerCertificate=")
                         + odbcBraced(options.trustServerCertificate ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    parts << QStringLiteral("DATABASE=") + odbcBraced(database) << QStringLiteral("UID=") + odbcBraced(user)
          << QStringLiteral("PWD=") + odbcBraced(password);
    // Every attribute ends in ';': FreeTDS up to 1.3 keeps the closing brace
    // of a last attribute that has none.
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

} // namespace knit::db
