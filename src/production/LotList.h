#pragma once

// The lot pick list: the lots the database allows for an order (procedure
// CHK_LOT_NO_PASS_COM_MULTI), laid out ten to a column and two columns to a
// page, and the paging rules of the lot panel sspLot.
//
// Use (LBLLOT_NO_Click, inside the window's error trap):
//   keys = lot keys of the order row or of the listed roll (PickFromUpdate)
//   const knit::LotListResult r = knit::readLotList(Db, knit::lotListStatement(keys, LBLDATE caption));
//   if (!r.ok) { server error box; the list stays empty }
//   if (r.lots.size() > LotWarnAbove) { knit::tooManyLotsMessage(), then list them all the same }
//   columns = knit::lotColumnCount(n); current = knit::currentLotCell(r.lots, LBLLOT_NO caption)
//   n <= 20: one page, no page label, no arrows;
//   else    knit::lotPage(knit::lotPageFirstColumn(current.column), columns)

#include "platform/MessageService.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"
#include "terminal/LotKeys.h"

#include <QString>

#include <vector>

namespace knit {

// A sample order: its style says "샘플" (a listed sample roll's style reads
// "[샘플]" followed by the sample's own style).
bool isSampleStyle(const QString& styleNo);

// " EXEC CHK_LOT_NO_PASS_COM_MULTI " with seven quoted texts: customer, PO,
// work-sheet serial, combo number, working date (trimmed here), and for a
// sample order its number and body kind, for any other order two empty texts.
Statement lotListStatement(const LotKeys& keys, const QString& workingDate);

struct LotEntry {
    QString lotNo;   // field 0
    QString passCom; // field 1

    bool operator==(const LotEntry&) const = default;
};

struct LotListResult {
    bool ok = false;             // false: the procedure could not be run
    std::vector<LotEntry> lots;  // in the order to be shown
};

LotListResult readLotList(RecordAccess& db, const Statement& statement);

inline constexpr int LotRowsPerColumn = 10;
inline constexpr int LotColumnsPerPage = 2;
inline constexpr int LotsPerPage = LotRowsPerColumn * LotColumnsPerPage;
// More lots than this are warned about (and listed all the same).
inline constexpr int LotWarnAbove = 60;

// The warning for more than LotWarnAbove lots (title "Server Error").
Message tooManyLotsMessage();

// A cell of the lot grids, both 1-based.
struct LotCell {
    int column = 1;
    int row = 1;

    bool operator==(const LotCell&) const = default;
};

// Columns for n lots: twice the number of pages of 20 lots (2 for 1..20,
// 4 for 21..40, 6 for 41..60 ...).
int lotColumnCount(int lots);

// Where lot i (0-based) stands: filled column by column, ten rows each.
LotCell lotCell(int index);

// The cell of the lot equal to currentLot (trimmed; a later equal lot wins
// over an earlier one); column 1, row 1 when none is.
LotCell currentLotCell(const std::vector<LotEntry>& lots, const QString& currentLot);

// First column of the page that holds a column: itself when odd, the one
// before when even.
int lotPageFirstColumn(int column);

// What the page starting at firstColumn shows: the page label "p/n" and
// which arrows (cmdLOT_MOVE(0) back, cmdLOT_MOVE(1) on) can be touched.
struct LotPage {
    int firstColumn = 1;
    QString label;
    bool backEnabled = false;
    bool nextEnabled = false;

    bool operator==(const LotPage&) const = default;
};
LotPage lotPage(int firstColumn, int columnCount);

// cmdLOT_MOVE(index): the first column two back (index 0) or two on
// (index 1), kept between 1 and the last page.
int lotMoveTarget(int firstColumn, int index, int columnCount);

} // namespace knit
