#pragma once

#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/TouchLabel.h"

#include <array>

namespace knit {

// The roll entry panel SP4: the chosen order's fields, the four value panels
// (lot, speed, revolution count, weight), the inspection room choice and the
// two button bars SPINS (new roll) and SPUP (correction). A view: order
// selection, the keypad, the scale and the registration fill and read it.
class EntryPanel {
public:
    // Builds the controls inside sp4 (which has a nested twip layout).
    explicit EntryPanel(ui::Panel3D* sp4);

    ui::Panel3D* SP4;
    ui::Panel3D* SSPanel23;
    ui::TouchLabel* LBLSNAME;
    ui::TouchLabel* LBLMAKEDATE;
    ui::Panel3D* SPWORKER; // the worker's panel: touching it or LBLWORKER opens the worker list
    ui::TouchLabel* LBLWORKER;
    ui::TouchLabel* LBLROLL_NO;
    ui::Panel3D* SPLOT_NO;
    ui::TouchLabel* LBLLOT_NO;
    ui::TouchLabel* LBLPASS_COM;
    ui::Panel3D* SPRPM;
    ui::TouchLabel* LBLRPM;
    ui::Panel3D* SPROLL_COUNT;
    ui::TouchLabel* LBLROLL_COUNT;
    ui::Panel3D* SPWEIGHT;
    ui::TouchLabel* LBLWEIGHT;
    // A caption of the panel: its Korean line and the line below it.
    struct CaptionLines {
        ui::TouchLabel* korean = nullptr;
        ui::TouchLabel* english = nullptr;
    };
    // The order's usual roll weight under the reading, LBLUSUAL_WEIGHT and
    // LBLUSUAL_WEIGHT_ENG (WeightCheck writes them).
    CaptionLines usualWeight;
    ui::Panel3D* SPIPT;
    std::array<ui::PictureButton*, 4> OPTIPT{}; // OPTIPT(1)..OPTIPT(4) at [0..3]
    ui::Panel3D* SPINS;
    ui::Panel3D* SPUP;

    ui::PictureButton* optipt(int i) const { return OPTIPT.at(size_t(i - 1)); }
    // The four single-value panels whose highlight the keypad sets.
    std::array<ui::Panel3D*, 4> valuePanels() const { return {SPLOT_NO, SPRPM, SPROLL_COUNT, SPWEIGHT}; }
};

} // namespace knit
