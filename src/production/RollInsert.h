#pragma once

#include "startup/Statement.h"

namespace knit {

// The values of one new roll row, as texts taken from the entry panel and the
// order grid.
struct RollRow {
    QString jobDate, machineCode, orderSerial, shiftCode, rollNumber, lotNumber;
    QString rpm, revolutionCount, storedWeight, measuredWeight;
    int inspectionRoom = 4; // 1..4, stored as IPT_CODE '01'..'04'
    QString workerCode, passCompany;
};

// The job date and shift a roll is stored with (and numbered by).
struct RollDay {
    QString jobDate;   // "YYYY/MM/DD"
    QString shiftCode; // DAY_GUBUN: "D", "N" or "V"
};
// The day order's job date and shift; for an order that the board lists
// without a day order for the date and shift shown (its job date and shift
// are empty), the working date LBLDATE and the shift of LBLDN on the screen,
// so that the roll shows in that shift's list and is numbered on that date.
RollDay rollDayOf(const QString& orderJobDate, const QString& orderShiftCode, const QString& workingDate,
                  const QString& shiftLabel);

// The INSERT of a roll into MK_DAYMAKE. Order serial, speed, count and both
// weights go in unquoted; any of them that is empty or not a number makes the
// statement invalid, so it is never sent and the save fails like a statement
// the server rejected.
Statement rollInsertStatement(const RollRow& row);

// " '01', '" .. " '04', '": the inspection-room piece of the insert.
QString inspectionRoomPiece(int room);

} // namespace knit
