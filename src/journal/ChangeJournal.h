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

    // The entry as one compact JSON object (no line break inside).
    QJsonObject toJson() const;

    static inline const QString RollRegistered = QStringLiteral("roll_registered");
    static inline const QString RollCorrected = QStringLiteral("roll_corrected");
    static inline const QString RollDeleted = QStringLiteral("roll_deleted");
    static inline const QString LabelPrinted = QStringLiteral("label_printed");
    static inline const QString LabelNotPrinted = QStringLiteral("label_not_printed");
    static inline const QString OrderClosed = QStringLiteral("order_closed");
};

QString labelPathName(LabelPath path);

// A roll registered whose label has not come out.
struct PendingLabel {
    QString roll;
    JournalStamp stamp;  // of the registration
    QJsonObject label;   // the label texts as registered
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

} // namespace knit
