#pragma once

// Stored rolls read as the shift's production list reads them (its statement
// and its rows), for the pictures of the screens and the benchmarks of the
// corrections. Header-only: its users link the records library already.
#include "records/ShiftListQuery.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"

#include <stdexcept>
#include <vector>

namespace knit::demo {

// The rolls of one machine's shift as the shift list shows them. `whichShift`
// selects the shift: its first row gives the job date, shift code, section
// code and machine code, in that order.
inline std::vector<ShiftListRow> listedRolls(RecordAccess& db, const Statement& whichShift)
{
    if (!whichShift.isValid() || !db.OpenRecordset(whichShift))
        throw std::runtime_error("shift not read: " + db.lastError().toStdString());
    if (db.IsEof()) {
        db.CloseRecordset();
        return {};
    }
    const QString jobDate = db.FieldText(0), shiftCode = db.FieldText(1), section = db.FieldText(2),
                  machine = db.FieldText(3);
    db.CloseRecordset();
    ShiftListResult list = readShiftList(db, dayMakeStatement(jobDate, shiftCode, section, machine));
    if (!list.ok)
        throw std::runtime_error("rolls not read: " + db.lastError().toStdString());
    return sortedByRollNumber(std::move(list.rows));
}

} // namespace knit::demo
