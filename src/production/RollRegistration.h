#pragma once

#include "platform/MessageService.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"

#include <functional>
#include <optional>

namespace knit {

class ShellView;
class EntryPanel;
class WeightCheck;
struct DecimalWeight;
struct WeightWarning;
class OrderBoard;
struct LabelRecord;
struct RollRow;
struct RollDay;
class OrderRow;
namespace ui {
class PictureButton;
}

// Registering a roll from the entry panel: the save button BTNSAVE checks
// the lot and the scale's weight, stores the roll in MK_DAYMAKE in its own
// transaction, prints its label through the label window and returns the
// screen to its home state; the cancel button BTNCANCEL abandons the entry.
// Both buttons sit on the new-roll bar SPINS of the entry panel.
class RollRegistration {
public:
    struct Hooks {
        // Shows the label window FRMPRT modally; it prints LabelRecord and
        // closes itself.
        std::function<void()> showLabelWindow;
        // Every machine button back to the unselected colour.
        std::function<void()> resetMachineColours;
        // The roll is committed and LabelRecord filled, before its label
        // prints: for the journal, with the warning the operator saved it
        // against (its weight far from the order's usual one), if any.
        std::function<void(const RollRow&, const std::optional<WeightWarning>&)> rollStored = {};
    };

    // Builds BTNSAVE and BTNCANCEL on the entry panel's SPINS. `weights`
    // says whether a reading is far from the order's usual weight.
    RollRegistration(ShellView& shell, EntryPanel& entry, OrderBoard& board, FormState& state, RecordAccess& db,
                     LabelRecord& label, MessageService& messages, WeightCheck& weights, Hooks hooks);

    ui::PictureButton* BTNSAVE;
    ui::PictureButton* BTNCANCEL;

    void BTNSAVE_Click();
    void BTNCANCEL_Click();

    // The weight shown once a roll is saved, so the next one needs a new reading.
    static inline const QString WeightAfterSave = QStringLiteral("0.0");

    static Message lotMissingMessage();
    static Message weightMissingMessage();
    static Message notSavedMessage();
    // Asked before a roll whose reading is far from its order's usual
    // weight is saved; No (the default) goes back to the entry.
    static Message farFromUsualMessage(const DecimalWeight& reading, const DecimalWeight& usual);
    // How often the insert of a roll is tried, each time in a transaction of
    // its own with the number settled afresh, when it is refused.
    static constexpr int SaveAttempts = 3;

private:
    // The roll row from the entry panel, the selected order's row and the
    // roll's day.
    RollRow rollRow(const OrderRow& order, const RollDay& day, const QString& lot, const QString& storedWeight,
                    const QString& measuredWeight) const;
    // Stores the roll in its own transaction under the number settled inside
    // it, and gives that number; nothing (rolled back, the reason kept in
    // Db's lastError() and written to standard error with the roll number)
    // when it was not stored.
    std::optional<QString> storeRoll(RollRow row, const QString& prefix);
    // The save's attempts: "" when the roll is stored (row.rollNumber then
    // holds its number), otherwise why it was not. A link lost on the way
    // throws db::DbError.
    QString saveAttempts(RollRow& row, const QString& prefix);
    int selectedInspectionRoom() const;
    void showHome();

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
