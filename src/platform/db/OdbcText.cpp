#include "OdbcText.h"

#include "ValueText.h"

#include <QRegularExpression>

#include <charconv>

// Last, so that the macros of windows.h reach no other header.
#include "OdbcApi.h"

namespace knit::db {

namespace {

// Fallback for SQL Server's own types that ODBC does not name.
constexpr int SqlServerTime = -154; // time(n)

// "12.500" -> "12.5", "12.00" -> "12", ".5" -> "0.5", "-.50" -> "-0.5".
QString exactNumberText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?)(\d*)(?:\.(\d*))?\s*$)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return text;
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const bool negative = m.captured(1) == QLatin1String("-") && !(whole == QLatin1String("0") && fraction.isEmpty());
    return (negative ? QStringLiteral("-") : QString()) + whole
        + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
}

// A float or real as the shortest digits that read back to the same value.
// A real holds single precision: its text may carry the digits of the double
// it was widened to ("12.300000190734863"), so it is narrowed first.
QString approximateNumberText(const QString& text, bool singlePrecision)
{
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return text;
    if (singlePrecision) {
        char buffer[64];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
        std::from_chars(buffer, written.ptr, value);
    }
    return realDisplayText(value);
}

// SQL Server sends CHAR(n) filled up to n with blanks; the embedded store
// keeps a value as it was written. Without the pad a lot "L1" compares equal
// to the same lot from the store.
QString unpadded(const QString& text)
{
    qsizetype length = text.size();
    while (length > 0 && text.at(length - 1) == QLatin1Char(' '))
        --length;
    return text.left(length);
}

QString timeText(const QString& text)
{
    static const QRegularExpression time(QStringLiteral(R"(^\s*(\d{2}):(\d{2})(?::(\d{2})(?:\.\d*)?)?\s*$)"));
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch())
        return text;
    const QString seconds = m.capturedLength(3) ? m.captured(3) : QStringLiteral("00");
    return m.captured(1) + QLatin1Char(':') + m.captured(2) + QLatin1Char(':') + seconds;
}

} // namespace

QString odbcDisplayText(int sqlType, const QString& text)
{
    switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        return exactNumberText(text);
    case SQL_REAL:
        return approximateNumberText(text, true);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return approximateNumberText(text, false);
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: {
        const QString dateTime = dateTimeStyle120(text);
        return dateTime.isNull() ? text : dateTime;
    }
    case SQL_TYPE_DATE:
    case SQL_DATE: {
        const QString dateTime = dateTimeStyle120(text);
        return dateTime.isNull() ? text : dateTime.left(10);
    }
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case SqlServerTime:
        return timeText(text);
    case SQL_CHAR:
    case SQL_WCHAR:
        return unpadded(text);
    default:
        return text;
    }
}

QString odbcBraced(const QString& value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + doubled + QLatin1Char('}');
}

QList<QPair<QString, QString>> parseOdbcAttributes(const QString& s)
{
    QList<QPair<QString, QString>> attributes;
    const qsizetype n = s.size();
    qsizetype pos = 0;
    while (pos < n) {
        while (pos < n && (s.at(pos) == QLatin1Char(';') || s.at(pos).isSpace()))
            ++pos;
        const qsizetype equals = s.indexOf(QLatin1Char('='), pos);
        if (pos >= n || equals < 0)
            break;
        const QString key = s.mid(pos, equals - pos).trimmed();
        pos = equals + 1;
        while (pos < n && s.at(pos) == QLatin1Char(' '))
            ++pos;
        QString value;
        if (pos < n && s.at(pos) == QLatin1Char('{')) {
            ++pos;
            while (pos < n) {
                const QChar c = s.at(pos);
                if (c == QLatin1Char('}')) {
                    if (pos + 1 < n && s.at(pos + 1) == QLatin1Char('}')) {
                        value += c;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += c;
                ++pos;
            }
            const qsizetype semicolon = s.indexOf(QLatin1Char(';'), pos);
            pos = semicolon < 0 ? n : semicolon + 1;
        } else {
            const qsizetype semicolon = s.indexOf(QLatin1Char(';'), pos);
            const qsizetype end = semicolon < 0 ? n : semicolon;
            value = s.mid(pos, end - pos).trimmed();
            pos = end + 1;
        }
        attributes.append({key, value});
    }
    return attributes;
}

} // namespace knit::db
