/*
 * Turns the captions of LBLDATE and LBLDN into the shift the list should show, either the current
 * shift or the one before it. The date steps back one day only when ShiftRule says the previous
 * shift began on the day before.
 */
#include "ListedShift.h"

#include "terminal/ShiftRule.h"

#include <QDate>

#include <stdexcept>

namespace knit {

namespace {

const QString DateFormat = QStringLiteral("yyyy/MM/dd");

QString dayBefore(const QString& lblDate)
{
    const QDate date = QDate::fromString(lblDate, DateFormat);
    if (!date.isValid())
        throw std::invalid_argument(
            QStringLiteral("Working date \"%1\" is not a date.").arg(lblDate).toStdString());
    // addDays carries across month and year ends; the result keeps the "yyyy/MM/dd" format of the
    // input.
    return date.addDays(-1).toString(DateFormat);
}

} // namespace

ListedShift currentListedShift(const QString& lblDate, const QString& lblDn)
{
    return {lblDate.trimmed(), QString(dayGubunForLabel(lblDn))};
}

ListedShift previousListedShift(const QString& lblDate, const QString& lblDn)
{
    const QString date = lblDate.trimmed();
    const QChar code = dayGubunForLabel(lblDn);
    // The date is parsed only when the day before is needed, so a malformed LBLDATE throws only
    // for a Day shift's predecessor.
    return {previousShiftOnDayBefore(code) ? dayBefore(date) : date, QString(previousShiftCode(code))};
}

} // namespace knit
