#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace knit {

// Who made a change, where and when: stamped on every journal line.
struct JournalStamp {
    QDateTime serverTime; // the database server's time of the change
    QString terminal;     // the terminal's address (TerminalIP)
    QString machine;      // machine code
    QString worker;       // worker code
};

// How a label came to be printed.
enum class LabelPath {
    Registration, // right after the roll was registered
    Reprint,      // asked for again from the terminal (barcode panel, roll list)
    Recovery,     // a pending label printed at the operator's request
};

// One change made from the terminal, as one line of the journal. Built by the
// named constructors below, one per kind of change; `fields` holds what the
// kind needs (rows, values before and after, label texts, order keys).
struct JournalEntry {
    QString event; // "roll_registered", "roll_corrected", ...
    JournalStamp stamp;
    QString roll;       // roll number, where the change is about one roll
    QJsonObject fields; // the rest of the line

    // A roll stored in MK_DAYMAKE: its row and the texts of its label (the
    // label can then be printed from the journal if it did not come out).
    // A roll the operator saved although its weight was far from its order's
    // usual weight also carries `weight_warning` (usual weight, tolerance),
    // so the mill can list those rolls.
    static JournalEntry rollRegistered(const JournalStamp& s, const QString& roll, const QJsonObject& row,
                                       const QJsonObject& label, const QJsonObject& weightWarning = {});
    // A roll's values changed: the columns that were edited, before and after.
    // With the roll's new label texts, a label still pending prints them.
    static JournalEntry rollCorrected(const JournalStamp& s, const QString& roll, const QJsonObject& before,
                                      const QJsonObject& after, const QJsonObject& label = {});
    // A roll deleted: the whole row as it was.
    static JournalEntry rollDeleted(const JournalStamp& s, const QString& roll, const QJsonObject& row);
    // A label printed (output: the printer's name or the file it went to).
    static JournalEntry labelPrinted(const JournalStamp& s, const QString& roll, LabelPath path,
                                     const QString& output);
    // A label that did not come out (printer missing or failing); the roll stays pending.
    static JournalEntry labelNotPrinted(const JournalStamp& s, const QString& roll, LabelPath path,
                                        const QString& reason);
    // An order closed: its keys (and whatever else identifies it to the mill).
    static JournalEntry orderClosed(const JournalStamp& s, const QJsonObject& orderKeys);

    // Written right before a change's commit is sent: the line its success
    // would be journalled as (`outcome`, whose event is the change's kind)
    // and what finds the change in the store (`lookup`). Until a line of the
    // same change follows (its success, or change_not_stored), the change is
    // in doubt: the program may have ended, or the commit's answer been
    // lost, and only looking it up in the store tells whether it is stored.
    static JournalEntry changeCommitting(const QString& change, const JournalEntry& outcome,
                                         const QJsonObject& lookup = {});
    // A change that is not stored: its commit was refused, or it was not
    // found when it was looked up after its outcome was lost (reason).
    static JournalEntry changeNotStored(const JournalStamp& s, const QString& change, const QString& kind,
                                        const QString& roll, const QString& reason,
                                        const QJsonObject& details = {});
    // A new id for a change's lines (committing, then its outcome).
    static QString newChangeId();
    // The same entry as a line of the change `id`.
    JournalEntry ofChange(const QString& id) const;

    // The entry as one compact JSON object (no line break inside).
    QJsonObject toJson() const;

    static inline const QString RollRegistered = QStringLiteral("roll_registered");
    static inline const QString RollCorrected = QStringLiteral("roll_corrected");
    static inline const QString RollDeleted = QStringLiteral("roll_deleted");
    static inline const QString LabelPrinted = QStringLiteral("label_printed");
    static inline const QString LabelNotPrinted = QStringLiteral("label_not_printed");
    static inline const QString OrderClosed = QStringLiteral("order_closed");
    static inline const QString ChangeCommitting = QStringLiteral("change_committing");
    static inline const QString ChangeNotStored = QStringLiteral("change_not_stored");
};

QString labelPathName(LabelPath path);

// A roll registered whose label has not come out.
struct PendingLabel {
    QString roll;
    JournalStamp stamp;  // of the registration
    QJsonObject label;   // the label texts as registered
};

// A change whose commit was sent and whose outcome is not journalled: its
// answer was lost, or the program ended before it came.
struct ChangeInDoubt {
    QString change;     // its id
    QString kind;       // the event of its success: roll_registered, roll_corrected, ...
    JournalStamp stamp; // of the change, as committing
    QString roll;       // for a change of one roll
    QJsonObject entry;  // the fields its success line has
    QJsonObject lookup; // what finds it in the store

    // Its success line, for a change found stored when it was looked up
    // at `settledAt` (the line says when, beside the change's own time).
    JournalEntry settledEntry(const QDateTime& settledAt) const;
    // Its change_not_stored line, for one found missing at `settledAt`.
    JournalEntry notStoredEntry(const QDateTime& settledAt, const QString& reason,
                                const QJsonObject& details = {}) const;
};

// The journal of every change made from the terminal. Appending never throws
// and never stops production: a journal that cannot be written is reported
// by the implementation and the change stands.
class ChangeJournal {
public:
    virtual ~ChangeJournal() = default;
    // Appends one entry; to be called right after the change is committed.
    virtual void append(const JournalEntry& entry) = 0;
    // Rolls registered whose label has not been printed since, oldest first.
    virtual std::vector<PendingLabel> pendingLabels() const = 0;
    // Changes committing whose outcome is not journalled, oldest first.
    virtual std::vector<ChangeInDoubt> changesInDoubt() const { return {}; }
};

// Keeps nothing: for a terminal without a journal.
class NoJournal final : public ChangeJournal {
public:
    void append(const JournalEntry&) override {}
    std::vector<PendingLabel> pendingLabels() const override { return {}; }
};

// Follows the pending labels through a sequence of entries: a registration
// makes its roll pending, a printed label or a deletion settles it, and a
// correction that carries label texts updates those of a pending label.
class PendingLabelTracker {
public:
    void apply(const QJsonObject& line);
    void apply(const JournalEntry& entry) { apply(entry.toJson()); }
    std::vector<PendingLabel> pending() const;

private:
    std::vector<PendingLabel> m_pending;
};

// Follows the changes in doubt through a sequence of entries: a committing
// line puts its change in doubt, any later line of the same change (its
// success, or change_not_stored) settles it.
class ChangesInDoubtTracker {
public:
    void apply(const QJsonObject& line);
    void apply(const JournalEntry& entry) { apply(entry.toJson()); }
    std::vector<ChangeInDoubt> inDoubt() const { return m_inDoubt; }

private:
    std::vector<ChangeInDoubt> m_inDoubt;
};

} // namespace knit
