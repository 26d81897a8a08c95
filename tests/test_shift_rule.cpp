/*
 * Checks the shift rule that splits a working date into day, night and evening shifts. shiftAt
 * turns a clock time into a label, a code letter and a working date, and times after midnight
 * belong to the date before. Labels and code letters convert both ways, each direction with its
 * own fallback. Dates render in two text forms. shiftStart and previousShift chain, so each shift
 * begins exactly where the one before it ended.
 */
#include "terminal/ShiftRule.h"

#include <gtest/gtest.h>

using namespace knit;

namespace {

// Builds a local date and time. Seconds default to 0 so that boundary cases can also name
// hh:59:59.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

TEST(ShiftRule, BoundariesOfTheThreeShifts)
{
    struct Case {
        QDateTime time;
        QString label;
        char code;
        QDate workingDate;
    };
    // 00:00 through 05:59:59 stays in the evening shift of the date before. So 1 January 00:30
    // lands on 31 December, and 1 March 05:00 of a leap year lands on 29 February.
    const Case cases[] = {
        {at(2026, 3, 10, 5, 59, 59), shiftlabel::Evening, 'V', QDate(2026, 3, 9)},
        {at(2026, 3, 10, 6, 0), shiftlabel::Day, 'D', QDate(2026, 3, 10)},
        {at(2026, 3, 10, 13, 59, 59), shiftlabel::Day, 'D', QDate(2026, 3, 10)},
        {at(2026, 3, 10, 14, 0), shiftlabel::Night, 'N', QDate(2026, 3, 10)},
        {at(2026, 3, 10, 21, 59, 59), shiftlabel::Night, 'N', QDate(2026, 3, 10)},
        {at(2026, 3, 10, 22, 0), shiftlabel::Evening, 'V', QDate(2026, 3, 10)},
        {at(2026, 3, 10, 23, 59, 59), shiftlabel::Evening, 'V', QDate(2026, 3, 10)},
        {at(2026, 3, 10, 0, 0), shiftlabel::Evening, 'V', QDate(2026, 3, 9)},
        // New Year's night belongs to the evening shift of 31 December.
        {at(2026, 1, 1, 0, 30), shiftlabel::Evening, 'V', QDate(2025, 12, 31)},
        // The morning after 29 February stays in the leap day.
        {at(2028, 3, 1, 5, 0), shiftlabel::Evening, 'V', QDate(2028, 2, 29)},
    };
    for (const Case& c : cases) {
        // shiftAt maps a clock time to a ShiftLabel-style label, its code letter and the working
        // date; the three shifts start at 06:00, 14:00 and 22:00, and the evening runs past
        // midnight. Each case below sits on a boundary's first second or the second before it.
        const Shift s = shiftAt(c.time);
        const QString where = c.time.toString(Qt::ISODate);
        EXPECT_EQ(s.label, c.label) << where.toStdString();
        EXPECT_EQ(s.code, QLatin1Char(c.code)) << where.toStdString();
        EXPECT_EQ(s.workingDate, c.workingDate) << where.toStdString();
    }
}

TEST(ShiftRule, LabelsAndCodesMapBothWays)
{
    EXPECT_EQ(dayGubunForLabel(shiftlabel::Day), QLatin1Char('D'));
    EXPECT_EQ(dayGubunForLabel(shiftlabel::Night), QLatin1Char('N'));
    EXPECT_EQ(dayGubunForLabel(shiftlabel::Evening), QLatin1Char('V'));
    // Anything else on the label (an empty caption before the first tick) asks for the evening shift.
    EXPECT_EQ(dayGubunForLabel(QString()), QLatin1Char('V'));
    EXPECT_EQ(dayGubunForLabel(QStringLiteral("(day)")), QLatin1Char('V'));

    // Trailing blanks on the code are ignored ("V " is the evening). An empty code gives the day
    // label, whereas an unknown label above falls back to the evening code.
    EXPECT_EQ(labelForDayGubun(QStringLiteral("D")), shiftlabel::Day);
    EXPECT_EQ(labelForDayGubun(QStringLiteral("N")), shiftlabel::Night);
    EXPECT_EQ(labelForDayGubun(QStringLiteral("V")), shiftlabel::Evening);
    EXPECT_EQ(labelForDayGubun(QStringLiteral("V ")), shiftlabel::Evening);
    EXPECT_EQ(labelForDayGubun(QString()), shiftlabel::Day);
}

TEST(ShiftRule, DateTexts)
{
    EXPECT_EQ(lblDateText(QDate(2025, 12, 31)), QStringLiteral("2025/12/31"));
    EXPECT_EQ(lblDateText(QDate(2026, 1, 5)), QStringLiteral("2026/01/05"));
    // Both forms zero-pad month and day. The second form also puts blanks around each slash.
    EXPECT_EQ(lblDate1Text(QDate(2026, 1, 5)), QStringLiteral("2026 / 01 / 05"));
}

TEST(ShiftRule, StartOfEachShiftAndTheShiftBefore)
{
    struct Case {
        Shift shift;
        QDateTime start;
        Shift previous;
    };
    // 1 March 2026 is chosen so that the day shift's previous evening has to step back to 28
    // February.
    const QDate d(2026, 3, 1);
    const Case cases[] = {
        {{shiftlabel::Day, QLatin1Char('D'), d}, QDateTime(d, QTime(6, 0)),
         {shiftlabel::Evening, QLatin1Char('V'), QDate(2026, 2, 28)}},
        {{shiftlabel::Night, QLatin1Char('N'), d}, QDateTime(d, QTime(14, 0)), {shiftlabel::Day, QLatin1Char('D'), d}},
        {{shiftlabel::Evening, QLatin1Char('V'), d}, QDateTime(d, QTime(22, 0)),
         {shiftlabel::Night, QLatin1Char('N'), d}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shiftStart(c.shift), c.start) << c.shift.label.toStdString();
        // The chain below only holds with ShiftHours at 8 given these starts. For example, the
        // evening of 28 February starts at 22:00, and 8 hours later is 06:00 on 1 March.
        EXPECT_EQ(previousShift(c.shift), c.previous) << c.shift.label.toStdString();
        // The previous shift ends where this one begins.
        EXPECT_EQ(shiftStart(c.previous).addSecs(ShiftHours * 3600), c.start) << c.shift.label.toStdString();
    }
}
