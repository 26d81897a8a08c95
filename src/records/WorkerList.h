#pragma once

// The worker pick list: the active employees of one production team
// (fnWorkerQuery), their places in the grid SS2 (column pairs of a hidden
// code and a shown "name CR LF (code)"), 40 to a page and 80 at most, and
// the team codes of the team buttons cmdWORKER_TEAM(1..7).
//
// Use (inside the window's error trap):
//   const knit::WorkerListResult r = knit::readWorkerList(Db, knit::workerListStatement(team));
//   if (!r.ok) { server error box; SS2 keeps what it had }
//   if (r.reported > WorkerLimit) knit::tooManyWorkersMessage(), then the first 80 (r.workers)
//   found = knit::foundWorkerCell(r.workers, LBLWORKER caption)
//   r.reported <= 40: one page, empty page label, no paging buttons;
//   else knit::workerPage(found ? knit::workerPageOf(*found) : 1)

#include "platform/MessageService.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"

#include <QString>

#include <optional>
#include <vector>

namespace knit {

inline constexpr int WorkerTeamCount = 7;

// Team code of section / team button index 1..7 ("3011" .. "3031"); "" for
// any other index.
QString workerTeamCode(int index);

// " SELECT TEAM_CODE, EMP_CODE, EMP_KNAME " ... " ORDER BY TEAM_CODE, EMP_KNAME ":
// the employees in use (USE_OX '0') of one team, in name order.
Statement workerListStatement(const QString& teamCode);

struct WorkerEntry {
    QString code; // EMP_CODE exactly as read
    QString name; // EMP_KNAME as read

    // What the list shows and LBLWORKER then reads: the trimmed name, CR LF,
    // "(", the trimmed code, ")".
    QString shownText() const;

    bool operator==(const WorkerEntry&) const = default;
};

inline constexpr int WorkerRowsPerPair = 10;
inline constexpr int WorkersPerPage = 40;
inline constexpr int WorkerLimit = 80;
inline constexpr int WorkerGridColumns = 16;
// The left column of the second page.
inline constexpr int WorkerSecondPageColumn = 9;

struct WorkerListResult {
    bool ok = false;
    int reported = 0;                 // rows the statement returned
    std::vector<WorkerEntry> workers; // the first WorkerLimit of them
};

WorkerListResult readWorkerList(RecordAccess& db, const Statement& statement);

// The message for more than WorkerLimit workers in a team (title "Server Error").
Message tooManyWorkersMessage();

// A cell of SS2, both 1-based.
struct WorkerCell {
    int column = 0;
    int row = 0;

    bool operator==(const WorkerCell&) const = default;
};

// Where worker i (0-based) shows: the shown column of pair i / 10, row i % 10 + 1.
// Its code sits in the column to the left.
WorkerCell workerShownCell(int index);

// The shown cell of the worker whose shown text equals the trimmed caption
// of LBLWORKER; nothing when none does.
std::optional<WorkerCell> foundWorkerCell(const std::vector<WorkerEntry>& workers, const QString& lblWorker);

// Page (1 or 2) that holds a column.
int workerPageOf(const WorkerCell& cell);

// What a page shows: its left column, page label and which paging buttons
// can be touched (cmdMOVE(1) goes to page 1, cmdMOVE(0) to page 2).
struct WorkerPage {
    int leftColumn = 1;
    QString label;
    bool move0Enabled = false;
    bool move1Enabled = false;

    bool operator==(const WorkerPage&) const = default;
};
WorkerPage workerPage(int page);

} // namespace knit
