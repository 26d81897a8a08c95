/*
 * Builds the worker pick panel on SP7 and runs it in place of the entry panel SP4. Touching
 * LBLWORKER or SPWORKER opens the pick target, lists the team of the hidden section button and
 * swaps SP7 in; a team button lists another team. fnWorkerQuery reads the team into m_workers,
 * which SS2 mirrors, and chooses the paging. Up to 40 workers fit one page with no paging buttons;
 * more give two pages, opened at the one holding the worker named in LBLWORKER. Touching a cell
 * hands its code to PickTarget and its shown text to LBLWORKER, and each way back ends in
 * backToEntry.
 */
#include "WorkerPanel.h"

#include "platform/ErrorTrap.h"
#include "platform/OperatorLanguage.h"
#include "platform/widgets/ControlName.h"
#include "terminal/entry/EntryPanel.h"
#include "records/PickTarget.h"
#include "terminal/shell/Artwork.h"
#include "terminal/shell/ShellView.h"

#include <QCoreApplication>
#include <QHeaderView>

namespace knit {

namespace {

// Geometry inside SP7 (twips).
constexpr int Margin = 60;
constexpr int Width = ShellView::CentreWidth - 2 * Margin;
constexpr int TeamsHeight = 780;
constexpr int GridTop = Margin + TeamsHeight + 60;
// Ten rows of 540 twips make the grid 5400 twips tall. It starts at 60 + 780 + 60 = 900, and the
// band starts at 900 + 5400 + 60 = 6360.
constexpr int GridHeight = WorkerRowsPerPair * WorkerPanel::GridRowHeightTwips;
constexpr int BandTop = GridTop + GridHeight + 60;
constexpr int BandHeight = ShellView::CentreHeight - BandTop - Margin;
// 40 / 10 = 4 shown columns make one page.
constexpr int ShownPerPage = WorkersPerPage / WorkerRowsPerPair;

ui::PictureButton* button(QWidget* parent, const QString& name, const QString& caption, double points)
{
    auto* b = new ui::PictureButton(caption, parent);
    b->setObjectName(name);
    b->setFontSize(points);
    b->setFontBold(true);
    b->setBackColor(QColor(0xDC, 0xE8, 0xF4));
    b->setForeColor(art::palette::Ink);
    return b;
}

// The face of team button i: the section whose team it lists (in the
// operator's language too, when one is set), and the team code.
QString teamFace(int i)
{
    return art::sectionName(i) + withOperatorLine(QStringLiteral("\r\n"), art::sectionNameEnglish(i))
        + QStringLiteral("\r\n(") + workerTeamCode(i) + QLatin1Char(')');
}

// Three lines take a smaller face than two.
constexpr double TeamPoints = 10;
constexpr double TeamPointsWithOperatorLine = 8.5;

} // namespace

WorkerPanel::WorkerPanel(ShellView& shell, EntryPanel& entry, PickTarget& target, FormState& state, RecordAccess& db,
                         MessageService& messages, Hooks hooks)
    : m_shell(shell), m_entry(entry), m_target(target), m_state(state), m_db(db), m_messages(messages),
      m_hooks(std::move(hooks))
{
    buildControls();
    QObject::connect(entry.LBLWORKER, &ui::TouchLabel::clicked, entry.LBLWORKER, [this] { LBLWORKER_Click(); });
    QObject::connect(entry.SPWORKER, &ui::Panel3D::clicked, entry.SPWORKER, [this] { LBLWORKER_Click(); });
    for (int i = 1; i <= WorkerTeamCount; ++i)
        QObject::connect(teamButton(i), &QAbstractButton::clicked, teamButton(i), [this, i] { cmdWORKER_TEAM_Click(i); });
    for (int i = 0; i < 2; ++i)
        QObject::connect(cmdMOVE[size_t(i)], &QAbstractButton::clicked, cmdMOVE[size_t(i)], [this, i] { cmdMOVE_Click(i); });
    QObject::connect(BTNCLOSE, &QAbstractButton::clicked, BTNCLOSE, [this] { BTNCLOSE_Click(); });
    // cellTouched gives the row first, and the lambda swaps the order for SS2_Click.
    QObject::connect(SS2, &ui::SpreadGrid::cellTouched, SS2, [this](int row, int col) { SS2_Click(col, row); });
}

void WorkerPanel::buildControls()
{
    ui::Panel3D* sp7 = m_shell.SP7;
    ui::TwipLayout* l = ui::TwipLayout::of(sp7);

    Picture1 = new ui::Panel3D(sp7);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setBackColor(art::palette::Panel);
    Picture1->setBevelOuter(ui::Panel3D::Bevel::None);
    Picture1->setFocusPolicy(Qt::StrongFocus);
    auto* teams = new ui::TwipLayout(Picture1);
    l->place(Picture1, Margin, Margin, Width, TeamsHeight);
    // Seven buttons and six 45-twip gaps share the width.
    const int teamWidth = (Width - (WorkerTeamCount - 1) * 45) / WorkerTeamCount;
    for (int i = 1; i <= WorkerTeamCount; ++i) {
        const int left = (i - 1) * (teamWidth + 45);
        // Under each button, the face of its team as the listed one: the
        // listed team's button is hidden, so this shows in its place.
        auto* listed = new ui::TouchLabel(teamFace(i), Picture1);
        listed->setObjectName(ui::controlName(QStringLiteral("lblWORKER_TEAM"), i));
        listed->setFontSize(operatorLanguageSet() ? TeamPointsWithOperatorLine : TeamPoints);
        listed->setFontBold(true);
        listed->setBackColor(art::palette::Accent);
        listed->setForeColor(art::palette::Ink);
        listed->setAlignment(Qt::AlignCenter);
        teams->place(listed, left, 0, teamWidth, TeamsHeight);
        ui::PictureButton* b = button(Picture1, ui::controlName(QStringLiteral("cmdWORKER_TEAM"), i), teamFace(i),
                                      operatorLanguageSet() ? TeamPointsWithOperatorLine : TeamPoints);
        teams->place(b, left, 0, teamWidth, TeamsHeight);
        cmdWORKER_TEAM[size_t(i - 1)] = b;
    }

    SS2 = new ui::SpreadGrid(sp7);
    SS2->setObjectName(QStringLiteral("SS2"));
    SS2->setFontSize(10);
    SS2->setRowHeightTwips(GridRowHeightTwips);
    SS2->horizontalHeader()->hide();
    SS2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SS2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SS2->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    SS2->setSelectionBehavior(QAbstractItemView::SelectItems);
    SS2->setFrameShape(QFrame::NoFrame);
    // The page stays where the paging buttons put it when a cell becomes current.
    SS2->setAutoScroll(false);
    l->place(SS2, Margin, GridTop, Width, GridHeight);
    SS2->mirror(&m_workers);
    for (int c = 1; c <= WorkerGridColumns; ++c) {
        SS2->setColHidden(c, WorkerGridModel::isCodeColumn(c));
        if (!WorkerGridModel::isCodeColumn(c))
            SS2->setNameColumn(c, 2); // the name over its code
        // Each column gets a quarter of the width; with the code columns hidden, the four shown
        // columns of one page fill the grid.
        SS2->setColWidthTwips(c, Width / ShownPerPage);
    }

    // cmdMOVE(1) to page 1 on the left, cmdMOVE(0) to page 2 on the right.
    cmdMOVE[1] = button(sp7, ui::controlName(QStringLiteral("cmdMOVE"), 1), QString(), 12);
    cmdMOVE[1]->setPicture(art::arrowPicture(art::Arrow::Left, art::palette::Navy));
    l->place(cmdMOVE[1], Margin, BandTop, 1500, BandHeight);
    lblEMP_PAGE = new ui::TouchLabel(sp7);
    lblEMP_PAGE->setObjectName(QStringLiteral("lblEMP_PAGE"));
    lblEMP_PAGE->setFontSize(16);
    lblEMP_PAGE->setFontBold(true);
    lblEMP_PAGE->setForeColor(art::palette::Ink);
    lblEMP_PAGE->setAlignment(Qt::AlignCenter);
    l->place(lblEMP_PAGE, Margin + 1560, BandTop, 1500, BandHeight);
    cmdMOVE[0] = button(sp7, ui::controlName(QStringLiteral("cmdMOVE"), 0), QString(), 12);
    cmdMOVE[0]->setPicture(art::arrowPicture(art::Arrow::Right, art::palette::Navy));
    l->place(cmdMOVE[0], Margin + 3120, BandTop, 1500, BandHeight);

    BTNCLOSE = button(sp7, QStringLiteral("BTNCLOSE"),
                      QStringLiteral("닫 기\r\n") + QCoreApplication::translate("records", "CLOSE"), 12);
    l->place(BTNCLOSE, Margin + Width - 2200, BandTop, 2200, BandHeight);
}

void WorkerPanel::LBLWORKER_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        m_target.open(!m_entry.SPUP->isHidden());
        // fnWorkerTeam runs first because it also sets which team buttons show before the list is
        // read.
        fnWorkerQuery(fnWorkerTeam());
        ShellView::showAndHide({m_shell.SP7}, {m_shell.SP4});
    });
}

QString WorkerPanel::fnWorkerTeam()
{
    QString team;
    for (int i = 1; i <= WorkerTeamCount; ++i) {
        // Without the hook, every button shows and the team stays empty. When several section
        // buttons are hidden, the last one's team is used: buttons 2 and 5 hidden give
        // workerTeamCode(5).
        const bool shown = m_hooks.sectionButtonShown ? m_hooks.sectionButtonShown(i) : true;
        teamButton(i)->setVisible(shown);
        if (!shown)
            team = workerTeamCode(i);
    }
    return team;
}

void WorkerPanel::fnWorkerQuery(const QString& teamCode)
{
    trapErrors(m_messages, [&] {
        WorkerListResult result = readWorkerList(m_db, workerListStatement(teamCode));
        // On a failed read, m_team, the model and the paging keep the previous team's state.
        if (!result.ok) {
            m_messages.show(serverErrorMessage());
            return;
        }
        m_team = teamCode;
        if (result.reported > WorkerLimit)
            m_messages.show(tooManyWorkersMessage());
        // The match is looked up before result.workers is moved into the model; result.reported
        // stays usable after the move.
        const std::optional<WorkerCell> found = foundWorkerCell(result.workers, m_entry.LBLWORKER->caption());
        m_workers.setWorkers(std::move(result.workers));
        // Paging goes by the reported count, not the kept workers, so 45 rows give two pages.
        if (result.reported <= WorkersPerPage) {
            // One page (or none): no page label, no paging buttons.
            SS2->setLeftColumn(1);
            lblEMP_PAGE->setCaption(QString());
            cmdMOVE[0]->hide();
            cmdMOVE[1]->hide();
        } else {
            cmdMOVE[0]->show();
            cmdMOVE[1]->show();
            // Index 0 opens page 2, so a worker found in column 10 opens the list there; every
            // other case opens on page 1.
            cmdMOVE_Click(found && workerPageOf(*found) == 2 ? 0 : 1);
        }
        if (found)
            SS2->setActiveCell(found->row, found->column);
        else
            SS2->setCurrentCell(-1, -1);
    });
}

void WorkerPanel::cmdMOVE_Click(int index)
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        // Index 0 gives page 2 (left column 9, label "2/2", only cmdMOVE(1) enabled); any other
        // index gives page 1 with only cmdMOVE(0) enabled.
        const WorkerPage page = workerPage(index == 0 ? 2 : 1);
        SS2->setLeftColumn(page.leftColumn);
        lblEMP_PAGE->setCaption(page.label);
        cmdMOVE[0]->setEnabled(page.move0Enabled);
        cmdMOVE[1]->setEnabled(page.move1Enabled);
    });
}

void WorkerPanel::cmdWORKER_TEAM_Click(int index)
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        for (int i = 1; i <= WorkerTeamCount; ++i)
            teamButton(i)->setVisible(i != index);
        Picture1->setFocus();
        fnWorkerQuery(workerTeamCode(index));
    });
}

void WorkerPanel::SS2_Click(int column, int row)
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        // The code sits one column left of the touched shown cell: column 4, row 2 reads column 3,
        // row 2, which is worker 11. An empty cell gives no code and changes nothing before the
        // panel closes.
        const QString code = m_workers.cellText(column - 1, row).trimmed();
        if (!code.isEmpty()) {
            m_target.setWorker(code);
            // The caption gets the same trimmed shown text that foundWorkerCell compares with, so
            // reopening the panel on the same team finds this worker again.
            m_entry.LBLWORKER->setCaption(m_workers.cellText(column, row).trimmed());
        }
        backToEntry();
    });
}

void WorkerPanel::BTNCLOSE_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        backToEntry();
    });
}

void WorkerPanel::backToEntry()
{
    ShellView::showAndHide({m_shell.SP4}, {m_shell.SP7});
}

} // namespace knit
