/*
 * Builds the journal's lines and replays them. The named constructors of JournalEntry pair an
 * event name with a stamp, an optional roll and the fields that event needs, and toJson flattens
 * these into one object whose top-level keys the trackers read back through stampOf. All lines of
 * one change share its id under the "change" key: changeCommitting nests the outcome's kind and
 * fields, while ofChange and settledEntry tag the success line and changeNotStored marks the
 * failure. Both trackers keep their lists in the order lines are applied, so lines must be fed
 * oldest first.
 */
#include "ChangeJournal.h"

#include <QUuid>

#include <algorithm>

namespace knit {

namespace {

// Seconds only: the milliseconds of a serverTime are lost when a line is written, and stampOf
// parses the time back with this same format.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Key of the change id that every line of one change carries; ChangesInDoubtTracker matches lines
// on it.
const QString kChange = QStringLiteral("change");

JournalEntry entry(const QString& event, const JournalStamp& s, const QString& roll, QJsonObject fields)
{
    return JournalEntry{event, s, roll, std::move(fields)};
}

// A missing or malformed "time" gives an invalid QDateTime, and a missing text key gives an empty
// string, so any object yields a stamp.
JournalStamp stampOf(const QJsonObject& line)
{
    JournalStamp s;
    s.serverTime = QDateTime::fromString(line.value(QStringLiteral("time")).toString(), kTimeFormat);
    s.terminal = line.value(QStringLiteral("terminal")).toString();
    s.machine = line.value(QStringLiteral("machine")).toString();
    s.worker = line.value(QStringLiteral("worker")).toString();
    return s;
}

} // namespace

QString labelPathName(LabelPath path)
{
    switch (path) {
    case LabelPath::Registration: return QStringLiteral("registration");
    case LabelPath::Reprint: return QStringLiteral("reprint");
    case LabelPath::Recovery: return QStringLiteral("recovery");
    }
    // Reached only for a value outside the three enumerators, which is then written as an empty
    // path.
    return QString();
}

JournalEntry JournalEntry::rollRegistered(const JournalStamp& s, const QString& roll, const QJsonObject& row,
                                          const QJsonObject& label, const QJsonObject& weightWarning)
{
    QJsonObject f{{QStringLiteral("row"), row}, {QStringLiteral("label"), label}};
    // The key is present only for a roll saved with a warning, so ordinary registrations carry no
    // weight_warning at all.
    if (!weightWarning.isEmpty())
        f.insert(QStringLiteral("weight_warning"), weightWarning);
    return entry(RollRegistered, s, roll, std::move(f));
}

JournalEntry JournalEntry::rollCorrected(const JournalStamp& s, const QString& roll, const QJsonObject& before,
                                         const QJsonObject& after, const QJsonObject& label)
{
    QJsonObject f{{QStringLiteral("before"), before}, {QStringLiteral("after"), after}};
    // Without new label texts the key is left out, and PendingLabelTracker then keeps the pending
    // label's old texts.
    if (!label.isEmpty())
        f.insert(QStringLiteral("label"), label);
    return entry(RollCorrected, s, roll, std::move(f));
}

JournalEntry JournalEntry::rollDeleted(const JournalStamp& s, const QString& roll, const QJsonObject& row)
{
    return entry(RollDeleted, s, roll, {{QStringLiteral("row"), row}});
}

JournalEntry JournalEntry::labelPrinted(const JournalStamp& s, const QString& roll, LabelPath path,
                                        const QString& output)
{
    return entry(LabelPrinted, s, roll,
                 {{QStringLiteral("path"), labelPathName(path)}, {QStringLiteral("output"), output}});
}

JournalEntry JournalEntry::labelNotPrinted(const JournalStamp& s, const QString& roll, LabelPath path,
                                           const QString& reason)
{
    return entry(LabelNotPrinted, s, roll,
                 {{QStringLiteral("path"), labelPathName(path)}, {QStringLiteral("reason"), reason}});
}

JournalEntry JournalEntry::orderClosed(const JournalStamp& s, const QJsonObject& orderKeys)
{
    // No roll, so toJson writes no "roll" key and PendingLabelTracker ignores the line.
    return entry(OrderClosed, s, QString(), {{QStringLiteral("order"), orderKeys}});
}

JournalEntry JournalEntry::changeCommitting(const QString& change, const JournalEntry& outcome,
                                            const QJsonObject& lookup)
{
    // The outcome's event becomes "kind" and its fields go under "entry"; ChangesInDoubtTracker
    // reads exactly these keys back to rebuild a ChangeInDoubt.
    return entry(ChangeCommitting, outcome.stamp, outcome.roll,
                 {{kChange, change},
                  {QStringLiteral("kind"), outcome.event},
                  {QStringLiteral("entry"), outcome.fields},
                  {QStringLiteral("lookup"), lookup}});
}

JournalEntry JournalEntry::changeNotStored(const JournalStamp& s, const QString& change, const QString& kind,
                                           const QString& roll, const QString& reason, const QJsonObject& details)
{
    QJsonObject f{{kChange, change}, {QStringLiteral("kind"), kind}, {QStringLiteral("reason"), reason}};
    // Details are inserted last, so a details key named change, kind or reason replaces that
    // value, and toJson later overrides event, time and the other stamp keys.
    for (auto it = details.begin(); it != details.end(); ++it)
        f.insert(it.key(), it.value());
    return entry(ChangeNotStored, s, roll, std::move(f));
}

QString JournalEntry::newChangeId()
{
    // A random UUID as 36 characters without braces, so two changes in the journal are told apart
    // without any counter.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

JournalEntry JournalEntry::ofChange(const QString& id) const
{
    // A copy, leaving this entry unchanged; an id already in the fields is replaced.
    JournalEntry e = *this;
    e.fields.insert(kChange, id);
    return e;
}

JournalEntry ChangeInDoubt::settledEntry(const QDateTime& settledAt) const
{
    // The success line is rebuilt from the fields saved in the committing line, and it keeps the
    // original stamp, so its time is the change's own and settled_at tells when it was looked up.
    QJsonObject f = entry;
    f.insert(kChange, change);
    f.insert(QStringLiteral("settled_at"), settledAt.toString(kTimeFormat));
    // The qualifier is needed because the member `entry` hides the helper of the same name.
    return knit::entry(kind, stamp, roll, std::move(f));
}

JournalEntry ChangeInDoubt::notStoredEntry(const QDateTime& settledAt, const QString& reason,
                                           const QJsonObject& details) const
{
    QJsonObject more = details;
    // settled_at travels as a detail, so it lands at the top level of the change_not_stored line.
    more.insert(QStringLiteral("settled_at"), settledAt.toString(kTimeFormat));
    return JournalEntry::changeNotStored(stamp, change, kind, roll, reason, more);
}

QJsonObject JournalEntry::toJson() const
{
    // Fields go first so that the fixed keys inserted after them win over any field of the same
    // name.
    QJsonObject o = fields;
    o.insert(QStringLiteral("event"), event);
    o.insert(QStringLiteral("time"), stamp.serverTime.toString(kTimeFormat));
    o.insert(QStringLiteral("terminal"), stamp.terminal);
    o.insert(QStringLiteral("machine"), stamp.machine);
    o.insert(QStringLiteral("worker"), stamp.worker);
    // An empty roll leaves the key out rather than writing an empty string.
    if (!roll.isEmpty())
        o.insert(QStringLiteral("roll"), roll);
    return o;
}

void PendingLabelTracker::apply(const QJsonObject& line)
{
    const QString event = line.value(QStringLiteral("event")).toString();
    const QString roll = line.value(QStringLiteral("roll")).toString();
    // Lines with no roll, such as order_closed, cannot touch any pending label.
    if (roll.isEmpty())
        return;
    const auto same = [&roll](const PendingLabel& p) { return p.roll == roll; };
    if (event == JournalEntry::RollRegistered) {
        // A roll registered again replaces its earlier pending entry, and the new one goes to the
        // end, keeping the list ordered by latest registration.
        std::erase_if(m_pending, same);
        PendingLabel p;
        p.roll = roll;
        p.stamp = stampOf(line);
        p.label = line.value(QStringLiteral("label")).toObject();
        m_pending.push_back(std::move(p));
    } else if (event == JournalEntry::RollCorrected) {
        const QJsonObject label = line.value(QStringLiteral("label")).toObject();
        // A correction for a roll that is not pending, or one carrying no label texts, changes
        // nothing.
        const auto found = std::find_if(m_pending.begin(), m_pending.end(), same);
        if (!label.isEmpty() && found != m_pending.end())
            found->label = label;
    } else if (event == JournalEntry::LabelPrinted || event == JournalEntry::RollDeleted) {
        std::erase_if(m_pending, same);
    }
}

std::vector<PendingLabel> PendingLabelTracker::pending() const
{
    return m_pending;
}

} // namespace knit

namespace knit {

void ChangesInDoubtTracker::apply(const QJsonObject& line)
{
    // Any line carrying a change id removes that change's earlier entry first, whatever its event,
    // so its success or change_not_stored line settles it. A repeated committing line for the same
    // id is replaced and moved to the end.
    const QString change = line.value(kChange).toString();
    if (change.isEmpty())
        return;
    std::erase_if(m_inDoubt, [&change](const ChangeInDoubt& c) { return c.change == change; });
    if (line.value(QStringLiteral("event")).toString() != JournalEntry::ChangeCommitting)
        return;
    ChangeInDoubt c;
    c.change = change;
    c.kind = line.value(QStringLiteral("kind")).toString();
    c.stamp = stampOf(line);
    c.roll = line.value(QStringLiteral("roll")).toString();
    c.entry = line.value(QStringLiteral("entry")).toObject();
    c.lookup = line.value(QStringLiteral("lookup")).toObject();
    m_inDoubt.push_back(std::move(c));
}

} // namespace knit
