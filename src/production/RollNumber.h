#pragma once

#include "startup/Statement.h"

#include <QStringList>

#include <functional>

namespace knit {

// Roll numbers read: machine name, "-", two-digit year, month and day of the
// working date, then the sequence of the roll on that machine and job date
// ("01".."99", then "100", "101", ...).

// Highest roll number of a machine on a job date, over every shift.
Statement maxRollNumberStatement(const QString& machineCode, const QString& jobDate);
// Every roll number of a machine on a job date.
Statement rollNumbersStatement(const QString& machineCode, const QString& jobDate);

// Machine name, "-", and characters 3-4, 6-7 and 9-10 of the working date
// "YYYY/MM/DD".
QString rollNumberPrefix(const QString& machineName, const QString& workingDate);

// The sequence that follows the highest stored roll number maxRollNum ("" for
// none: "01"). Normally the last two characters plus one, two digits. Once a
// machine has passed 99 rolls on a job date the text maximum stops being the
// highest number ("...99" sorts above "...100"), so from a maximum ending in
// "99" on, the sequence is found from every roll number of that machine and
// date (listAll) and continues with 100, 101, ...
// Throws std::runtime_error when the stored number does not end in digits.
QString nextRollSequence(const QString& maxRollNum, const std::function<QStringList()>& listAll);

} // namespace knit
