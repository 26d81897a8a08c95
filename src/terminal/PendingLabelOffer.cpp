/*
 * Asks the operator, in two languages, whether to print the labels still pending in the journal,
 * and prints each through the supplied callback on Yes. offer() drops rolls already asked about in
 * this run and marks the rest settled before the box opens. It then shows question() through
 * MessageService. m_offering makes a nested call return at once while the box is open or labels
 * are printing.
 */
#include "PendingLabelOffer.h"

#include <QCoreApplication>

#include <algorithm>

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

PendingLabelOffer::PendingLabelOffer(ChangeJournal& journal, MessageService& messages, PrintLabel print)
    : m_journal(journal), m_messages(messages), m_print(std::move(print))
{
}

Message PendingLabelOffer::question(const std::vector<PendingLabel>& rolls)
{
    QString text = QStringLiteral("라벨이 출력되지 않은 롤이 있습니다. 지금 라벨을 출력하시겠습니까?") + kCrLf
        + QStringLiteral("(아니오: 다음에 다시 묻습니다)") + kCrLf + kCrLf
        + QCoreApplication::translate("terminal", "These rolls have no label yet. Print their labels now?") + kCrLf
        + QCoreApplication::translate("terminal", "(No: asked again later)") + kCrLf;
    // With 11 rolls, 8 lines are listed and the tail reads "3 more".
    const int listed = std::min<int>(ListedRolls, int(rolls.size()));
    for (int i = 0; i < listed; ++i) {
        const PendingLabel& p = rolls[size_t(i)];
        text += kCrLf + p.roll + QStringLiteral("   ") + p.stamp.machine + QStringLiteral("   ")
                + p.stamp.serverTime.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    if (int(rolls.size()) > listed) {
        const QString more = QString::number(int(rolls.size()) - listed);
        text += kCrLf + QStringLiteral("... 외 %1건 / ").arg(more)
            + QCoreApplication::translate("terminal", "and %1 more").arg(more);
    }
    return {QCoreApplication::translate("terminal", "Label"), text, MsgIcon::Question, MsgButtons::YesNo};
}

void PendingLabelOffer::offer()
{
    // The labels print through the label window, whose closing activates the
    // terminal again: no second question while this one is being answered.
    if (m_offering)
        return;
    std::vector<PendingLabel> rolls = m_journal.pendingLabels();
    // Rolls settled earlier in this run are skipped, so only newly pending ones can raise the
    // question.
    std::erase_if(rolls, [this](const PendingLabel& p) { return m_settled.contains(p.roll); });
    if (rolls.empty())
        return;
    m_offering = true;
    for (const PendingLabel& p : rolls)
        m_settled.insert(p.roll);
    // Any answer other than Yes leaves the rolls pending in the journal.
    if (m_messages.show(question(rolls)) == MsgAnswer::Yes) {
        for (const PendingLabel& p : rolls)
            m_print(p);
    }
    m_offering = false;
}

} // namespace knit
