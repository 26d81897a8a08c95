#pragma once

#include "startup/Statement.h"

#include <QStringList>

#include <functional>
#include <stdexcept>

namespace knit {

// Roll numbers read: machine name, "-", two-digit year, month and day of the
// working date, then the sequence of the roll on that machine and job date
// ("01".."99", then "100", "101", ...).

// Highest roll number of a machine on a job date, over every shift. With
// lockForSave the read keeps the machine and date's rows locked for the
// caller's transaction (WITH (UPDLOCK, HOLDLOCK) on SQL Server), so that a
// second terminal saving on the same machine waits for this save instead of
// taking the same number.
Statement maxRollNumberStatement(const QString& machineCode, const QString& jobDate, bool lockForSave = false);
// Whether a roll number is stored for a machine on a job date (a count).
Statement rollNumberTakenStatement(const QString& machineCode, const QString& jobDate, const QString& rollNumber);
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

class RecordAccess;

// A statement of the roll numbering failed (the text is in the
// RecordAccess's lastError()).
class RollNumberQueryFailed : public std::runtime_error {
public:
    RollNumberQueryFailed() : std::runtime_error("a roll number statement failed") {}
};

// The next free roll number of a machine on a job date: prefix and the
// sequence after the stored ones (nextRollSequence). Throws
// RollNumberQueryFailed when a statement fails.
QString nextRollNumber(RecordAccess& db, const QString& machineCode, const QString& jobDate, const QString& prefix,
                       bool lockForSave = false);

// The number a roll is stored under, settled inside the save's transaction:
// the number shown when the order was chosen while it is still free (and
// belongs to this machine and day), otherwise the next free one, so that two
// terminals saving on one machine never store one number twice nor refuse a
// roll over it. Throws RollNumberQueryFailed.
QString settleRollNumber(RecordAccess& db, const QString& machineCode, const QString& jobDate, const QString& prefix,
                         const QString& shown);

} // namespace knit
