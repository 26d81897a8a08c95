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

// The INSERT of a roll into MK_DAYMAKE. Order serial, speed, count and both
// weights go in unquoted; any of them that is empty or not a number makes the
// statement invalid, so it is never sent and the save fails like a statement
// the server rejected.
Statement rollInsertStatement(const RollRow& row);

// " '01', '" .. " '04', '": the inspection-room piece of the insert.
QString inspectionRoomPiece(int room);

} // namespace knit
