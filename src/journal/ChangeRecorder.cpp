/*
 * Writes the lines of one change around its commit: committing draws a fresh id and appends the
 * change_committing line. Afterwards stored or notStored appends the outcome under that id, which
 * settles the change in the journal's doubt tracking; committing must be called first to get that
 * id.
 */
#include "ChangeRecorder.h"

namespace knit {

QString ChangeRecorder::committing(const JournalEntry& outcome, const QJsonObject& lookup)
{
    const QString change = JournalEntry::newChangeId();
    m_journal->append(JournalEntry::changeCommitting(change, outcome, lookup));
    return change;
}

void ChangeRecorder::stored(const QString& change, JournalEntry outcome)
{
    // Stamped when the server's answer came, as every outcome line is.
    outcome.stamp = stamp(outcome.stamp.machine, outcome.stamp.worker);
    m_journal->append(outcome.ofChange(change));
}

void ChangeRecorder::notStored(const QString& change, const JournalEntry& outcome, const QString& reason)
{
    // Carries no details, only the outcome's kind, roll and the server's reason.
    m_journal->append(JournalEntry::changeNotStored(stamp(outcome.stamp.machine, outcome.stamp.worker), change,
                                                   outcome.event, outcome.roll, reason));
}

} // namespace knit
