#pragma once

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
class OrderClosing {
public:
    struct Hooks {
        // BTN_HO_Click(MachineSlot): rebuilds the selected machine's board.
        std::function<void()> reloadBoard;
        // After a closing is committed: the order it closed and its worker.
        std::function<void(const RollOrderKey& order, const QString& workerCode)> closed;
    };

    OrderClosing(ShellView& shell, OrderBoard& board, FormState& state, RecordAccess& db, MessageService& messages,
                 Hooks hooks);

    void BTNEND_Click(int index);

private:
    // The key of order panel k's row of the board, trimmed.
    RollOrderKey boardOrderKey(int k) const;
    int ordersOnBoard() const;
    // Runs the closing statement in its own transaction; true when it was
    // committed and hid the order.
    bool closeOrder(const RollOrderKey& key);

    ShellView& m_shell;
    OrderBoard& m_board;
    FormState& m_state;
    RecordAccess& m_db;
    MessageService& m_messages;
    Hooks m_hooks;
};

} // namespace knit
