#pragma once

#include "journal/ChangeJournal.h"
#include "platform/MessageService.h"

#include <QSet>

#include <functional>
#include <vector>

namespace knit {

// Rolls stored whose label did not come out (the process ended between the
// commit and the print, the PC went off, the printer failed) are pending in
// the journal. offer() lists them and asks whether to print their labels now;
// Yes prints them one after the other, No keeps them pending for the next
// start. In one run, a roll the operator said No to (or whose label failed
// again) is not asked about again, so the question does not come back on
// every activation; rolls that become pending later are.
class PendingLabelOffer {
public:
    // Prints one pending label; true when it came out.
    using PrintLabel = std::function<bool(const PendingLabel&)>;

    PendingLabelOffer(ChangeJournal& journal, MessageService& messages, PrintLabel print);

    // Asks about the pending labels not yet asked about in this run, if any.
    void offer();

    static Message question(const std::vector<PendingLabel>& rolls);
    // The question lists this many rolls and counts the rest.
    static constexpr int ListedRolls = 8;

private:
    ChangeJournal& m_journal;
    MessageService& m_messages;
    PrintLabel m_print;
    QSet<QString> m_settled; // asked about in this run and left pending
    bool m_offering = false;
};

} // namespace knit
