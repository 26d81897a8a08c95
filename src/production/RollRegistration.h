#pragma once

#include "journal/ChangeRecorder.h"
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
class TouchLabel;
}

// Registering a roll from the entry panel: the save button BTNSAVE checks
// the lot and the scale's weight, stores the roll in MK_DAYMAKE in its own
// transaction, prints its label through the label window and returns the
// screen to its home state; the cancel button BTNCANCEL abandons the entry.
// Both buttons sit on the new-roll bar SPINS of the entry panel.
//
// A save ends stored (journalled, labelled), not saved (the server refused
// it, or the link went before its commit was sent) or in doubt (the commit's
// answer was lost): the roll is journalled as committing before its commit
// goes, the operator hears that it will be checked, and the window settles
// it once the server answers again (ChangeSettlement).
class RollRegistration {
public:
    struct Hooks {
        // Shows the label window FRMPRT modally; it prints LabelRecord and
        // closes itself. The roll's machine and worker, for the journal.
        std::function<void(const QString& machine, const QString& worker)> showLabelWindow;
        // Every machine button back to the unselected colour.
        std::function<void()> resetMachineColours;
    };

    // Builds BTNSAVE and BTNCANCEL on the entry panel's SPINS. `weights`
    // says whether a reading is far from the order's usual weight; the
    // journal's lines of each save go through `recorder`.
    RollRegistration(ShellView& shell, EntryPanel& entry, OrderBoard& board, FormState& state, RecordAccess& db,
                     LabelRecord& label, MessageService& messages, WeightCheck& weights, ChangeRecorder& recorder,
                     Hooks hooks);

    ui::PictureButton* BTNSAVE;
    ui::PictureButton* BTNCANCEL;
    // Over the bar from the save's touch until the server's answer: the
    // roll is being saved (the screen is not painted again while it waits).
    ui::TouchLabel* LBLSAVING;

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
    // How often a roll is tried, each time in a transaction of its own with
    // the number settled afresh, when the server refused it for a reason a
    // new try can overcome: its number taken in between, or this save chosen
    // as a deadlock victim.
    static constexpr int SaveAttempts = 3;
    static QString savingCaption();

private:
    // How a save ended.
    struct Outcome {
        enum class Kind { Stored, NotSaved, InDoubt } kind = Kind::NotSaved;
        QString reason; // not saved: why
    };
    // The roll row from the entry panel, the selected order's row and the
    // roll's day.
    RollRow rollRow(const OrderRow& order, const RollDay& day, const QString& lot, const QString& storedWeight,
                    const QString& measuredWeight) const;
    // Stores the roll in its own transaction under the number settled inside
    // it (row.rollNumber then holds it, and LabelRecord its label texts).
    // Not saved: rolled back, the reason kept in Db's lastError() and
    // written to standard error with the roll number.
    Outcome storeRoll(RollRow& row, const OrderRow& order, const QString& prefix,
                      const std::optional<WeightWarning>& warning);
    Outcome saveAttempts(RollRow& row, const OrderRow& order, const QString& prefix,
                         const std::optional<WeightWarning>& warning);
    // LabelRecord for the roll, as it prints once stored.
    void fillLabel(const RollRow& row, const OrderRow& order);
    int selectedInspectionRoom() const;
    void showSaving(bool saving);
    void showHome();

    ShellView& m_shell;
    EntryPanel& m_entry;
    OrderBoard& m_board;
    FormState& m_state;
    RecordAccess& m_db;
    LabelRecord& m_label;
    MessageService& m_messages;
    WeightCheck& m_weights;
    ChangeRecorder& m_recorder;
    Hooks m_hooks;
};

} // namespace knit
