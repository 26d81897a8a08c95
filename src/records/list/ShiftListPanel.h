#pragma once

#include "platform/MessageService.h"
#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "records/ShiftListModel.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"

#include <functional>

namespace knit {

class ShellView;
class OrderBoard;

// The shift production list on SP6: the rolls registered on the selected
// machine in one shift (grid SS1, a view of rows()), their count SPCNT and
// weight total SPKG, and BTNBEFORE back to the order board. The board's
// buttons BTNSNOW (this shift) and BTNSBEFORE (the shift before) open it.
//
// The rows stay until the next listing; the correction, the deletion, the
// reprint and the lot and worker picks read and change them through rows().
class ShiftListPanel {
public:
    struct Hooks {
        // Code of the selected machine ("" when none is selected).
        std::function<QString()> selectedMachineCode;
    };

    // Row height of the list: a finger's width on the floor's screens.
    static constexpr int RowHeightTwips = 600;

    ShiftListPanel(ShellView& shell, OrderBoard& board, FormState& state, RecordAccess& db, MessageService& messages,
                   Hooks hooks);

    ui::SpreadGrid* SS1;
    ui::TouchLabel* SPKG;
    ui::TouchLabel* SPCNT;
    ui::PictureButton* BTNBEFORE;

    ShiftListModel& rows() { return m_rows; }
    const ShiftListModel& rows() const { return m_rows; }

    // Lists the rolls of a job date and shift code on the selected machine.
    void fnDayMakeQuery(const QString& jobDate, const QString& shiftCode);

    void BTNSNOW_Click();
    void BTNSBEFORE_Click();
    void BTNBEFORE_Click();

private:
    void buildControls();
    void showList();
    void showTotals(qsizetype rolls, double kg);
    void clearTotals();

    ShellView& m_shell;
    FormState& m_state;
    RecordAccess& m_db;
    MessageService& m_messages;
    Hooks m_hooks;
    ShiftListModel m_rows;
};

} // namespace knit
