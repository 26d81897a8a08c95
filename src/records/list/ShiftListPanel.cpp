/*
 * Builds the shift production list on SP6 and fills it from the database. Grid SS1 mirrors the
 * model m_rows, and a band below it holds the roll count SPCNT, the weight total SPKG and
 * BTNBEFORE back to the order board. The board's two shift buttons derive a job date and shift
 * code from the shell's date and shift captions, bring SP6 forward and call fnDayMakeQuery. That
 * call reads the selected machine's rows into m_rows and rewrites the totals. Each handler runs
 * its work inside trapErrors with the message service.
 */
#include "ShiftListPanel.h"

#include "platform/ErrorTrap.h"
#include "records/ListedShift.h"
#include "records/ShiftListQuery.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/shell/Artwork.h"
#include "terminal/shell/ShellView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QRegularExpression>

namespace knit {

namespace {

// Geometry inside SP6 (twips).
constexpr int Margin = 60;
constexpr int GridHeight = 5520;
// With the 60-twip margin, the band starts at 60 + 5520 + 90 = 5670 twips, and BandHeight takes
// what is left of the centre panel above the bottom margin.
constexpr int BandTop = Margin + GridHeight + 90;
constexpr int BandHeight = ShellView::CentreHeight - BandTop - Margin;

// Widths of the six shown columns; the rest are hidden.
struct ShownColumn {
    int column;
    int twips;
};
// Room is left for the touch-sized vertical scroll bar of a long list; the
// weight column takes what the scroll bar leaves.
constexpr ShownColumn ShownColumns[] = {
    {shiftcol::RollNum, 1800}, {shiftcol::ComboName, 1350}, {shiftcol::WorkerName, 1150},
    {shiftcol::Rpm, 650},      {shiftcol::ThisCount, 1050}, {shiftcol::Weight, 1450},
};

// The stored captions wrap a narrow header at its run of blanks into a
// Korean and an English line; the grid shows that break as a new line.
QString headerLines(const QString& caption)
{
    // A run of three or more whitespace characters marks the break, and only the first such run
    // splits; shorter runs collapse to one blank. Example: "A   B  C" becomes "A", a new line,
    // then "B C".
    static const QRegularExpression wrap(QStringLiteral("\\s{3,}"));
    const QString text = caption.trimmed();
    const QRegularExpressionMatch m = wrap.match(text);
    if (!m.hasMatch())
        return text.simplified();
    return text.left(m.capturedStart()).simplified() + QLatin1Char('\n') + text.mid(m.capturedEnd()).simplified();
}

ui::TouchLabel* caption(QWidget* parent, const char* name, const QString& text, double points, bool bold)
{
    // The panel is the Qt parent of each label and button made here, so it owns and deletes them.
    auto* l = new ui::TouchLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFontSize(points);
    l->setFontBold(bold);
    l->setForeColor(art::palette::Navy);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

ui::TouchLabel* total(QWidget* parent, const char* name)
{
    auto* l = new ui::TouchLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFontSize(16);
    l->setFontBold(true);
    l->setForeColor(art::palette::Ink);
    l->setBackColor(Qt::white);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

ShiftListPanel::ShiftListPanel(ShellView& shell, OrderBoard& board, FormState& state, RecordAccess& db,
                               MessageService& messages, Hooks hooks)
    : m_shell(shell), m_state(state), m_db(db), m_messages(messages), m_hooks(std::move(hooks))
{
    buildControls();
    QObject::connect(board.BTNSNOW, &QAbstractButton::clicked, board.BTNSNOW, [this] { BTNSNOW_Click(); });
    QObject::connect(board.BTNSBEFORE, &QAbstractButton::clicked, board.BTNSBEFORE, [this] { BTNSBEFORE_Click(); });
    QObject::connect(BTNBEFORE, &QAbstractButton::clicked, BTNBEFORE, [this] { BTNBEFORE_Click(); });
}

void ShiftListPanel::buildControls()
{
    ui::Panel3D* sp6 = m_shell.SP6;
    ui::TwipLayout* l = ui::TwipLayout::of(sp6);
    const int width = ShellView::CentreWidth - 2 * Margin;

    SS1 = new ui::SpreadGrid(sp6);
    SS1->setObjectName(QStringLiteral("SS1"));
    SS1->setFontSize(12);
    SS1->setRowHeightTwips(RowHeightTwips);
    SS1->setMaxCols(shiftcol::Count);
    SS1->setMaxRows(0);
    SS1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SS1->horizontalHeader()->setHighlightSections(false);
    // The last visible column stretches over whatever width the fixed widths below leave.
    SS1->horizontalHeader()->setStretchLastSection(true);
    SS1->setWordWrap(false);
    SS1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 1; c <= shiftcol::Count; ++c) {
        // Captions are indexed from 0 while grid columns count from 1, and hidden columns still
        // get their caption.
        SS1->setHeaderText(c, headerLines(shiftListHeaderCaptions()[size_t(c - 1)]));
        SS1->setColHidden(c, !shiftListColumnShown(c));
    }
    for (const ShownColumn& c : ShownColumns)
        SS1->setColWidthTwips(c.column, c.twips);
    l->place(SS1, Margin, Margin, width, GridHeight);
    SS1->mirror(&m_rows);
    SS1->setNameColumn(shiftcol::WorkerName, 1);

    // Totals: "소  계 (Total)" [SPKG]  [SPCNT] "(절) (Roll)", then the way back.
    auto* totalKo = caption(sp6, "lblTotal", QStringLiteral("소  계"), 13, true);
    l->place(totalKo, Margin, BandTop, 1000, BandHeight / 2);
    auto* totalEn = caption(sp6, "lblTotal_ENG", QCoreApplication::translate("records", "(Total)"), 9, false);
    l->place(totalEn, Margin, BandTop + BandHeight / 2, 1000, BandHeight / 2);
    SPKG = total(sp6, "SPKG");
    // The totals sit 120 twips inside the band at top and bottom, hence BandHeight - 240.
    l->place(SPKG, Margin + 1060, BandTop + 120, 2900, BandHeight - 240);
    SPCNT = total(sp6, "SPCNT");
    l->place(SPCNT, Margin + 4020, BandTop + 120, 1050, BandHeight - 240);
    auto* rollKo = caption(sp6, "lblRoll", QStringLiteral("(절)"), 13, true);
    l->place(rollKo, Margin + 5110, BandTop, 700, BandHeight / 2);
    auto* rollEn = caption(sp6, "lblRoll_ENG", QCoreApplication::translate("records", "(Roll)"), 9, false);
    l->place(rollEn, Margin + 5110, BandTop + BandHeight / 2, 700, BandHeight / 2);

    BTNBEFORE
        = new ui::PictureButton(QStringLiteral("작업지시\r\n") + QCoreApplication::translate("records", "ORDERS"), sp6);
    BTNBEFORE->setObjectName(QStringLiteral("BTNBEFORE"));
    BTNBEFORE->setFontSize(12);
    BTNBEFORE->setFontBold(true);
    BTNBEFORE->setBackColor(QColor(0xDC, 0xE8, 0xF4));
    BTNBEFORE->setForeColor(art::palette::Ink);
    BTNBEFORE->setPicture(art::arrowPicture(art::Arrow::Left, art::palette::Navy));
    // The caption is indented on the left by three quarters of the band height.
    BTNBEFORE->setCaptionMargins(QMargins(BandHeight * 3 / 4, 0, 0, 0));
    // The button's right edge meets the grid's right edge at Margin + width.
    l->place(BTNBEFORE, Margin + width - 2300, BandTop, 2300, BandHeight);
}

void ShiftListPanel::showTotals(qsizetype rolls, double kg)
{
    SPCNT->setCaption(rollCountText(rolls));
    SPKG->setCaption(weightTotalText(kg));
}

void ShiftListPanel::clearTotals()
{
    SPCNT->setCaption(QString());
    SPKG->setCaption(QString());
}

void ShiftListPanel::fnDayMakeQuery(const QString& jobDate, const QString& shiftCode)
{
    trapErrors(m_messages, [&] {
        // Clearing first means a failed or thrown read leaves an empty list rather than the
        // previous listing's rows.
        m_rows.clear();
        // Without the hook, the machine code is an empty string.
        const QString machine = m_hooks.selectedMachineCode ? m_hooks.selectedMachineCode() : QString();
        ShiftListResult list =
            readShiftList(m_db, dayMakeStatement(jobDate, shiftCode, m_state.SectionCode, machine));
        if (!list.ok) {
            // No figures rather than another listing's.
            clearTotals();
            m_messages.show(serverErrorMessage());
            return;
        }
        // The count is taken before list.rows is moved into the model.
        const qsizetype n = qsizetype(list.rows.size());
        m_rows.setRows(std::move(list.rows));
        // A weight that is no number stops the totals (the general error
        // box names the roll); the rows stay listed, the totals stay empty.
        clearTotals();
        // weightTotalKg runs before showTotals is entered, so when it throws, neither SPCNT nor
        // SPKG is set.
        showTotals(n, weightTotalKg(m_rows.rows()));
    });
}

void ShiftListPanel::showList()
{
    ShellView& s = m_shell;
    ShellView::showAndHide({s.SP6}, {s.SP1, s.SP2, s.SP3, s.SP4, s.SP5, s.sspLot});
}

void ShiftListPanel::BTNSNOW_Click()
{
    trapErrors(m_messages, [&] {
        // Every touch here restarts the idle count in FormState.
        m_state.IdleMillis = 0;
        showList();
        // BTNSNOW lists the shift named by the shell's date and shift captions; BTNSBEFORE below
        // lists the shift before it.
        const ListedShift shift = currentListedShift(m_shell.LBLDATE->caption(), m_shell.LBLDN->caption());
        fnDayMakeQuery(shift.jobDate, shift.shiftCode);
    });
}

void ShiftListPanel::BTNSBEFORE_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        const ListedShift shift = previousListedShift(m_shell.LBLDATE->caption(), m_shell.LBLDN->caption());
        showList();
        fnDayMakeQuery(shift.jobDate, shift.shiftCode);
    });
}

void ShiftListPanel::BTNBEFORE_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        // Going back to the board also resets EntryBusy and shows SP3 over every other centre
        // panel, SP6 included.
        m_state.EntryBusy = 0;
        ShellView& s = m_shell;
        ShellView::showAndHide({s.SP3}, {s.SP1, s.SP2, s.SP4, s.SP5, s.SP6, s.sspLot});
    });
}

} // namespace knit
