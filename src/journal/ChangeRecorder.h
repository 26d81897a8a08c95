#pragma once

#include "ChangeJournal.h"

#include <functional>

namespace knit {

// The journal lines of one change, written by the handler that makes it:
// the change as committing right before its commit is sent (so that a lost
// answer or an ended program leaves it in doubt, to be looked up), then its
// outcome once the server has answered.
//
//   const JournalEntry line = JournalEntry::rollDeleted(recorder.stamp(machine, worker), roll, row);
//   const QString change = recorder.committing(line, lookup);
//   try {
//       if (transaction.commitWith(deletion)) recorder.stored(change, line);
//       else recorder.notStored(change, line, db.lastError());
//   } catch (const db::ChangeInDoubt&) { /* in doubt: settled later */ }
class ChangeRecorder {
public:
    // `stamps` gives a change's stamp (the server's recent time, this
    // terminal's address) for its machine and worker.
    ChangeRecorder(ChangeJournal& journal, std::function<JournalStamp(const QString&, const QString&)> stamps)
        : m_journal(&journal), m_stamps(std::move(stamps))
    {
    }
    // The journal the lines go to from now on.
    void setJournal(ChangeJournal& journal) { m_journal = &journal; }

    JournalStamp stamp(const QString& machine, const QString& worker) const { return m_stamps(machine, worker); }
    // Appends the committing line of the change `outcome` stands for; its id.
    QString committing(const JournalEntry& outcome, const QJsonObject& lookup = {});
    // Appends the change's outcome line: stored, with the stamp of now.
    void stored(const QString& change, JournalEntry outcome);
    // Appends change_not_stored: the server refused it (reason).
    void notStored(const QString& change, const JournalEntry& outcome, const QString& reason);

    ChangeJournal& journal() { return *m_journal; }

private:
    ChangeJournal* m_journal;
    std::function<JournalStamp(const QString&, const QString&)> m_stamps;
};

} // namespace knit
