#pragma once

#include "startup/Statement.h"

#include <QStringList>

#include <functional>
#include <stdexcept>

namespace knit {

// Roll numbers read: machine name, "-", two-digit year, month and day of the
// working date, then the sequence of the roll on that machine and job date
// ("01".."99", then "100", "101", ...).

// Highest roll number of a machine on a job date, over every shift. A save
// reads it after taking the machine and date's lock (rollNumberLockStatement),
// so the read itself needs no lock hints.
Statement maxRollNumberStatement(const QString& machineCode, const QString& jobDate);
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

// How long a save waits for another save of the same machine and job date
// to end before it gives up ("not saved"). Such a save holds the lock for a
// handful of statements, well under a second even on a slow link; a longer
// wait means that terminal is stuck with its transaction open. Kept well
// below the default [database] statement_timeout (30 s) so the server's
// answer (timed out) comes before the driver abandons the statement.
inline constexpr int RollNumberLockTimeoutMs = 5000;

// The name of the application lock of a machine's roll numbers on a job date
// ("knitfloor roll B02 20261213"): a save on one machine never waits for a
// save on another one.
QString rollNumberLockResource(const QString& machineCode, const QString& jobDate);

// Takes the lock of a machine's roll numbers on a job date for the caller's
// transaction (an exclusive application lock, sp_getapplock, released at
// commit or rollback), waiting up to RollNumberLockTimeoutMs. One row, one
// column LOCK_RESULT: 0 or 1 granted; -1 timed out, -2 cancelled, -3 chosen
// as deadlock victim, -999 refused call. The embedded store takes its write
// lock for it and answers 0.
Statement rollNumberLockStatement(const QString& machineCode, const QString& jobDate);

class RecordAccess;

// A statement of the roll numbering failed (the text is in the
// RecordAccess's lastError()), or the lock of the machine and date was not
// granted (what() says why; deadlockVictim(): the server chose this save as
// a deadlock's victim, and the save may be tried again as a whole, in a new
// transaction, as after a refused insert).
class RollNumberQueryFailed : public std::runtime_error {
public:
    RollNumberQueryFailed() : std::runtime_error("a roll number statement failed") {}
    RollNumberQueryFailed(const QString& reason, bool deadlockVictim)
        : std::runtime_error(reason.toStdString()), m_lockRefused(true), m_deadlockVictim(deadlockVictim)
    {
    }
    // The lock was answered but not granted: what() says why. Otherwise a
    // statement failed and its reason is in the RecordAccess's lastError().
    bool lockRefused() const { return m_lockRefused; }
    bool deadlockVictim() const { return m_deadlockVictim; }

private:
    bool m_lockRefused = false;
    bool m_deadlockVictim = false;
};

// Returns when the answer of rollNumberLockStatement says granted (0 or 1);
// otherwise throws RollNumberQueryFailed saying why (deadlockVictim() for -3).
void checkRollNumberLockAnswer(const QString& answer, const QString& machineCode, const QString& jobDate);

// The next free roll number of a machine on a job date: prefix and the
// sequence after the stored ones (nextRollSequence). Throws
// RollNumberQueryFailed when a statement fails.
QString nextRollNumber(RecordAccess& db, const QString& machineCode, const QString& jobDate, const QString& prefix);

// The number a roll is stored under, settled inside the save's transaction
// after taking the machine and date's lock (rollNumberLockStatement): the
// number shown when the order was chosen while it is still free (and belongs
// to this machine and day), otherwise the next free one, so that two
// terminals saving on one machine never store one number twice nor refuse a
// roll over it. Throws RollNumberQueryFailed, also when the lock is not
// granted.
QString settleRollNumber(RecordAccess& db, const QString& machineCode, const QString& jobDate, const QString& prefix,
                         const QString& shown);

} // namespace knit
