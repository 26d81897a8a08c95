/*
 * Builds the values a new roll is stored with. rollDayOf fills an empty job date or shift from the
 * screen, and rollInsertStatement writes the MK_DAYMAKE insert, quoting text fields and leaving
 * numeric ones unquoted.
 */
#include "RollInsert.h"

#include "terminal/ShiftRule.h"

namespace knit {

RollDay rollDayOf(const QString& orderJobDate, const QString& orderShiftCode, const QString& workingDate,
                  const QString& shiftLabel)
{
    RollDay day{orderJobDate.trimmed(), orderShiftCode.trimmed()};
    if (day.jobDate.isEmpty())
        day.jobDate = workingDate.trimmed();
    // The shift code comes from the shown shift label through dayGubunForLabel.
    if (day.shiftCode.isEmpty())
        day.shiftCode = QString(dayGubunForLabel(shiftLabel));
    return day;
}

QString inspectionRoomPiece(int room)
{
    // Any room outside 1..4 is stored as room 4; room 2 gives " '02', '".
    if (room < 1 || room > 4)
        room = 4;
    return QStringLiteral(" '0%1', '").arg(room);
}

Statement rollInsertStatement(const RollRow& r)
{
    Statement s;
    s << "INSERT INTO MK_DAYMAKE "
      << " (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG, IPT_CODE, "
      << " MANAGER, PASS_COM, INS_DATE, INS_SCODE) " << "\r\n"
      << " VALUES ( '";
    s.text(r.jobDate) << "', '";
    s.text(r.machineCode) << "', ";
    s.number(r.orderSerial) << ", '";
    s.text(r.shiftCode) << "', '";
    s.text(r.rollNumber) << "', '";
    s.text(r.lotNumber) << "', ";
    s.number(r.rpm) << ", ";
    s.number(r.revolutionCount) << ", ";
    s.number(r.storedWeight) << ", ";
    s.number(r.measuredWeight) << ", ";
    // This piece closes RPM through REAL_KG, writes IPT_CODE and opens MANAGER.
    s << inspectionRoomPiece(r.inspectionRoom);
    s.text(r.workerCode) << "', '";
    s.text(r.passCompany) << "', GETDATE(), '";
    // The worker code fills both MANAGER and INS_SCODE, and INS_DATE takes the server's own clock.
    s.text(r.workerCode) << "')";
    return s;
}

} // namespace knit
