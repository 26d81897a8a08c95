/*
 * Lays out the roll entry panel SP4 in twips. A name strip runs across the top, with a left column
 * (knit date, worker, roll number, lot) and a right column (speed, roll count, weight) below it.
 * Under those come the inspection room choice and two button bars that share one rectangle.
 * fieldCaption, valueLabel and valuePanel each create one piece and place it through the parent's
 * TwipLayout, so every parent gets its TwipLayout before they are called. The constructor only
 * builds and places controls, picks room 1 and hides SPUP; other code fills and reads the fields.
 */
#include "EntryPanel.h"

#include "platform/OperatorLanguage.h"
#include "platform/VbColor.h"
#include "platform/widgets/ControlName.h"
#include "platform/widgets/NameFit.h"

#include <QButtonGroup>
#include <QCoreApplication>

namespace knit {

namespace {

const QColor Ink{0x1A, 0x22, 0x2C};
const QColor CaptionInk{0x17, 0x3F, 0x6B};
const QColor SubInk{0x5A, 0x66, 0x72};

// These constants give RightLeft = 60 + 4030 + 60 = 4150 and RowTop = 60 + 1200 + 60 = 1320, so
// row(r) is 1320 + 720 * r and row(3) is 3480.
constexpr int Margin = 60;
constexpr int CaptionWidth = 1440;
constexpr int ColumnWidth = 4030;
constexpr int RightLeft = Margin + ColumnWidth + 60;
constexpr int NameHeight = 1200;
constexpr int RowTop = Margin + NameHeight + 60;
constexpr int RowPitch = 720;
constexpr int RowHeight = 660;
constexpr int RoomHeight = 1050;

// A field caption in Korean with its English name below, as on the mill's
// paper forms. Gives the two labels (the English one is null for a caption
// without an English line). The Korean line ends a little above the line
// under it: an accent on a capital there (Ộ, Ể) rises above the font's line
// and must stay clear of the Korean ink.
EntryPanel::CaptionLines fieldCaption(ui::Panel3D* parent, const QString& name, const QString& korean,
                                      const QString& english, const QRect& place)
{
    // This lookup needs the parent to already have a TwipLayout.
    ui::TwipLayout* l = ui::TwipLayout::of(parent);
    auto* k = new ui::TouchLabel(korean, parent);
    k->setObjectName(name);
    k->setFontSize(11);
    k->setFontBold(true);
    k->setForeColor(CaptionInk);
    k->setAlignment(english.isEmpty() ? Qt::AlignCenter : (Qt::AlignHCenter | Qt::AlignBottom));
    l->place(k, english.isEmpty() ? place : QRect(place.left(), place.top(), place.width(), place.height() * 21 / 40));
    if (english.isEmpty())
        return {k, nullptr};
    auto* e = new ui::TouchLabel(english, parent);
    e->setObjectName(name + QStringLiteral("_ENG"));
    e->setFontSize(7.5);
    e->setForeColor(SubInk);
    e->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->place(e, place.left(), place.top() + place.height() * 23 / 40, place.width(), place.height() * 17 / 40);
    return {k, e};
}

ui::TouchLabel* valueLabel(QWidget* parent, const char* name, double points, const QRect& place)
{
    auto* v = new ui::TouchLabel(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setFontSize(points);
    v->setFontBold(true);
    v->setForeColor(Ink);
    v->setAlignment(Qt::AlignCenter);
    ui::TwipLayout::of(parent)->place(v, place);
    return v;
}

// The new panel gets its own TwipLayout so valueLabel can place labels inside it.
ui::Panel3D* valuePanel(ui::Panel3D* parent, const char* name, const QRect& place)
{
    auto* p = new ui::Panel3D(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setBackColor(colors::White.toQColor());
    p->setBevelOuter(ui::Panel3D::Bevel::Inset);
    p->setBevelWidth(2);
    new ui::TwipLayout(p);
    ui::TwipLayout::of(parent)->place(p, place);
    return p;
}

} // namespace

EntryPanel::EntryPanel(ui::Panel3D* sp4) : SP4(sp4)
{
    ui::TwipLayout* l = ui::TwipLayout::of(sp4);
    // Both the name strip and the room strip are 8240 - 120 = 8120 wide.
    const int width = 8240 - 2 * Margin;

    SSPanel23 = new ui::Panel3D(sp4);
    SSPanel23->setObjectName(QStringLiteral("SSPanel23"));
    SSPanel23->setBackColor(QColor(0xFF, 0xFF, 0xC0));
    SSPanel23->setBevelOuter(ui::Panel3D::Bevel::Inset);
    new ui::TwipLayout(SSPanel23);
    l->place(SSPanel23, Margin, Margin, width, NameHeight);
    fieldCaption(SSPanel23, QStringLiteral("lblCapSNAME"), QStringLiteral("원 단 명"),
                 QCoreApplication::translate("production", "(TEXTURE NAME)"), QRect(30, 210, CaptionWidth, 780));
    // The name value starts 60 twips right of the caption, at 1500, and is 8120 - 1440 - 150 =
    // 6530 wide.
    LBLSNAME = valueLabel(SSPanel23, "LBLSNAME", 12, QRect(CaptionWidth + 60, 45, width - CaptionWidth - 150, NameHeight - 90));
    LBLSNAME->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const auto row = [](int r) { return RowTop + r * RowPitch; };
    // Each value is 4030 - 1440 - 60 = 2530 wide, and the left values start at 60 + 1440 + 60 =
    // 1560.
    const int valueWidth = ColumnWidth - CaptionWidth - 60;

    fieldCaption(sp4, QStringLiteral("lblCapMAKEDATE"), QStringLiteral("생 산 일"),
                 QCoreApplication::translate("production", "(KNIT DATE)"),
                 QRect(Margin, row(0), CaptionWidth, RowHeight));
    LBLMAKEDATE = valueLabel(sp4, "LBLMAKEDATE", 12, QRect(Margin + CaptionWidth + 60, row(0), valueWidth, RowHeight));
    fieldCaption(sp4, QStringLiteral("lblCapWORKER"), QStringLiteral("작 업 자"),
                 QCoreApplication::translate("production", "(WORKER)"), QRect(Margin, row(1), CaptionWidth, RowHeight));
    SPWORKER = valuePanel(sp4, "SPWORKER", QRect(Margin + CaptionWidth + 60, row(1), valueWidth, RowHeight));
    LBLWORKER = valueLabel(SPWORKER, "LBLWORKER", 11, QRect(30, 30, valueWidth - 60, RowHeight - 60));
    // The worker's name over the code, shortened to fit with its given name
    // whole; the caption stays the name and code as the worker list gave them.
    LBLWORKER->setShownForm(ui::nameLinesInRoom);
    fieldCaption(sp4, QStringLiteral("lblCapROLL_NO"), QStringLiteral("단  번"),
                 QCoreApplication::translate("production", "(ROLL NO)"),
                 QRect(Margin, row(2), CaptionWidth, RowHeight));
    LBLROLL_NO = valueLabel(sp4, "LBLROLL_NO", 14, QRect(Margin + CaptionWidth + 60, row(2), valueWidth, RowHeight));
    for (ui::TouchLabel* v : {LBLMAKEDATE, LBLWORKER, LBLROLL_NO})
        v->setBackColor(colors::White.toQColor());

    // LOT NO and R.P.M have no English line of their own; the operator's
    // line comes under them only when a language is set.
    fieldCaption(sp4, QStringLiteral("lblCapLOT_NO"), QStringLiteral("LOT NO"),
                 operatorLanguageLine(QCoreApplication::translate("production", "(LOT NO)")),
                 QRect(Margin, row(3), CaptionWidth, RowHeight + RowPitch));
    // The lot panel spans two rows, 660 + 720 = 1380 high, from 3480 to 4860. Inside it, the lot
    // number takes 45 to 765 and the pass comment 780 to 1320.
    SPLOT_NO = valuePanel(sp4, "SPLOT_NO", QRect(Margin + CaptionWidth + 60, row(3), valueWidth, RowHeight + RowPitch));
    LBLLOT_NO = valueLabel(SPLOT_NO, "LBLLOT_NO", 9.75, QRect(45, 45, valueWidth - 90, 720));
    LBLPASS_COM = valueLabel(SPLOT_NO, "LBLPASS_COM", 10, QRect(45, 780, valueWidth - 90, 540));
    LBLPASS_COM->setForeColor(SubInk);

    fieldCaption(sp4, QStringLiteral("lblCapRPM"), QStringLiteral("R.P.M"),
                 operatorLanguageLine(QCoreApplication::translate("production", "(RPM)")),
                 QRect(RightLeft, row(0), CaptionWidth, RowHeight));
    // The right values start at 4150 + 1440 + 60 = 5650.
    SPRPM = valuePanel(sp4, "SPRPM", QRect(RightLeft + CaptionWidth + 60, row(0), valueWidth, RowHeight));
    LBLRPM = valueLabel(SPRPM, "LBLRPM", 16, QRect(45, 45, valueWidth - 90, RowHeight - 90));
    fieldCaption(sp4, QStringLiteral("lblCapROLL_COUNT"), QStringLiteral("절 카운트"),
                 QCoreApplication::translate("production", "(ROLL COUNT)"),
                 QRect(RightLeft, row(1), CaptionWidth, RowHeight));
    SPROLL_COUNT = valuePanel(sp4, "SPROLL_COUNT", QRect(RightLeft + CaptionWidth + 60, row(1), valueWidth, RowHeight));
    LBLROLL_COUNT = valueLabel(SPROLL_COUNT, "LBLROLL_COUNT", 16, QRect(45, 45, valueWidth - 90, RowHeight - 90));
    // The weight caption sits at 3420 to 4080, about level with the middle of the weight panel,
    // which spans 2760 to 4860 (centre 3810).
    fieldCaption(sp4, QStringLiteral("lblCapWEIGHT"), QStringLiteral("중  량"),
                 QCoreApplication::translate("production", "(WEIGHT)"),
                 QRect(RightLeft, row(3) - 60, CaptionWidth, RowHeight));
    // The weight is read from a distance: the largest field of the panel.
    const int weightHeight = RowHeight + 2 * RowPitch;
    // The weight panel starts at row(2) and ends at 4860, level with the bottom of the lot panel.
    SPWEIGHT = valuePanel(sp4, "SPWEIGHT", QRect(RightLeft + CaptionWidth + 60, row(2), valueWidth, weightHeight));
    // The reading above, the order's usual weight below it in the caption
    // style (empty while the order has none).
    const int usualHeight = 615;
    // The reading is 2100 - 90 - 615 = 1395 twips high; the usual-weight lines below it run from
    // 1440 to 2055.
    LBLWEIGHT = valueLabel(SPWEIGHT, "LBLWEIGHT", 28, QRect(45, 45, valueWidth - 90, weightHeight - 90 - usualHeight));
    LBLWEIGHT->setCaption(QStringLiteral("0.0"));
    // Passing a single space as the second line makes fieldCaption create both labels. Its caption
    // is then cleared, so nothing shows until WeightCheck writes the usual weight.
    usualWeight = fieldCaption(SPWEIGHT, QStringLiteral("LBLUSUAL_WEIGHT"), QString(), QStringLiteral(" "),
                               QRect(45, weightHeight - 45 - usualHeight, valueWidth - 90, usualHeight));
    usualWeight.english->setCaption(QString());

    SPIPT = new ui::Panel3D(sp4);
    SPIPT->setObjectName(QStringLiteral("SPIPT"));
    SPIPT->setBackColor(QColor(0xE8, 0xEE, 0xF4));
    SPIPT->setBevelOuter(ui::Panel3D::Bevel::Inset);
    new ui::TwipLayout(SPIPT);
    // The room strip starts at row(5) = 4920, 60 twips below the bottom of the lot and weight
    // panels.
    const int iptTop = row(5);
    l->place(SPIPT, Margin, iptTop, width, RoomHeight);
    fieldCaption(SPIPT, QStringLiteral("lblCapIPT"), QStringLiteral("검 단 실"),
                 QCoreApplication::translate("production", "(INSPECT ROOM)"), QRect(30, 150, CaptionWidth, 720));
    auto* group = new QButtonGroup(SPIPT);
    group->setExclusive(true);
    // Each room button is (8120 - 1440 - 240) / 2 = 3220 wide. The columns start at 1530 and 4810,
    // so the right one ends at 8030, and the two rows start at 45 and 540.
    const int optWidth = (width - CaptionWidth - 240) / 2;
    for (int i = 1; i <= 4; ++i) {
        auto* o = new ui::PictureButton(
            QStringLiteral("%1검단실").arg(i)
                + withOperatorLine(QStringLiteral(" · "), QCoreApplication::translate("production", "ROOM %1").arg(i)),
            SPIPT);
        o->setObjectName(ui::controlName(QStringLiteral("OPTIPT"), i));
        o->setCheckable(true);
        o->setFontSize(12);
        o->setFontBold(true);
        o->setBackColor(QColor(0xF7, 0xF9, 0xFB));
        o->setForeColor(Ink);
        // The button id equals the room number 1 to 4. Because the group is exclusive, checking
        // one room unchecks the other.
        group->addButton(o, i);
        const int col = (i - 1) % 2;
        const int rowIndex = (i - 1) / 2;
        ui::TwipLayout::of(SPIPT)->place(o, CaptionWidth + 90 + col * (optWidth + 60), 45 + rowIndex * 495, optWidth,
                                         465);
        OPTIPT[size_t(i - 1)] = o;
        // The chosen room stands out in the accent colour.
        QObject::connect(o, &QAbstractButton::toggled, o, [o](bool on) {
            o->setBackColor(on ? QColor(0xFF, 0xC2, 0x33) : QColor(0xF7, 0xF9, 0xFB));
        });
    }
    // This runs after the toggled connections exist, so room 1 is painted in the accent colour
    // from the start.
    OPTIPT[0]->setChecked(true);

    // The bars start at 4920 + 1050 + 60 = 6030 and are 7185 - 6030 - 60 = 1095 high.
    const int barTop = iptTop + RoomHeight + 60;
    const int barHeight = 7185 - barTop - Margin;
    // SPINS and SPUP take the same rectangle; only one shows at a time, and SPUP starts hidden
    // below.
    for (ui::Panel3D** bar : {&SPINS, &SPUP}) {
        *bar = new ui::Panel3D(sp4);
        (*bar)->setBackColor(QColor(0xE8, 0xEE, 0xF4));
        (*bar)->setBevelOuter(ui::Panel3D::Bevel::None);
        new ui::TwipLayout(*bar);
        l->place(*bar, Margin, barTop, width, barHeight);
    }
    SPINS->setObjectName(QStringLiteral("SPINS"));
    SPUP->setObjectName(QStringLiteral("SPUP"));
    SPUP->hide();
}

} // namespace knit
