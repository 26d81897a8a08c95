#pragma once

// The statement of the machine order board (sbOrderBoard) and reading its rows.
//
// Use (in sbOrderBoard, inside the window's error trap):
//   const knit::OrderBoardResult board = knit::readOrderBoard(
//       Db, knit::orderBoardStatement(LBLDATE->text(), LBLDN->text(), state.SectionCode, machineTag));
//   if (!board.ok)              { messages.show(knit::serverErrorMessage()); return; }
//   if (board.rows.empty())     { messages.show(knit::noScheduleMessage()); return; }
//   orders.setRows(...board.rows as OrderRow...);   // SS mirrors the model (OrderRows.h)
//   for i = 1..min(5, n): fill panel i from knit::orderPanelFor(orders.at(i), n) (OrderPanelModel.h).
// Row texts are the result columns 1..38 at indexes 0..37.

#include "platform/MessageService.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"
#include "terminal/OrderRows.h"

#include <QStringList>

#include <vector>

namespace knit {

inline constexpr int OrderBoardColumnCount = ordercol::Count;

// The board statement for the working date (caption of LBLDATE, trimmed
// here), the shift (caption of LBLDN), the section (SectionCode) and the
// machine (tag of the machine button, trimmed here). Every value goes in as a
// quoted text, so a quote in it stays inside its literal. The statement is
// sent as built: not padded, not cut at any length.
Statement orderBoardStatement(const QString& lblDate, const QString& lblDn, const QString& sectionCode,
                              const QString& machineCode);

// "Warning" box for a machine without orders on the working date and shift.
Message noScheduleMessage();

struct OrderBoardResult {
    bool ok = false;                // false: the statement failed (server error box)
    std::vector<QStringList> rows;  // every row, OrderBoardColumnCount texts each
};

// Runs the statement on db and reads every row. A result with fewer than the board's
// columns throws DataAccessError (the general error box).
OrderBoardResult readOrderBoard(RecordAccess& db, const Statement& statement);

} // namespace knit
