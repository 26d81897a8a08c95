#pragma once

#include "platform/MessageService.h"
#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"
#include "terminal/OrderRows.h"

#include <array>

namespace knit {

class ShellView;

// The machine order board on SP3: five order panels SPORD(1..5), the list
// buttons BTNSBEFORE and BTNSNOW, Command2 (back home) and the hidden order
// grid SS. The board statement's rows live in the model orders(); SS is a
// view of it (every row, all its columns) and the panels show rows 1..5.
class OrderBoard {
public:
    static constexpr int PanelCount = 5;
    static constexpr int GridColumns = ordercol::Count;
    // Top of the worker label for a name on two lines, and on one line
    // (lowered to the middle of the row).
    static constexpr int WorkerTopTwoLines = 690;
    static constexpr int WorkerTopOneLine = 810;

    struct OrderPanelView {
        ui::Panel3D* SPORD;
        ui::PictureButton* BTNORD;
        ui::PictureButton* BTNEND;
        ui::TouchLabel* LBLORD_WORKER;
        ui::TouchLabel* LBLORD_WORKER1;
        ui::TouchLabel* LBLORD_TARGETS;
        ui::TouchLabel* LBLORD_MAKE;
        ui::TouchLabel* LBLMI;
        ui::TouchLabel* LBLSERL;
        ui::Panel3D* IMGORD;
    };

    OrderBoard(ShellView& shell, FormState& state, RecordAccess& db, MessageService& messages);

    // Order panel k (1..5).
    const OrderPanelView& panel(int k) const { return m_panels.at(size_t(k - 1)); }
    ui::SpreadGrid* SS;

    // The board's rows (1-based, row k behind panel k); SS mirrors them.
    OrderRows& orders() { return m_orders; }
    const OrderRows& orders() const { return m_orders; }
    // The order chosen last (FormState::SelectedOrderSlot); an empty row
    // when none is.
    const OrderRow& selectedOrder() const { return m_orders.at(m_state.SelectedOrderSlot); }
    ui::PictureButton* BTNSBEFORE;
    ui::PictureButton* BTNSNOW;
    ui::PictureButton* Command2;

    // Builds the board of a machine (its code) for the working date and
    // shift shown on the screen and the selected section.
    void sbOrderBoard(const QString& machineCode);
    void Command2_Click();

private:
    void buildPanel(int k);
    void placeWorker(const OrderPanelView& v);

    ShellView& m_shell;
    FormState& m_state;
    RecordAccess& m_db;
    MessageService& m_messages;
    std::array<OrderPanelView, PanelCount> m_panels{};
    OrderRows m_orders;
};

} // namespace knit
