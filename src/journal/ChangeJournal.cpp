#include "ChangeJournal.h"

#include <algorithm>

namespace knit {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

JournalEntry entry(const QString& event, const JournalStamp& s, const QString& roll, QJsonObject fields)
{
    return JournalEntry{event, s, roll, std::move(fields)};
}

} // namespace

QString labelPathName(LabelPath path)
{
    switch (path) {
    case LabelPath::Registration: return QStringLiteral("registration");
    case LabelPath::Reprint: return QStringLiteral("reprint");
    case LabelPath::Recovery: return QStringLiteral("recovery");
    }
    return QString();
}

JournalEntry JournalEntry::rollRegistered(const JournalStamp& s, const QString& roll, const QJsonObject& row,
                                          const QJsonObject& label, const QJsonObject& weightWarning)
{
    QJsonObject f{{QStringLiteral("row"), row}, {QStringLiteral("label"), label}};
    if (!weightWarning.isEmpty())
        f.insert(QStringLiteral("weight_warning"), weightWarning);
    return entry(RollRegistered, s, roll, std::move(f));
}

JournalEntry JournalEntry::rollCorrected(const JournalStamp& s, const QString& roll, const QJsonObject& before,
                                         const QJsonObject& after, const QJsonObject& label)
{
    QJsonObject f{{QStringLiteral("before"), before}, {QStringLiteral("after"), after}};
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
    return entry(OrderClosed, s, QString(), {{QStringLiteral("order"), orderKeys}});
}

QJsonObject JournalEntry::toJson() const
{
    QJsonObject o = fields;
    o.insert(QStringLiteral("event"), event);
    o.insert(QStringLiteral("time"), stamp.serverTime.toString(kTimeFormat));
    o.insert(QStringLiteral("terminal"), stamp.terminal);
    o.insert(QStringLiteral("machine"), stamp.machine);
    o.insert(QStringLiteral("worker"), stamp.worker);
    if (!roll.isEmpty())
        o.insert(QStringLiteral("roll"), roll);
    return o;
}

void PendingLabelTracker::apply(const QJsonObject& line)
{
    const QString event = line.value(QStringLiteral("event")).toString();
    const QString roll = line.value(QStringLiteral("roll")).toString();
    if (roll.isEmpty())
        return;
    const auto same = [&roll](const PendingLabel& p) { return p.roll == roll; };
    if (event == JournalEntry::RollRegistered) {
        std::erase_if(m_pending, same);
        PendingLabel p;
        p.roll = roll;
        p.stamp.serverTime =
            QDateTime::fromString(line.value(QStringLiteral("time")).toString(), kTimeFormat);
        p.stamp.terminal = line.value(QStringLiteral("terminal")).toString();
        p.stamp.machine = line.value(QStringLiteral("machine")).toString();
        p.stamp.worker = line.value(QStringLiteral("worker")).toString();
        p.label = line.value(QStringLiteral("label")).toObject();
        m_pending.push_back(std::move(p));
    } else if (event == JournalEntry::RollCorrected) {
        const QJsonObject label = line.value(QStringLiteral("label")).toObject();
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
