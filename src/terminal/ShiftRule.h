#pragma once

// Working date and shift of the floor terminal, derived from a server time.
//
// Use:
//   const knit::Shift s = knit::shiftAt(serverNow);
//   LBLDN    <- s.label                       "(Day)", "(Night)" or "(Evening)"
//   LBLDATE  <- knit::lblDateText(s.workingDate)    "YYYY/MM/DD"   (statements)
//   LBLDATE1 <- knit::lblDate1Text(s.workingDate)   "YYYY / MM / DD" (shown)
//   statements: knit::dayGubunForLabel(LBLDN caption) -> 'D', 'N' or 'V'
//   lists:      knit::labelForDayGubun(DAY_GUBUN text) -> the label
//
// The rule works on the hour of the 24-hour clock, never on a locale's AM/PM
// designator, so every terminal agrees whatever its regional settings are.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace knit {

namespace shiftlabel {
inline const QString Day = QStringLiteral("(Day)");
inline const QString Night = QStringLiteral("(Night)");
inline const QString Evening = QStringLiteral("(Evening)");
} // namespace shiftlabel

struct Shift {
    QString label;      // caption of LBLDN
    QChar code;         // DAY_GUBUN: 'D', 'N' or 'V'
    QDate workingDate;  // the evening shift keeps the date on which it began

    bool operator==(const Shift&) const = default;
};

// 06:00-13:59 day, 14:00-21:59 night, 22:00-05:59 evening; between 00:00 and
// 05:59 the working date is the previous calendar day.
Shift shiftAt(const QDateTime& serverTime);

// When a shift begins on the server's clock: Day 06:00, Night 14:00, Evening
// 22:00 of its working date. Each shift lasts ShiftHours.
QDateTime shiftStart(const Shift& shift);
inline constexpr int ShiftHours = 8;

// The code of the shift that runs before the one with this code: Evening
// before Day, Day before Night, Night before Evening (any other code counts
// as Evening, as on the screen).
QChar previousShiftCode(QChar code);
// Whether the shift before this one began on the previous working date: only
// the Day shift follows the Evening of the day before.
bool previousShiftOnDayBefore(QChar code);
// The shift that ran before this one (label, code and working date).
Shift previousShift(const Shift& shift);

// "(Day)" -> 'D', "(Night)" -> 'N', any other caption -> 'V'.
QChar dayGubunForLabel(const QString& label);
// "N" -> "(Night)", "V" -> "(Evening)", any other code -> "(Day)".
QString labelForDayGubun(const QString& code);

// A shift's label as the operator reads it: in the operator's language (the
// Vietnamese names follow the hours: ca sáng, ca chiều, ca đêm), the label as
// it is in English and for any other text. Only what is shown changes: LBLDN
// keeps "(Day)", which the statements and the shift check read.
QString shownShiftLabel(const QString& label);

// Working date for statements (LBLDATE): "YYYY/MM/DD".
QString lblDateText(const QDate& date);
// Working date as shown (LBLDATE1): "YYYY / MM / DD".
QString lblDate1Text(const QDate& date);

} // namespace knit
