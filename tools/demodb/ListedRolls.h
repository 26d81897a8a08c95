#pragma once

// Stored rolls read as the shift's production list shows them, for the
// pictures of the screens and the benchmarks of the corrections. Header-only:
// its users link the records library already.
#include "records/RollCorrection.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"

#include <stdexcept>
#include <vector>

namespace knit::demo {

// The rolls that `where` picks (a condition on A = MK_DAYMAKE, B = its day
// order), in roll-number order.
inline std::vector<ListedRoll> listedRolls(RecordAccess& db, const Statement& where)
{
    Statement s(QStringLiteral(
        "SELECT A.ROLL_NUM, A.DAY_GUBUN, A.MACH_CODE, B.COM_CODE, B.NAME_NO, A.INS_SCODE, D.EMP_KNAME, A.ORD_SERL, "
        "A.IPT_CODE, A.JOB_DATE, A.LOT_NO, A.RPM, A.THIS_COUNT, A.WEIGHT, B.PO_NO, B.WS_SERL, B.SMP_NO, "
        "B.BODY_GUBUN, A.PASS_COM, '[' + Z.STYLE_NO + '] ' + Y.WS_NAME + ' - ' + C.GUBUN_NAME "
        "FROM MK_DAYMAKE A JOIN MK_DAY_ORDER B ON A.JOB_DATE = B.ORDER_DATE AND A.MACH_CODE = B.MACH_CODE "
        "AND A.ORD_SERL = B.ORD_SERL AND A.DAY_GUBUN = B.DAY_GUBUN "
        "LEFT JOIN MK_JSTYLE Z ON Z.COM_CODE = B.COM_CODE AND Z.PO_NO = B.PO_NO "
        "LEFT JOIN MK_WORKSHEET Y ON Y.COM_CODE = B.COM_CODE AND Y.PO_NO = B.PO_NO AND Y.WS_SERL = B.WS_SERL "
        "LEFT JOIN MK_WS_PATTERN C ON C.COM_CODE = B.COM_CODE AND C.PO_NO = B.PO_NO AND C.WS_SERL = B.WS_SERL "
        "AND C.NAME_NO = B.NAME_NO LEFT JOIN TCFUSER D ON D.EMP_CODE = A.INS_SCODE WHERE "));
    s << where.sql() << " ORDER BY A.ROLL_NUM";
    if (!where.isValid() || !db.OpenRecordset(s))
        throw std::runtime_error("rolls not read: " + db.lastError().toStdString());
    std::vector<ListedRoll> rolls;
    for (; !db.IsEof(); db.MoveNext()) {
        ListedRoll l;
        l.rollNumber = db.FieldText(0);
        l.shiftCode = db.FieldText(1);
        l.shiftLabel = l.shiftCode == QLatin1String("D")   ? QStringLiteral("(Day)")
                       : l.shiftCode == QLatin1String("N") ? QStringLiteral("(Night)")
                                                           : QStringLiteral("(Evening)");
        l.machineCode = db.FieldText(2);
        l.comCode = db.FieldText(3);
        l.nameNo = db.FieldText(4);
        l.workerCode = db.FieldText(5);
        l.workerName = db.FieldText(6);
        l.orderSerial = db.FieldText(7);
        l.iptCode = db.FieldText(8);
        l.jobDate = db.FieldText(9);
        l.lotNo = l.listedLotNo = db.FieldText(10);
        l.rpm = db.FieldText(11);
        l.rollCount = db.FieldText(12);
        l.weight = db.FieldText(13);
        l.poNo = db.FieldText(14);
        l.wsSerial = db.FieldText(15);
        l.sampleNo = db.FieldText(16);
        l.bodyGubun = db.FieldText(17);
        l.passCompany = db.FieldText(18);
        l.fabricName = db.FieldText(19);
        rolls.push_back(l);
    }
    db.CloseRecordset();
    return rolls;
}

} // namespace knit::demo
