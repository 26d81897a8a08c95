#pragma once

// Which shift the production list shows: the shift on the screen (BTNSNOW)
// or the one that ran before it (BTNSBEFORE).
//
// A working date D runs Day 06:00-14:00, Night 14:00-22:00 and Evening
// 22:00-06:00 (the evening keeps the date on which it began), so the shift
// before Day of D is Evening of D - 1, before Night of D is Day of D, and
// before Evening of D is Night of D.

#include <QString>

namespace knit {

struct ListedShift {
    QString jobDate;   // "YYYY/MM/DD"
    QString shiftCode; // "D", "N" or "V"

    bool operator==(const ListedShift&) const = default;
};

// The shift on the screen: the trimmed caption of LBLDATE and the code of
// LBLDN ("(Day)" D, "(Night)" N, any other caption V).
ListedShift currentListedShift(const QString& lblDate, const QString& lblDn);

// The shift that ran before the one on the screen. Crossing into the day
// before needs a valid date in LBLDATE ("YYYY/MM/DD"); otherwise it throws
// std::invalid_argument naming the text.
ListedShift previousListedShift(const QString& lblDate, const QString& lblDn);

} // namespace knit
