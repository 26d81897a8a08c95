#include "ValueText.h"

#include <QDate>
#include <QTime>

#include <charconv>
#include <cmath>

namespace knit::db {

namespace {

QString charsText(double value, std::chars_format format)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

} // namespace

QString realDisplayText(double value)
{
    if (value == 0.0 || std::isnan(value))
        return QStringLiteral("0"); // also turns -0 into 0
    const double magnitude = std::fabs(value);
    // Plain digits between a millionth and a thousand billion; outside that
    // range the fixed form would be a long run of zeros, so use the exponent.
    if (magnitude >= 1e-6 && magnitude < 1e15)
        return charsText(value, std::chars_format::fixed);
    return charsText(value, std::chars_format::scientific);
}

QString dateTimeStyle120(const QString& text)
{
    QString t = text.trimmed();
    if (t.size() < 10)
        return {};
    t.replace(QLatin1Char('/'), QLatin1Char('-'));
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (t.size() > 10) {
        if (t.at(10) != QLatin1Char(' '))
            return {};
        QString rest = t.mid(11);
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            rest.truncate(dot); // style 120 has no fraction of a second
        time = QTime::fromString(rest, rest.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            return {};
    }
    // Date and time are written apart: a local QDateTime would move times
    // that fall into a daylight-saving gap.
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace knit::db
