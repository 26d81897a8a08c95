#pragma once

#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/TouchLabel.h"
#include "platform/widgets/TouchLineEdit.h"
#include "platform/widgets/TwipLayout.h"

#include <array>
#include <initializer_list>

class QWidget;

namespace knit {

// The frame of the floor terminal window: the central panels (one shown at a
// time), the date and shift labels, the scale state labels, the hidden touch
// label LBL, the exit panel's controls and the barcode reprint panel. Pure
// view: the handlers live in the classes that receive it.
//
// Every control's objectName is its established control name.
class ShellView {
public:
    // Central area shared by the central panels (twips).
    static constexpr int CentreLeft = 3070;
    static constexpr int CentreTop = 990;
    static constexpr int CentreWidth = 8240;
    static constexpr int CentreHeight = 7185;

    // Builds the frame inside window, which gets a top-level twip layout.
    explicit ShellView(QWidget* window);

    ui::TwipLayout* layout; // the window's canvas

    // Central panels.
    ui::Panel3D* SP1;    // home
    ui::Panel3D* SP2;    // exit
    ui::Panel3D* SP3;    // machine order board
    ui::Panel3D* SP4;    // roll entry
    ui::Panel3D* SP5;    // blank while a label prints
    ui::Panel3D* SP6;    // production list of a shift
    ui::Panel3D* SP7;    // worker pick list
    ui::Panel3D* sspLot; // lot pick list
    // Shown over the others.
    ui::Panel3D* SPBarcode;

    // Frame labels and buttons.
    ui::TouchLabel* LBLDATE1;
    ui::TouchLabel* LBLDATE;
    ui::TouchLabel* LBLDN;
    ui::TouchLabel* LBLCONN;
    ui::TouchLabel* LBLCONN_ENG;
    ui::TouchLabel* lblDB;
    ui::TouchLabel* LBL;
    ui::PictureButton* Btn_Barcode;
    ui::Panel3D* Picture4; // the keypad's place along the bottom edge

    // Exit panel SP2.
    ui::TouchLabel* LBLPW;
    ui::TouchLabel* LBLPW_ENG;
    ui::TouchLineEdit* TXTPW;
    ui::PictureButton* cmdEXIT;

    // Barcode reprint panel SPBarcode.
    ui::TouchLabel* Label16;
    ui::TouchLabel* lTitle4;
    ui::TouchLineEdit* TxtBarcode;
    ui::PictureButton* CmdBarCode_Ok;
    ui::PictureButton* CmdBarCode_Cancel;

    // The eight central panels, in the order SP1..SP7, sspLot.
    const std::array<ui::Panel3D*, 8>& centralPanels() const { return m_panels; }

    // Moves the eight central panels onto the one central area.
    void stackCentralPanels();

    // Shows the first list and hides the second.
    static void showAndHide(std::initializer_list<QWidget*> shown, std::initializer_list<QWidget*> hidden);

    // Home state: SP1 shown; SP2, SP3, SP4, SP5, SP6 and sspLot hidden (the
    // worker list SP7 closes itself).
    void showHome();

private:
    std::array<ui::Panel3D*, 8> m_panels{};
    void buildFrame(QWidget* window);
    void buildExitPanel();
    void buildBarcodePanel();
};

} // namespace knit
