#pragma once

#include "ChangeJournal.h"

#include <QDate>
#include <QString>

#include <functional>

namespace knit {

// The journal as JSON lines, one file per day of the server's date
// (journal-YYYY-MM-DD.jsonl) in one folder. Each line is appended, flushed
// and synced to the disk before append() returns, so a line written survives
// the process being killed or the PC being switched off right after.
//
// A line that cannot be written (folder missing and not creatable, no rights,
// disk full) is dropped and reported once through the failure callback; the
// next failure is reported again only after a line was written in between.
class FileJournal final : public ChangeJournal {
public:
    // Reads the pending labels and the changes in doubt of the last
    // PendingDays days' files.
    FileJournal(QString folder, std::function<void(const QString& error)> onFailure = {});

    void append(const JournalEntry& entry) override;
    std::vector<PendingLabel> pendingLabels() const override { return m_pending.pending(); }
    std::vector<ChangeInDoubt> changesInDoubt() const override { return m_inDoubt.inDoubt(); }

    const QString& folder() const { return m_folder; }
    QString fileFor(const QDate& day) const;

    // How far back a label or a change in doubt is still looked for: a week of files.
    static constexpr int PendingDays = 7;

private:
    void loadPending();
    bool write(const QDate& day, const QByteArray& line, QString& error);

    QString m_folder;
    std::function<void(const QString&)> m_onFailure;
    PendingLabelTracker m_pending;
    ChangesInDoubtTracker m_inDoubt;
    bool m_failing = false;
};

} // namespace knit
