/*
 * Maps a server time to one of three eight-hour shifts and converts between shifts, their
 * one-letter codes and their labels. The Evening shift, from 22:00 to 06:00, belongs to the date
 * it starts on, so hours 0 to 5 fall on the previous working date. shiftStart gives the start time
 * of a shift. previousShift steps back one shift with previousShiftCode and
 * previousShiftOnDayBefore. The label and code conversions fall back to 'V' and Day respectively.
 */
#include "ShiftRule.h"

#include <QCoreApplication>

namespace knit {

Shift shiftAt(const QDateTime& serverTime)
{
    const QDate date = serverTime.date();
    const int hour = serverTime.time().hour();
    // At 03:30 on date d the shift is Evening 'V' with working date d-1.
    if (hour < 6)
        return {shiftlabel::Evening, QLatin1Char('V'), date.addDays(-1)};
    if (hour < 14)
        return {shiftlabel::Day, QLatin1Char('D'), date};
    if (hour < 22)
        return {shiftlabel::Night, QLatin1Char('N'), date};
    return {shiftlabel::Evening, QLatin1Char('V'), date};
}

QDateTime shiftStart(const Shift& shift)
{
    // 'V' and any other code start at 22:00.
    switch (shift.code.unicode()) {
    case 'D': return QDateTime(shift.workingDate, QTime(6, 0));
    case 'N': return QDateTime(shift.workingDate, QTime(14, 0));
    default: return QDateTime(shift.workingDate, QTime(22, 0));
    }
}

QChar previousShiftCode(QChar code)
{
    switch (code.unicode()) {
    case 'D': return QLatin1Char('V');
    case 'N': return QLatin1Char('D');
    default: return QLatin1Char('N');
    }
}

bool previousShiftOnDayBefore(QChar code)
{
    // Only Day's predecessor, Evening, lies on the previous working date: Day of d follows Evening
    // of d-1, and Night of d follows Day of d.
    return code == QLatin1Char('D');
}

Shift previousShift(const Shift& shift)
{
    const QChar code = previousShiftCode(shift.code);
    const QDate date = previousShiftOnDayBefore(shift.code) ? shift.workingDate.addDays(-1) : shift.workingDate;
    return {labelForDayGubun(QString(code)), code, date};
}

QChar dayGubunForLabel(const QString& label)
{
    if (label == shiftlabel::Day)
        return QLatin1Char('D');
    if (label == shiftlabel::Night)
        return QLatin1Char('N');
    // Any unmatched label, including an empty one, gives 'V'.
    return QLatin1Char('V');
}

QString labelForDayGubun(const QString& code)
{
    const QString c = code.trimmed();  // CHAR columns may come padded
    if (c == QLatin1String("N"))
        return shiftlabel::Night;
    if (c == QLatin1String("V"))
        return shiftlabel::Evening;
    return shiftlabel::Day;
}

QString shownShiftLabel(const QString& label)
{
    // QT_TRANSLATE_NOOP only marks the texts for translation tools and leaves the source text; the
    // translation happens in the loop below.
    static const char* const labels[] = {
        //: the shift from 06:00 to 14:00
        QT_TRANSLATE_NOOP("terminal", "(Day)"),
        //: the shift from 14:00 to 22:00
        QT_TRANSLATE_NOOP("terminal", "(Night)"),
        //: the shift from 22:00 to 06:00
        QT_TRANSLATE_NOOP("terminal", "(Evening)"),
    };
    for (const char* shift : labels)
        if (label.trimmed() == QLatin1String(shift))
            return QCoreApplication::translate("terminal", shift);
    return label;
}

QString lblDateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString lblDate1Text(const QDate& date)
{
    // Same date as lblDateText, with blanks around the slashes.
    return date.toString(QStringLiteral("yyyy / MM / dd"));
}

} // namespace knit
