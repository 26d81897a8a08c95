/*
 * Builds the window's fixed widgets and keeps pointers to them: the frame with its eight central
 * panels, the date and shift labels, the word mark under LBL, the keypad area and the reprint
 * button, then the contents of the exit panel SP2 and the barcode reprint panel. Positions are set
 * through TwipLayouts. Each panel from makePanel gets its own layout, which the later builders
 * look up with TwipLayout::of. showAndHide and showHome switch which central panel is visible, and
 * stackCentralPanels moves the cascaded panels onto one spot.
 */
#include "ShellView.h"

#include "Artwork.h"
#include "platform/OperatorLanguage.h"
#include "terminal/ShiftRule.h"

#include <QCoreApplication>
#include <QWidget>

namespace knit {

namespace {

ui::Panel3D* makePanel(QWidget* parent, const char* name)
{
    auto* p = new ui::Panel3D(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setBackColor(art::palette::Panel);
    p->setBevelOuter(ui::Panel3D::Bevel::Raised);
    p->setBevelWidth(2);
    // The layout is attached to the panel so that TwipLayout::of(panel) has one to return when the
    // panel's contents are placed.
    new ui::TwipLayout(p);
    return p;
}

ui::TouchLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, double points, bool bold,
                          const QColor& fore, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* l = new ui::TouchLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFontSize(points);
    l->setFontBold(bold);
    l->setForeColor(fore);
    l->setAlignment(alignment);
    return l;
}

ui::PictureButton* makeButton(QWidget* parent, const char* name, const QString& caption, double points,
                              const QColor& back, const QColor& fore)
{
    auto* b = new ui::PictureButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFontSize(points);
    b->setFontBold(true);
    b->setBackColor(back);
    b->setForeColor(fore);
    return b;
}

// The reprint button's and panel's name in the operator's language.
QString reprintLine()
{
    return QCoreApplication::translate("terminal", "REPRINT LABEL");
}

} // namespace

ShellView::ShellView(QWidget* window)
{
    // The order is required: buildExitPanel and buildBarcodePanel use SP1, SP2 and the layout
    // created by buildFrame.
    buildFrame(window);
    buildExitPanel();
    buildBarcodePanel();
}

void ShellView::buildFrame(QWidget* window)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, art::palette::Frame);
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    layout = new ui::TwipLayout(window, QSize(ui::CanvasWidthTwips, ui::CanvasHeightTwips));

    // Central panels; loading stacks them on the central area. Until then
    // each stands where the designer left it, off to the side.
    SP1 = makePanel(window, "SP1");
    SP2 = makePanel(window, "SP2");
    SP3 = makePanel(window, "SP3");
    SP4 = makePanel(window, "SP4");
    SP5 = makePanel(window, "SP5");
    SP6 = makePanel(window, "SP6");
    SP7 = makePanel(window, "SP7");
    sspLot = makePanel(window, "sspLot");
    ui::Panel3D* panels[] = {SP1, SP2, SP3, SP4, SP5, SP6, SP7, sspLot};
    // Each of the eight panels is placed 120 further right and down than the previous one: SP1 at
    // CentreLeft, sspLot at CentreLeft + 840.
    for (int i = 0; i < 8; ++i) {
        m_panels[size_t(i)] = panels[i];
        layout->place(panels[i], CentreLeft + 120 * i, CentreTop + 120 * i, CentreWidth, CentreHeight);
    }
    SP1->setPicture(art::homePicture());
    SP1->setBevelOuter(ui::Panel3D::Bevel::Inset);
    SP5->setBackColor(art::palette::Frame.lighter(120));

    // Working date and shift, top left. LBLDATE is the hidden copy that the
    // statements read.
    LBLDATE1 = makeLabel(window, "LBLDATE1", QString(), 17, true, art::palette::FrameText);
    layout->place(LBLDATE1, 60, 45, 2610, 525);
    // LBLDATE is placed at the same spot as LBLDATE1 but is shorter and kept hidden.
    LBLDATE = makeLabel(window, "LBLDATE", QString(), 10, false, art::palette::FrameText);
    layout->place(LBLDATE, 60, 45, 2610, 300);
    LBLDATE->hide();
    LBLDN = makeLabel(window, "LBLDN", QString(), 15, true, art::palette::Accent);
    // The shift shows in the operator's language; the caption stays "(Day)".
    LBLDN->setShownForm([](const QString& caption, const QFont&, const QSize&) { return shownShiftLabel(caption); });
    layout->place(LBLDN, 60, 540, 2610, 405);

    // The word mark under the hidden touch area LBL.
    auto* mark = new ui::Panel3D(window);
    mark->setObjectName(QStringLiteral("imgWordMark"));
    mark->setBevelOuter(ui::Panel3D::Bevel::None);
    mark->setBackColor(art::palette::Frame);
    mark->setPicture(art::wordMarkPicture());
    // The mark ignores touches, so touches in its area reach LBL; LBL has an empty caption and
    // spans 0–675, covering the mark's 90–675.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->place(mark, 2730, 90, 2520, 585);
    LBL = makeLabel(window, "LBL", QString(), 9, false, art::palette::FrameText);
    layout->place(LBL, 2730, 0, 2520, 675);

    lblDB = makeLabel(window, "lblDB", QStringLiteral("Database Name"), 9, false, art::palette::FrameText);
    layout->place(lblDB, 2730, 690, 2520, 270);
    // lblDB stays hidden.
    lblDB->hide();

    // Keypad along the bottom edge; the barcode reprint button and the scale
    // state to its right.
    Picture4 = new ui::Panel3D(window);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setBackColor(QColor(0x3A, 0x4A, 0x5C));
    Picture4->setBevelOuter(ui::Panel3D::Bevel::Inset);
    new ui::TwipLayout(Picture4);
    layout->place(Picture4, 30, 8280, 13380, 3210);

    Btn_Barcode = makeButton(window, "Btn_Barcode",
                             QStringLiteral("바코드 재출력") + withOperatorLine(QStringLiteral("\r\n"), reprintLine()), 12,
                             QColor(0xF4, 0xF6, 0xF8), art::palette::Ink);
    Btn_Barcode->setPicture(art::barcodePicture(art::palette::Ink));
    // The caption sits at the bottom so it stays clear of the barcode glyph drawn on the upper
    // part of the face.
    Btn_Barcode->setCaptionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    layout->place(Btn_Barcode, 13470, 8280, 1860, 1560);

    LBLCONN = makeLabel(window, "LBLCONN", QString(), 11, true, art::palette::FrameText);
    // The Korean state takes three lines ("COM2 포트 / 전송률 9600로 /
    // 연결되었습니다."), the line under it at most two.
    layout->place(LBLCONN, 13470, 9870, 1860, 930);
    LBLCONN_ENG = makeLabel(window, "LBLCONN_ENG", QString(), 10, true, art::palette::FrameText);
    layout->place(LBLCONN_ENG, 13470, 10800, 1860, 690);
}

void ShellView::buildExitPanel()
{
    ui::TwipLayout* l = ui::TwipLayout::of(SP2);
    LBLPW = makeLabel(SP2, "LBLPW", QStringLiteral("비밀번호를 입력하십시오."), 18, true, art::palette::Ink);
    l->place(LBLPW, 300, 1500, CentreWidth - 600, 600);
    LBLPW_ENG = makeLabel(SP2, "LBLPW_ENG", QCoreApplication::translate("terminal", "Please enter password."), 16, true,
                          art::palette::Teal.darker(130));
    l->place(LBLPW_ENG, 300, 2100, CentreWidth - 600, 540);
    TXTPW = new ui::TouchLineEdit(SP2);
    TXTPW->setObjectName(QStringLiteral("TXTPW"));
    TXTPW->setFontSize(24);
    TXTPW->setFontBold(true);
    TXTPW->setAlignment(Qt::AlignCenter);
    // The exit code is a password: shown as dots to anyone standing by.
    TXTPW->setEchoMode(QLineEdit::Password);
    l->place(TXTPW, 1620, 2940, 4999, 840);
    cmdEXIT = makeButton(SP2, "cmdEXIT", QStringLiteral("확 인\r\n") + QCoreApplication::translate("terminal", "OK"),
                         16, QColor(0xE6, 0xEC, 0xF2), art::palette::Ink);
    l->place(cmdEXIT, 2820, 4140, 2600, 1140);
}

void ShellView::buildBarcodePanel()
{
    // The parent is the window (SP1's parent), so this panel sits over the central area as a
    // sibling of the central panels. It is not in the array filled by buildFrame.
    SPBarcode = makePanel(SP1->parentWidget(), "SPBarcode");
    SPBarcode->setBackColor(QColor(0xFF, 0xF8, 0xE1));
    SPBarcode->setBevelWidth(3);
    // Placed 870 right and 1320 down from the central area's corner, 6500 × 3900.
    layout->place(SPBarcode, CentreLeft + 870, CentreTop + 1320, 6500, 3900);
    ui::TwipLayout* l = ui::TwipLayout::of(SPBarcode);
    Label16 = makeLabel(SPBarcode, "Label16",
                        QStringLiteral("바코드 재출력") + withOperatorLine(QStringLiteral(" · "), reprintLine()), 18, true,
                        art::palette::Ink);
    l->place(Label16, 150, 150, 6200, 660);
    lTitle4 = makeLabel(SPBarcode, "lTitle4",
                        QStringLiteral("단번")
                            + withOperatorLine(QStringLiteral("\r\n"),
                                               QCoreApplication::translate("terminal", "(ROLL NO)")),
                        operatorLanguageSet() ? 11 : 15, true, art::palette::Ink);
    // The operator's line "(MÃ CUỘN)" takes some of the number's width.
    const int titleWidth = operatorLanguageSet() ? 1560 : 1200;
    l->place(lTitle4, 240, 1140, titleWidth, 780);
    TxtBarcode = new ui::TouchLineEdit(SPBarcode);
    TxtBarcode->setObjectName(QStringLiteral("TxtBarcode"));
    TxtBarcode->setFontSize(18);
    TxtBarcode->setFontBold(true);
    // The box's right edge is always 300 + 5960 = 6260: with the 1560 title it starts at 1860 and
    // is 4400 wide; with the 1200 title it starts at 1500 and is 4760 wide.
    l->place(TxtBarcode, 300 + titleWidth, 1140, 5960 - titleWidth, 780);
    CmdBarCode_Ok = makeButton(SPBarcode, "CmdBarCode_Ok",
                               QStringLiteral("확인")
                                   + withOperatorLine(QStringLiteral("\r\n"), QCoreApplication::translate("terminal", "OK")),
                               15, QColor(0xD9, 0xEF, 0xD9), art::palette::Ink);
    l->place(CmdBarCode_Ok, 900, 2460, 2160, 1050);
    CmdBarCode_Cancel = makeButton(
        SPBarcode, "CmdBarCode_Cancel",
        QStringLiteral("취소") + withOperatorLine(QStringLiteral("\r\n"), QCoreApplication::translate("terminal", "CANCEL")),
        15, QColor(0xF2, 0xDE, 0xDE), art::palette::Ink);
    l->place(CmdBarCode_Cancel, 3440, 2460, 2160, 1050);
    // The panel is hidden until the reprint is used.
    SPBarcode->hide();
}

void ShellView::stackCentralPanels()
{
    // Moving every panel onto CentreLeft, CentreTop removes the 120-step cascade left by
    // buildFrame.
    for (ui::Panel3D* p : centralPanels())
        layout->moveTo(p, CentreLeft, CentreTop);
}

void ShellView::showAndHide(std::initializer_list<QWidget*> shown, std::initializer_list<QWidget*> hidden)
{
    // Hiding runs before showing, so a widget named in both lists ends up shown.
    for (QWidget* w : hidden)
        w->hide();
    for (QWidget* w : shown)
        w->show();
}

void ShellView::showHome()
{
    // SP7 is in neither list, so showHome leaves it as it is.
    showAndHide({SP1}, {SP2, SP3, SP4, SP5, SP6, sspLot});
}

} // namespace knit
