/*
 * Builds the machine order board on SP3 and fills it from the board statement. The constructor
 * makes five order panels through buildPanel, then the three list buttons below them and the
 * hidden grid SS, which mirrors m_orders. sbOrderBoard hides the other central panels and resets
 * all five order panels. It then reads the rows for the working date and shift captions on the
 * screen, the section and the machine, and stores every row in m_orders. For each of the first
 * five rows it writes that row's OrderPanel values into its view, and placeWorker sizes the worker
 * label from the caption just set. Command2_Click goes back to SP1.
 */
#include "OrderBoard.h"

#include "platform/ErrorTrap.h"
#include "platform/OperatorLanguage.h"
#include "platform/VbColor.h"
#include "platform/widgets/ControlName.h"
#include "platform/widgets/NameFit.h"
#include "terminal/OrderBoardQuery.h"
#include "terminal/OrderPanelModel.h"
#include "terminal/shell/Artwork.h"
#include "terminal/shell/ShellView.h"

#include <QCoreApplication>

#include <algorithm>

namespace knit {

namespace {

// Geometry of the board (twips inside SP3 and inside each SPORD).
constexpr int PanelLeft = 60;
// The pitch is 30 twips more than the panel height, which leaves a gap between panels; panel 3,
// for example, starts at 60 + 2 * 1230 = 2520.
constexpr int PanelTop = 60;
constexpr int PanelPitch = 1230;
constexpr int PanelWidth = 8120;
constexpr int PanelHeight = 1200;
constexpr int OrderLeft = 540;
constexpr int OrderWidth = 6510;
constexpr int EndLeft = 7110;
constexpr int WorkerWidth = 1620;
constexpr int WorkerHeight = 390;
constexpr int FiguresLeft = 2220;
constexpr int FigureWidth = 1600;

// Makes one bold or plain label in Ink with the given name, size and alignment; the caller places
// it in a TwipLayout.
ui::TouchLabel* label(QWidget* parent, const QString& name, double points, bool bold, Qt::Alignment alignment)
{
    auto* l = new ui::TouchLabel(parent);
    l->setObjectName(name);
    l->setFontSize(points);
    l->setFontBold(bold);
    l->setAlignment(alignment);
    l->setForeColor(art::palette::Ink);
    return l;
}

} // namespace

OrderBoard::OrderBoard(ShellView& shell, FormState& state, RecordAccess& db, MessageService& messages)
    : m_shell(shell), m_state(state), m_db(db), m_messages(messages)
{
    // The panels come first because the buttons' top below is worked out from PanelCount and
    // PanelPitch.
    for (int k = 1; k <= PanelCount; ++k)
        buildPanel(k);

    ui::TwipLayout* l = ui::TwipLayout::of(shell.SP3);
    // The buttons start right under panel 5: 60 + 5 * 1230 = 6210, and they fill the centre down
    // to 60 twips above its bottom.
    const int buttonsTop = PanelTop + PanelCount * PanelPitch;
    const int buttonsHeight = ShellView::CentreHeight - buttonsTop - 60;
    const auto listButton = [&](const char* name, const QString& caption, art::Arrow arrow, int left, int width) {
        auto* b = new ui::PictureButton(caption, shell.SP3);
        b->setObjectName(QString::fromLatin1(name));
        b->setFontSize(12);
        b->setFontBold(true);
        b->setBackColor(QColor(0xDC, 0xE8, 0xF4));
        b->setForeColor(art::palette::Ink);
        b->setPicture(art::arrowPicture(arrow, art::palette::Navy));
        // The caption is pushed right by three quarters of the button height, so an 800-twip
        // button gets a 600-twip left margin.
        b->setCaptionMargins(QMargins(buttonsHeight * 3 / 4, 0, 0, 0));
        l->place(b, left, buttonsTop, width, buttonsHeight);
        return b;
    };
    // The three buttons sit at 60, 2760 and 5460 with 60-twip gaps, and the last one ends at 8180,
    // the same right edge as the panels (60 + 8120).
    BTNSBEFORE = listButton(
        "BTNSBEFORE", QStringLiteral("이전 근무 생산\r\n") + QCoreApplication::translate("terminal", "PREVIOUS SHIFT"),
        art::Arrow::Left, 60, 2640);
    BTNSNOW = listButton("BTNSNOW",
                         QStringLiteral("현재 근무 생산\r\n") + QCoreApplication::translate("terminal", "THIS SHIFT"),
                         art::Arrow::Down, 2760, 2640);
    Command2 = listButton("Command2", QStringLiteral("처음 화면\r\n") + QCoreApplication::translate("terminal", "HOME"),
                          art::Arrow::Up, 5460, 2720);
    // Command2 is the only button given a click handler in this constructor.
    QObject::connect(Command2, &QAbstractButton::clicked, Command2, [this] { Command2_Click(); });

    SS = new ui::SpreadGrid(shell.SP3);
    SS->setObjectName(QStringLiteral("SS"));
    // SS shows m_orders rather than holding its own copy. It is placed but stays hidden.
    SS->mirror(&m_orders);
    l->place(SS, 60, 60, 4000, 2000);
    SS->hide();
}

void OrderBoard::buildPanel(int k)
{
    QWidget* board = m_shell.SP3;
    // k is 1-based and the array is 0-based.
    OrderPanelView& v = m_panels[size_t(k - 1)];
    v.SPORD = new ui::Panel3D(board);
    v.SPORD->setObjectName(ui::controlName(QStringLiteral("SPORD"), k));
    v.SPORD->setBackColor(QColor(0xFA, 0xFB, 0xFC));
    v.SPORD->setBevelWidth(2);
    auto* inner = new ui::TwipLayout(v.SPORD);
    ui::TwipLayout::of(board)->place(v.SPORD, PanelLeft, PanelTop + (k - 1) * PanelPitch, PanelWidth, PanelHeight);

    v.LBLSERL = label(v.SPORD, ui::controlName(QStringLiteral("LBLSERL"), k), 16, true, Qt::AlignCenter);
    v.LBLSERL->setCaption(QString::number(k));
    v.LBLSERL->setForeColor(art::palette::Navy);
    inner->place(v.LBLSERL, 30, 45, 480, 480);
    v.IMGORD = new ui::Panel3D(v.SPORD);
    v.IMGORD->setObjectName(ui::controlName(QStringLiteral("IMGORD"), k));
    v.IMGORD->setBevelOuter(ui::Panel3D::Bevel::None);
    v.IMGORD->setBackColor(QColor(0xFA, 0xFB, 0xFC));
    v.IMGORD->setPicture(art::fabricRollPicture());
    inner->place(v.IMGORD, 30, 540, 480, 600);

    v.BTNORD = new ui::PictureButton(v.SPORD);
    v.BTNORD->setObjectName(ui::controlName(QStringLiteral("BTNORD"), k));
    v.BTNORD->setBackColor(ordercolors::Normal.toQColor());
    v.BTNORD->setForeColor(art::palette::Ink);
    v.BTNORD->setCaptionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The order button runs from 540 to 7050, which leaves 60 twips before the end button at 7110.
    inner->place(v.BTNORD, OrderLeft, 45, OrderWidth, 630);

    v.BTNEND = new ui::PictureButton(
        QStringLiteral("지시종료") + withOperatorLine(QStringLiteral("\r\n"), QCoreApplication::translate("terminal", "END")),
        v.SPORD);
    v.BTNEND->setObjectName(ui::controlName(QStringLiteral("BTNEND"), k));
    v.BTNEND->setBackColor(ordercolors::Normal.toQColor());
    v.BTNEND->setForeColor(art::palette::Ink);
    v.BTNEND->setFontSize(11);
    v.BTNEND->setFontBold(true);
    // The end button takes the rest of the panel's width and height inside 45-twip margins: 8120 -
    // 7110 - 45 = 965 wide and 1200 - 90 = 1110 high.
    inner->place(v.BTNEND, EndLeft, 45, PanelWidth - EndLeft - 45, PanelHeight - 90);

    v.LBLORD_WORKER = label(v.SPORD, ui::controlName(QStringLiteral("LBLORD_WORKER"), k), 10, true,
                            Qt::AlignHCenter | Qt::AlignTop);
    // The worker label ends at 540 + 1620 = 2160, 60 twips short of the first figure column at
    // 2220, and starts below the order button, which ends at 675.
    inner->place(v.LBLORD_WORKER, OrderLeft, WorkerTopOneLine, WorkerWidth, WorkerHeight);
    // A name too long for its room keeps its given name whole (NameFit).
    v.LBLORD_WORKER->setShownForm(ui::nameInRoom);
    // Same font, one line, its own width: measures whether the name needs two.
    v.LBLORD_WORKER1 = label(v.SPORD, ui::controlName(QStringLiteral("LBLORD_WORKER1"), k), 10, true,
                             Qt::AlignLeft | Qt::AlignTop);
    // This twin starts 15 twips wide, and auto-size makes its width the caption's one-line width.
    // placeWorker compares that width with the room of LBLORD_WORKER, and the twin itself is never
    // shown.
    inner->place(v.LBLORD_WORKER1, OrderLeft, WorkerTopOneLine, 15, WorkerHeight / 2);
    v.LBLORD_WORKER1->setAutoSize(true);
    v.LBLORD_WORKER1->hide();

    const QString captions[] = {QStringLiteral("지시량 ") + QCoreApplication::translate("terminal", "ORDER"),
                                QStringLiteral("생산량 ") + QCoreApplication::translate("terminal", "KNIT"),
                                QStringLiteral("미달량 ") + QCoreApplication::translate("terminal", "REMAIN")};
    // These are pointers to the view's members, so the loop can store each new label in the right
    // field.
    ui::TouchLabel** figures[] = {&v.LBLORD_TARGETS, &v.LBLORD_MAKE, &v.LBLMI};
    const char* names[] = {"LBLORD_TARGETS", "LBLORD_MAKE", "LBLMI"};
    for (int f = 0; f < 3; ++f) {
        // The figure columns start at 2220, 3820 and 5420, each 1540 wide, so the last ends at
        // 6960, inside the order button's right edge.
        const int left = FiguresLeft + f * FigureWidth;
        auto* caption = label(v.SPORD, QStringLiteral("lblFigure%1_%2").arg(k).arg(f + 1), 7.5, false,
                              Qt::AlignHCenter | Qt::AlignBottom);
        caption->setCaption(captions[f]);
        caption->setForeColor(QColor(0x5A, 0x66, 0x72));
        // The caption sits at 690 to 885 and the figure at 870 to 1170, a 15-twip overlap.
        inner->place(caption, left, 690, FigureWidth - 60, 195);
        *figures[f] = label(v.SPORD, ui::controlName(QString::fromLatin1(names[f]), k), 12, true, Qt::AlignCenter);
        inner->place(*figures[f], left, 870, FigureWidth - 60, 300);
    }
    // A panel stays hidden until sbOrderBoard gives it a row.
    v.SPORD->hide();
}

// Requires both worker captions to be set first, because the twin's auto-sized width is the
// measure. The available width is read back from LBLORD_WORKER and every call places it at that
// same width again, so it stays at WorkerWidth. On two lines the label spans 690 to 1185 (height
// 1200 - 15 - 690 = 495); on one line it spans 810 to 1200.
void OrderBoard::placeWorker(const OrderPanelView& v)
{
    ui::TwipLayout* inner = ui::TwipLayout::of(v.SPORD);
    const int available = inner->twipRect(v.LBLORD_WORKER).width();
    const bool twoLines = inner->twipRect(v.LBLORD_WORKER1).width() > available;
    // Two lines take the room down to the panel's edge.
    inner->place(v.LBLORD_WORKER, OrderLeft, twoLines ? WorkerTopTwoLines : WorkerTopOneLine, available,
                 twoLines ? PanelHeight - 15 - WorkerTopTwoLines : WorkerHeight);
}

void OrderBoard::sbOrderBoard(const QString& machineCode)
{
    trapErrors(m_messages, [&] {
        m_shell.SP2->hide();
        // The password typed on SP1 is cleared as the screen leaves it.
        m_shell.TXTPW->setText(QString());
        m_shell.SP1->hide();
        m_shell.SP3->show();
        ShellView::showAndHide({}, {m_shell.SP4, m_shell.SP5, m_shell.SP6, m_shell.sspLot});
        // Every panel is hidden and re-enabled first, so a machine with fewer rows shows none of
        // the previous machine's panels or disabled buttons.
        for (const OrderPanelView& v : m_panels) {
            v.SPORD->hide();
            v.BTNORD->setEnabled(true);
            v.BTNEND->setEnabled(true);
        }

        const OrderBoardResult board = readOrderBoard(
            m_db, orderBoardStatement(m_shell.LBLDATE->caption(), m_shell.LBLDN->caption(), m_state.SectionCode,
                                      machineCode));
        // On a failed read or an empty schedule the board returns with all panels hidden, and
        // m_orders keeps whatever rows it held before.
        if (!board.ok) {
            m_messages.show(serverErrorMessage());
            return;
        }
        if (board.rows.empty()) {
            m_messages.show(noScheduleMessage());
            return;
        }
        // n is the full row count, which orderPanelFor also receives. All rows go into m_orders
        // and SS, but only the first five get panels; with 8 rows, rows 6 to 8 are in SS only, and
        // with 3 rows panels 4 and 5 stay hidden.
        const int n = int(board.rows.size());
        std::vector<OrderRow> rows;
        rows.reserve(board.rows.size());
        for (const QStringList& row : board.rows)
            rows.emplace_back(row);
        m_orders.setRows(std::move(rows));
        for (int i = 1; i <= std::min(n, PanelCount); ++i) {
            // m_orders is 1-based, so row i belongs to panel i.
            const OrderPanel p = orderPanelFor(m_orders.at(i), n);
            const OrderPanelView& v = m_panels[size_t(i - 1)];
            v.BTNEND->setVisible(p.endVisible);
            v.BTNEND->setBackColor(p.endColour.toQColor());
            v.BTNORD->setBackColor(p.orderColour.toQColor());
            v.BTNORD->setFontSize(p.orderFontPoints);
            v.BTNORD->setCaption(p.orderCaption);
            v.SPORD->show();
            v.LBLORD_WORKER->setCaption(p.worker);
            v.LBLORD_WORKER1->setCaption(p.worker);
            // This call runs after both worker captions are set, because it measures
            // LBLORD_WORKER1.
            placeWorker(v);
            v.LBLORD_TARGETS->setCaption(p.targets);
            v.LBLORD_TARGETS->setForeColor(p.targetsColour.toQColor());
            v.LBLORD_MAKE->setCaption(p.made);
            v.LBLORD_MAKE->setForeColor(p.madeColour.toQColor());
            v.LBLMI->setCaption(p.missing);
            v.LBLMI->setForeColor(p.missingColour.toQColor());
        }
    });
}

void OrderBoard::Command2_Click()
{
    trapErrors(m_messages, [&] {
        // Resetting IdleMillis makes the idle count start again from the return home.
        m_state.IdleMillis = 0;
        m_shell.SP3->hide();
        m_shell.SP1->show();
    });
}

} // namespace knit
