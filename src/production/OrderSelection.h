#pragma once

#include "platform/MessageService.h"
#include "platform/VbColor.h"
#include "production/RollWeight.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace knit {

class ShellView;
class EntryPanel;
class OrderBoard;
class WeightCheck;
struct LabelRecord;

// Choosing an order on the machine order board: BTNORD_Click copies the
// order's row (the board's model, which SS shows) into the entry panel SP4, asks for
// confirmation when the order's weight is already reached or the shift has
// changed since the board was loaded, refuses an over-produced order, numbers the next roll (sbNextRollNo) and preselects the
// inspection room from the terminal's address.
//
// Runs on the window's thread; the handlers trap their own errors.
class OrderSelection {
public:
    struct Hooks {
        // fnShiftCheck of the clock: whether the shift at the server's time
        // still equals LBLDN. Nothing when the program is ending.
        std::function<std::optional<bool>()> shiftCheck;
    };

    // Connects itself to the board's order buttons BTNORD(1..5).
    OrderSelection(ShellView& shell, EntryPanel& entry, OrderBoard& board, FormState& state, RecordAccess& db,
                   LabelRecord& label, MessageService& messages, WeightCheck& weights, Hooks hooks);

    // Touch on BTNORD(index), index 1..5 = row of SS.
    void BTNORD_Click(int index);
    // Sets LBLROLL_NO to the number of the next roll of the order in row
    // index of SS.
    void sbNextRollNo(int index);

    // Lot numbers longer than this are shown in the small font, which then stays.
    static constexpr int LongLotLength = 22;
    static constexpr double LongLotPoints = 8.0;
    // Back colour of the fabric panel SSPanel23: the customer whose stored
    // weights are raised by half a percent, and every other customer.
    static constexpr VbColor MainCustomerPanel{0xC0FFFF};
    static constexpr VbColor OtherCustomerPanel{0xFFFFC0};
    static inline const QString& MainCustomer = WeightRaisedCustomer;

    static Message confirmationMessage(const QString& text);
    static Message overProductionMessage();

private:
    void backToBoard();
    void preselectInspectionRoom();
    // The usual weight of the order in row index of SS, read once per touch.
    void readUsualWeight(int index);

    ShellView& m_shell;
    EntryPanel& m_entry;
    OrderBoard& m_board;
    FormState& m_state;
    RecordAccess& m_db;
    LabelRecord& m_label;
    MessageService& m_messages;
    WeightCheck& m_weights;
    Hooks m_hooks;
};

} // namespace knit
