#pragma once

#include "platform/MessageService.h"
#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "production/LotGridModel.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"

#include <array>

namespace knit {

class ShellView;
class EntryPanel;
class PickTarget;

// The lot panel sspLot, shown in place of the entry panel SP4 when the lot
// (LBLLOT_NO or its panel SPLOT_NO) is touched. It lists the lots the
// database allows for the entry's order in ssLot (their pass companies in
// the hidden ssPass_com), twenty to a page, with the arrows cmdLOT_MOVE and
// the page label lblLOT_PAGE. Touching a lot puts it and its pass company
// into the entry panel and into the entry's row (PickTarget); btnLot_Close
// closes the list without a change.
class LotPanel {
public:
    static constexpr int GridRowHeightTwips = 510;

    LotPanel(ShellView& shell, EntryPanel& entry, PickTarget& target, FormState& state, RecordAccess& db,
             MessageService& messages);

    ui::Panel3D* SSPanel29;
    ui::SpreadGrid* ssLot;
    ui::SpreadGrid* ssPass_com;
    ui::TouchLabel* lblLOT_PAGE;
    std::array<ui::PictureButton*, 2> cmdLOT_MOVE{}; // (0) back, (1) on
    ui::PictureButton* btnLot_Close;

    const LotGridModel& lots() const { return m_lots; }

    void LBLLOT_NO_Click();
    void sbLotList();
    void sbLotPage(int firstColumn);
    void cmdLOT_MOVE_Click(int index);
    // Touch on the lot at (column, row) of ssLot, both 1-based.
    void ssLot_Click(int column, int row);
    void btnLot_Close_Click();

private:
    void buildControls();
    void backToEntry();
    void setPagingShown(bool shown);

    ShellView& m_shell;
    EntryPanel& m_entry;
    PickTarget& m_target;
    FormState& m_state;
    RecordAccess& m_db;
    MessageService& m_messages;
    LotGridModel m_lots;
    PassCompanyGridModel m_passCompanies{&m_lots};
};

} // namespace knit
