#pragma once

#include "platform/MessageService.h"
#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "records/WorkerGridModel.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"

#include <array>
#include <functional>

namespace knit {

class ShellView;
class EntryPanel;
class PickTarget;

// The worker panel SP7, shown in place of the entry panel SP4 when the
// worker (LBLWORKER or its panel SPWORKER) is touched: the active workers of
// the selected section's team in SS2 (a view of workers()), 40 to a page
// with cmdMOVE and lblEMP_PAGE, and the team buttons cmdWORKER_TEAM(1..7)
// for the other teams. Touching a worker puts the code into the entry's row
// (PickTarget) and the shown text into LBLWORKER; BTNCLOSE closes the panel
// without a choice.
class WorkerPanel {
public:
    struct Hooks {
        // Whether section button BTN_S(i) is shown (the selected section's
        // button is the hidden one).
        std::function<bool(int)> sectionButtonShown;
    };

    static constexpr int GridRowHeightTwips = 540; // two lines: name and code

    WorkerPanel(ShellView& shell, EntryPanel& entry, PickTarget& target, FormState& state, RecordAccess& db,
                MessageService& messages, Hooks hooks);

    ui::Panel3D* Picture1; // holds the team buttons; takes the focus after a team change
    std::array<ui::PictureButton*, 7> cmdWORKER_TEAM{}; // (1)..(7) at [0..6]
    ui::SpreadGrid* SS2;
    std::array<ui::PictureButton*, 2> cmdMOVE{}; // (0) page 2, (1) page 1
    ui::TouchLabel* lblEMP_PAGE;
    ui::PictureButton* BTNCLOSE;

    ui::PictureButton* teamButton(int i) const { return cmdWORKER_TEAM.at(size_t(i - 1)); }
    const WorkerGridModel& workers() const { return m_workers; }
    // The team listed last.
    const QString& listedTeam() const { return m_team; }

    void LBLWORKER_Click();
    QString fnWorkerTeam();
    void fnWorkerQuery(const QString& teamCode);
    void cmdWORKER_TEAM_Click(int index);
    void cmdMOVE_Click(int index);
    // Touch on the cell (column, row) of SS2, both 1-based.
    void SS2_Click(int column, int row);
    void BTNCLOSE_Click();

private:
    void buildControls();
    void backToEntry();

    ShellView& m_shell;
    EntryPanel& m_entry;
    PickTarget& m_target;
    FormState& m_state;
    RecordAccess& m_db;
    MessageService& m_messages;
    Hooks m_hooks;
    WorkerGridModel m_workers;
    QString m_team;
};

} // namespace knit
