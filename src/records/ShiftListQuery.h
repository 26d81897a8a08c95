#pragma once

// The statement of the shift production list (fnDayMakeQuery), reading its
// rows, and the list's totals as SPCNT and SPKG show them.
//
// Use (inside the window's error trap):
//   const knit::ShiftListResult list = knit::readShiftList(
//       Db, knit::dayMakeStatement(jobDate, shiftCode, SectionCode, machineCode));
//   if (!list.ok) { messages.show(knit::serverErrorMessage()); return; }   // list stays empty
//   SS1 model <- list.rows;  SPCNT <- rollCountText(n);  SPKG <- weightTotalText(total)

#include "records/ShiftListRow.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"

#include <vector>

namespace knit {

// The rolls of one machine (its code), section, job date (trimmed here) and
// shift code ("D", "N" or "V", used as given). Every value goes in as a
// quoted text, so a quote in it stays inside its literal.
Statement dayMakeStatement(const QString& jobDate, const QString& shiftCode, const QString& sectionCode,
                           const QString& machineCode);

struct ShiftListResult {
    bool ok = false;                 // false: the statement failed (server error box)
    std::vector<ShiftListRow> rows;  // in the order the server returned them
};

// Runs the statement on db and reads every row into a ShiftListRow.
ShiftListResult readShiftList(RecordAccess& db, const Statement& statement);

// Sum of the rows' weights. Throws std::invalid_argument for a weight that is
// no number (ShiftListRow::weightKg).
double weightTotalKg(const std::vector<ShiftListRow>& rows);

// SPCNT: the number of rolls, "#,##0" ("0", "7", "1,204").
QString rollCountText(qsizetype rolls);
// SPKG: the weight total, "#,###,##0.00" and "  (Kg)" ("0.00  (Kg)", "1,234.50  (Kg)").
QString weightTotalText(double kg);

// A number with thousands separators and a fixed count of decimals
// ("1,500.0", "12.50"); a text that is no number comes back unchanged.
QString groupedNumberText(const QString& text, int decimals);
QString groupedNumber(double value, int decimals);

} // namespace knit
