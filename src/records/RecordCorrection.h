#pragma once

#include "journal/ChangeRecorder.h"
#include "platform/MessageService.h"
#include "records/LabelRecord.h"
#include "records/RollCorrection.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"

#include <functional>

namespace knit {

class ShellView;
class EntryPanel;
namespace ui {
class PictureButton;
}

// Correcting, deleting and relabelling a roll of the shift's production list.
// A touch on a list row opens the roll in the entry panel SP4 with the
// correction bar SPUP (BTNPRT, BTNCAN, BTNMOD, BTNDEL) in place of the
// new-roll bar; lot, worker, count and input type may then be changed.
// BTNMOD writes the roll and its running order in one transaction, BTNDEL
// deletes the roll, BTNCAN leaves for the order board, BTNPRT prints the
// roll's label again. While a roll is open EntryBusy holds off the idle
// return; BTNMOD and BTNDEL release it as soon as they are touched.
class RecordCorrection {
public:
    struct Hooks {
        // The row of the production list (1-based), or nullptr when there
        // is none. Picks made during the correction are written into it.
        std::function<const ShiftListRow*(int row)> listedRoll;
        // Shows the label window FRMPRT modally for LabelRecord.
        std::function<void()> showLabelWindow;
        // Every machine button back to the unselected colour.
        std::function<void()> resetMachineColours;
    };

    // Builds the bar's buttons on the entry panel's SPUP. Corrections and
    // deletions are journalled through `recorder`: committing before their
    // commit goes, then their outcome; one whose answer is lost is in doubt
    // and settled by the window later.
    RecordCorrection(ShellView& shell, EntryPanel& entry, FormState& state, RecordAccess& db, LabelRecord& label,
                     MessageService& messages, ChangeRecorder& recorder, Hooks hooks);

    ui::PictureButton* BTNPRT;
    ui::PictureButton* BTNCAN;
    ui::PictureButton* BTNMOD;
    ui::PictureButton* BTNDEL;

    // The cell touch of the list: only the row counts; the header row (0)
    // and rows past the list open nothing.
    void SS1_Click(int col, int row);
    void BTNMOD_Click();
    void BTNDEL_Click();
    void BTNCAN_Click();
    void BTNPRT_Click();

    static inline const QString WeightAfterCorrection = QStringLiteral("0.0");

private:
    const ShiftListRow* selectedRoll() const;
    // A change of a stored roll, journalled: `change` runs it with a
    // callback for its committing line (given the line's entry) and sets why
    // it was not done. Shows the in-doubt box when its answer was lost,
    // `failed` when it was not done.
    using Committing = std::function<void(const JournalEntry&)>;
    bool journalled(const ShiftListRow& roll, const QString& title, const Message& failed,
                    const std::function<bool(const Committing&, QString* reason)>& change);
    // The panel's choice of input type, 1..4.
    int selectedInputType() const;
    void showHome();

    ShellView& m_shell;
    EntryPanel& m_entry;
    FormState& m_state;
    RecordAccess& m_db;
    LabelRecord& m_label;
    MessageService& m_messages;
    ChangeRecorder& m_recorder;
    Hooks m_hooks;
};

} // namespace knit
