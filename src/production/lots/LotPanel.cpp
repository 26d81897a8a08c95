/*
 * Builds the lot list inside sspLot and runs it. A touch on the entry's lot opens the entry's row
 * in PickTarget and copies its lot keys into FormState. It then reads the matching lots into
 * LotGridModel and swaps sspLot in for SP4. ssLot and the hidden ssPass_com are two views over the
 * same lots; every column width, left column and active cell is set on both, so their positions
 * keep matching. Paging moves the left column, and lotPage supplies the arrows' states and the
 * page label. Picking a lot writes it to the entry panel and to PickTarget, then swaps the panels
 * back.
 */
#include "LotPanel.h"

#include "platform/ErrorTrap.h"
#include "platform/widgets/ControlName.h"
#include "terminal/entry/EntryPanel.h"
#include "records/PickTarget.h"
#include "terminal/shell/Artwork.h"
#include "terminal/shell/ShellView.h"

#include <QCoreApplication>
#include <QHeaderView>

namespace knit {

namespace {

// Geometry inside SSPanel29 (twips).
constexpr int Margin = 120;
constexpr int TitleHeight = 840;
// The grid starts 120 + 840 + 60 = 1020 twips below the panel's top.
constexpr int GridTop = Margin + TitleHeight + 60;
constexpr int GridWidth = ShellView::CentreWidth - 2 * Margin;
// The band holding the arrows and Close sits 150 twips below the grid's last row, and BandHeight
// takes the space left above the bottom margin.
constexpr int BandTop = GridTop + LotRowsPerColumn * LotPanel::GridRowHeightTwips + 150;
constexpr int BandHeight = ShellView::CentreHeight - BandTop - Margin;

ui::PictureButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new ui::PictureButton(caption, parent);
    b->setObjectName(name);
    b->setFontSize(12);
    b->setFontBold(true);
    b->setBackColor(QColor(0xDC, 0xE8, 0xF4));
    b->setForeColor(art::palette::Ink);
    return b;
}

// Scroll bars are off because the arrows do the paging. ScrollPerItem makes setLeftColumn move by
// whole columns.
void setUpGrid(ui::SpreadGrid* g)
{
    g->setFontSize(13);
    g->setRowHeightTwips(LotPanel::GridRowHeightTwips);
    g->horizontalHeader()->hide();
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setFrameShape(QFrame::NoFrame);
    // The page stays where the arrows put it when a cell becomes current.
    g->setAutoScroll(false);
}

} // namespace

LotPanel::LotPanel(ShellView& shell, EntryPanel& entry, PickTarget& target, FormState& state, RecordAccess& db,
                   MessageService& messages)
    : m_shell(shell), m_entry(entry), m_target(target), m_state(state), m_db(db), m_messages(messages)
{
    // The controls must exist before the connections below use their pointers.
    buildControls();
    QObject::connect(entry.LBLLOT_NO, &ui::TouchLabel::clicked, entry.LBLLOT_NO, [this] { LBLLOT_NO_Click(); });
    QObject::connect(entry.SPLOT_NO, &ui::Panel3D::clicked, entry.SPLOT_NO, [this] { LBLLOT_NO_Click(); });
    for (int i = 0; i < 2; ++i)
        QObject::connect(cmdLOT_MOVE[size_t(i)], &QAbstractButton::clicked, cmdLOT_MOVE[size_t(i)],
                         [this, i] { cmdLOT_MOVE_Click(i); });
    QObject::connect(btnLot_Close, &QAbstractButton::clicked, btnLot_Close, [this] { btnLot_Close_Click(); });
    // The grid reports (row, column), while ssLot_Click takes them the other way round.
    QObject::connect(ssLot, &ui::SpreadGrid::cellTouched, ssLot, [this](int row, int col) { ssLot_Click(col, row); });
}

void LotPanel::buildControls()
{
    ui::Panel3D* panel = m_shell.sspLot;
    SSPanel29 = new ui::Panel3D(panel);
    SSPanel29->setObjectName(QStringLiteral("SSPanel29"));
    SSPanel29->setBackColor(art::palette::Panel);
    SSPanel29->setBevelOuter(ui::Panel3D::Bevel::None);
    auto* l = new ui::TwipLayout(SSPanel29);
    ui::TwipLayout::of(panel)->place(SSPanel29, 0, 0, ShellView::CentreWidth, ShellView::CentreHeight);

    auto* title = new ui::TouchLabel(QStringLiteral("LOT NO 선택"), SSPanel29);
    title->setObjectName(QStringLiteral("lblLotTitle"));
    title->setFontSize(18);
    title->setFontBold(true);
    title->setForeColor(art::palette::Navy);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The Korean title ends 60 twips left of the grid's centre and the English one starts 60 twips
    // right of it, so the two read as one centred line.
    l->place(title, Margin, Margin, GridWidth / 2 - 60, TitleHeight);
    auto* titleEn = new ui::TouchLabel(QCoreApplication::translate("production", "(Choose LOT NO)"), SSPanel29);
    titleEn->setObjectName(QStringLiteral("lblLotTitle_ENG"));
    titleEn->setFontSize(12);
    titleEn->setForeColor(art::palette::Navy);
    titleEn->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->place(titleEn, Margin + GridWidth / 2 + 60, Margin, GridWidth / 2 - 60, TitleHeight);

    ssLot = new ui::SpreadGrid(SSPanel29);
    ssLot->setObjectName(QStringLiteral("ssLot"));
    setUpGrid(ssLot);
    l->place(ssLot, Margin, GridTop, GridWidth, LotRowsPerColumn * GridRowHeightTwips);
    // ssPass_com is placed on exactly the same rectangle and shows m_passCompanies, which is built
    // over m_lots. A cell therefore holds the pass company of the lot in the same cell of ssLot.
    ssLot->mirror(&m_lots);

    // Never shown: the pass companies at the same places.
    ssPass_com = new ui::SpreadGrid(SSPanel29);
    ssPass_com->setObjectName(QStringLiteral("ssPass_com"));
    setUpGrid(ssPass_com);
    l->place(ssPass_com, Margin, GridTop, GridWidth, LotRowsPerColumn * GridRowHeightTwips);
    ssPass_com->mirror(&m_passCompanies);
    ssPass_com->hide();

    cmdLOT_MOVE[0] = button(SSPanel29, ui::controlName(QStringLiteral("cmdLOT_MOVE"), 0), QString());
    cmdLOT_MOVE[0]->setPicture(art::arrowPicture(art::Arrow::Left, art::palette::Navy));
    // The three paging controls are each 1500 twips wide with 60 twips between them: back at
    // Margin, the label at Margin + 1560 and forward at Margin + 3120.
    l->place(cmdLOT_MOVE[0], Margin, BandTop, 1500, BandHeight);
    lblLOT_PAGE = new ui::TouchLabel(QStringLiteral("1/1"), SSPanel29);
    lblLOT_PAGE->setObjectName(QStringLiteral("lblLOT_PAGE"));
    lblLOT_PAGE->setFontSize(16);
    lblLOT_PAGE->setFontBold(true);
    lblLOT_PAGE->setForeColor(art::palette::Ink);
    lblLOT_PAGE->setAlignment(Qt::AlignCenter);
    l->place(lblLOT_PAGE, Margin + 1560, BandTop, 1500, BandHeight);
    cmdLOT_MOVE[1] = button(SSPanel29, ui::controlName(QStringLiteral("cmdLOT_MOVE"), 1), QString());
    cmdLOT_MOVE[1]->setPicture(art::arrowPicture(art::Arrow::Right, art::palette::Navy));
    l->place(cmdLOT_MOVE[1], Margin + 3120, BandTop, 1500, BandHeight);

    btnLot_Close = button(SSPanel29, QStringLiteral("btnLot_Close"),
                          QStringLiteral("닫 기\r\n") + QCoreApplication::translate("production", "CLOSE"));
    // Close is flush with the grid's right edge, at Margin + GridWidth - 2200.
    l->place(btnLot_Close, Margin + GridWidth - 2200, BandTop, 2200, BandHeight);
}

void LotPanel::LBLLOT_NO_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        // open is told whether SPUP is shown. The lot keys it then returns are kept in FormState,
        // so sbLotList can build its statement from them later.
        m_target.open(!m_entry.SPUP->isHidden());
        const LotKeys keys = m_target.lotKeys();
        m_state.LotKeyStyleNo = keys.styleNo;
        m_state.LotKeyComCode = keys.comCode;
        m_state.LotKeyNameNo = keys.nameNo;
        m_state.LotKeyPoNo = keys.poNo;
        m_state.LotKeyWsSerl = keys.wsSerl;
        m_state.LotKeySmpNo = keys.smpNo;
        m_state.LotKeyBodyGubun = keys.bodyGubun;
        // Clearing InputTarget stops keypad presses from typing into any field while the list is
        // up.
        m_state.InputTarget = QString();
        sbLotList();
        ShellView::showAndHide({m_shell.sspLot}, {m_shell.SP4});
    });
}

void LotPanel::setPagingShown(bool shown)
{
    lblLOT_PAGE->setVisible(shown);
    cmdLOT_MOVE[0]->setVisible(shown);
    cmdLOT_MOVE[1]->setVisible(shown);
}

void LotPanel::sbLotList()
{
    trapErrors(m_messages, [&] {
        // The old lots go first, so a failed read leaves an empty list rather than the previous
        // order's lots.
        m_lots.clearLots();
        const LotKeys keys{m_state.LotKeyStyleNo, m_state.LotKeyComCode, m_state.LotKeyNameNo,
                           m_state.LotKeyPoNo,    m_state.LotKeyWsSerl,  m_state.LotKeySmpNo,
                           m_state.LotKeyBodyGubun};
        // The statement is built from the stored lot keys and the shell's date caption.
        LotListResult result = readLotList(m_db, lotListStatement(keys, m_shell.LBLDATE->caption()));
        const int n = int(result.lots.size());
        if (!result.ok || n == 0) {
            // An empty or failed list is one empty page: no page label or
            // arrows left over from an earlier order.
            setPagingShown(false);
            if (!result.ok)
                m_messages.show(serverErrorMessage());
            return;
        }
        // Above LotWarnAbove lots the operator is told, but the whole list is still loaded.
        if (n > LotWarnAbove)
            m_messages.show(tooManyLotsMessage());

        // This is worked out before setLots moves the lots away. It locates the lot now shown in
        // LBLLOT_NO, so the list opens on that lot's page with its cell current.
        const LotCell current = currentLotCell(result.lots, m_entry.LBLLOT_NO->caption());
        const int columns = lotColumnCount(n);
        m_lots.setLots(std::move(result.lots), columns);
        // Two columns fill the grid; paging shows the next two.
        const int columnWidth = GridWidth / LotColumnsPerPage;
        for (int c = 1; c <= columns; ++c) {
            ssLot->setColWidthTwips(c, columnWidth);
            ssPass_com->setColWidthTwips(c, columnWidth);
        }
        // A list that fits on one page stays at column 1 with no paging controls. A longer list
        // opens on the page that holds the current lot.
        if (n <= LotsPerPage) {
            ssLot->setLeftColumn(1);
            ssPass_com->setLeftColumn(1);
            setPagingShown(false);
        } else {
            setPagingShown(true);
            sbLotPage(lotPageFirstColumn(current.column));
        }
        // The active cell is set after the page. With auto-scroll off, it does not move the page
        // away from the one just chosen.
        ssLot->setActiveCell(current.row, current.column);
        ssPass_com->setActiveCell(current.row, current.column);
    });
}

void LotPanel::sbLotPage(int firstColumn)
{
    // lotPage turns the requested first column and the column count into the left column to show,
    // the label, and which arrows are enabled.
    const LotPage page = lotPage(firstColumn, m_lots.columnCount());
    ssLot->setLeftColumn(page.firstColumn);
    ssPass_com->setLeftColumn(page.firstColumn);
    lblLOT_PAGE->setCaption(page.label);
    cmdLOT_MOVE[0]->setEnabled(page.backEnabled);
    cmdLOT_MOVE[1]->setEnabled(page.nextEnabled);
}

void LotPanel::cmdLOT_MOVE_Click(int index)
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        // Index 0 moves back and index 1 moves forward from ssLot's current left column.
        // ssPass_com follows through sbLotPage.
        sbLotPage(lotMoveTarget(ssLot->leftColumn(), index, m_lots.columnCount()));
    });
}

void LotPanel::ssLot_Click(int column, int row)
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        const std::optional<LotEntry> picked = m_lots.entryAt(column, row);
        // An empty cell, or one whose lot number is blank after trimming, changes nothing but
        // still closes the list.
        const QString lot = picked ? picked->lotNo.trimmed() : QString();
        if (!lot.isEmpty()) {
            const QString passCom = picked->passCom.trimmed();
            m_entry.LBLLOT_NO->setCaption(lot);
            m_entry.LBLPASS_COM->setCaption(passCom);
            // The trimmed lot and pass company go to both entry labels and to the row PickTarget
            // holds.
            m_target.setLot(lot, passCom);
        }
        backToEntry();
    });
}

void LotPanel::btnLot_Close_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        backToEntry();
    });
}

void LotPanel::backToEntry()
{
    ShellView::showAndHide({m_shell.SP4}, {m_shell.sspLot});
}

} // namespace knit
