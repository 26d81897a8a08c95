#pragma once

#include "journal/ChangeRecorder.h"
#include "platform/MessageService.h"
#include "records/RollOrderMatch.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"

#include <functional>

namespace knit {

class ShellView;
class OrderBoard;

// Closing a work order: the close buttons BTNEND(1..5) of the order board.
// After the schedule rule, the terminal's permission and the operator's Yes,
// the order's running-order row is hidden in one transaction and the board
// of the selected machine is loaded again without it. A close that changed
// no row (the order was closed or changed elsewhere) is reported as not done.
// The closing and its commit go as one request, journalled through the
// recorder; one whose answer is lost is in doubt and settled later.
class OrderClosing {
public:
    struct Hooks {
        // BTN_HO_Click(MachineSlot): rebuilds the selected machine's board.
        std::function<void()> reloadBoard;
    };

    OrderClosing(ShellView& shell, OrderBoard& board, FormState& state, RecordAccess& db, MessageService& messages,
                 ChangeRecorder& recorder, Hooks hooks);

    void BTNEND_Click(int index);

private:
    // The key of order panel k's row of the board, trimmed.
    RollOrderKey boardOrderKey(int k) const;
    int ordersOnBoard() const;
    // Runs the closing statement in its own transaction, journalled as
    // `line`; true when it was committed and hid the order. A lost answer
    // throws db::ChangeInDoubt.
    bool closeOrder(const RollOrderKey& key, const JournalEntry& line);

    ShellView& m_shell;
    OrderBoard& m_board;
    FormState& m_state;
    RecordAccess& m_db;
    MessageService& m_messages;
    ChangeRecorder& m_recorder;
    Hooks m_hooks;
};

} // namespace knit
