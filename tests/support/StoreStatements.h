#pragma once

// The terminal's statements as the screens build them, piece by piece, for
// the statement tests and the store benchmark: both must run exactly the text
// the terminal sends.
#include "production/LotList.h"
#include "common/CodeLookup.h"
#include "production/RollInsert.h"
#include "query/ProgressQuery.h"
#include "production/RollNumber.h"
#include "records/ShiftListQuery.h"
#include "records/WorkerList.h"
#include "startup/Statement.h"
#include "terminal/MachineQuery.h"
#include "terminal/OrderBoardQuery.h"
#include "terminal/ShiftRule.h"

#include <QString>

namespace knit::storetext {

using knit::Statement;

inline const QString CRLF = QStringLiteral("\r\n");
inline const QString LF = QStringLiteral("\n");

// ---------------------------------------------------------------------------
// The statements, piece by piece as the screens build them.
// ---------------------------------------------------------------------------

// The statements that the terminal already builds come from its own
// builders, so the tests check exactly what the screens send.
inline Statement machineQuery(const QString& section)
{
    return knit::machineQueryStatement(section);
}

// shift: the DAY_GUBUN code "D", "N" or "V".
inline Statement boardQuery(const QString& section, const QString& machine, const QString& date, const QString& shift)
{
    return knit::orderBoardStatement(date, knit::labelForDayGubun(shift), section, machine);
}

inline Statement maxRollQuery(const QString& machine, const QString& jobDate)
{
    return knit::maxRollNumberStatement(machine, jobDate);
}

struct NewRoll {
    QString jobDate, machine, serl, shift, rollNum, lot, rpm, count, weight, realKg, ipt, worker, passCom;
};

// ipt: the inspection-room code "01".."04".
inline Statement rollInsert(const NewRoll& r)
{
    knit::RollRow row{r.jobDate, r.machine, r.serl,   r.shift,  r.rollNum, r.lot,     r.rpm,
                      r.count,   r.weight,  r.realKg, r.ipt.toInt(), r.worker, r.passCom};
    return knit::rollInsertStatement(row);
}

inline Statement shiftList(const QString& jobDate, const QString& shift, const QString& section, const QString& machine)
{
    return knit::dayMakeStatement(jobDate, shift, section, machine);
}

// The four keys of a listed roll that the correction and the delete use.
struct RollKeys {
    QString rollNum, jobDate, machine, shift, serl;
};

inline Statement correctionUpdate(const RollKeys& k, const QString& ipt, const QString& lot, const QString& passCom,
                           const QString& count, const QString& worker)
{
    Statement s;
    s << " UPDATE MK_DAYMAKE SET " << CRLF << " IPT_CODE = '" << ipt << "', " << CRLF << " LOT_NO = '";
    s.text(lot) << "', " << CRLF << " PASS_COM = '";
    s.text(passCom) << "', " << CRLF << " THIS_COUNT = ";
    s.number(count) << ", " << CRLF << " INS_SCODE = '";
    s.text(worker) << "' " << CRLF << " WHERE ROLL_NUM = '";
    s.text(k.rollNum) << "' AND JOB_DATE = '";
    s.text(k.jobDate) << "' AND MACH_CODE = '";
    s.text(k.machine) << "' AND DAY_GUBUN = '";
    s.text(k.shift) << "' AND ORD_SERL = '";
    s.text(k.serl) << "'" << CRLF;
    return s;
}

struct OrderKeys {
    QString machine, po, com, wsSerl, nameNo, smpNo, bodyGubun;
};

inline Statement rollOrderUpdate(const OrderKeys& o, const QString& ipt, const QString& lot, const QString& passCom,
                          const QString& worker)
{
    Statement s;
    s << " UPDATE MK_ROLL_ORDER SET " << CRLF << " IPT_CODE = '" << ipt << "', " << CRLF << " LOT_NO = '";
    s.text(lot) << "', " << CRLF << " PASS_COM = '";
    s.text(passCom) << "', " << CRLF << " WORK_ID = '";
    s.text(worker) << "' " << CRLF << " WHERE MACH_CODE = '";
    s.text(o.machine) << "' " << CRLF << " AND PO_NO = '";
    s.text(o.po) << "' " << CRLF << " AND COM_CODE = '";
    s.text(o.com) << "' " << CRLF << " AND WS_SERL = ";
    s.number(o.wsSerl) << " " << CRLF << " AND NAME_NO = ";
    s.number(o.nameNo) << " " << CRLF << " AND SMP_NO = '";
    s.text(o.smpNo) << "' " << CRLF << " AND BODY_GUBUN = '";
    s.text(o.bodyGubun) << "' " << CRLF;
    return s;
}

inline Statement rollDelete(const RollKeys& k, const QString& lot)
{
    Statement s;
    s << " DELETE FROM MK_DAYMAKE " << CRLF << " WHERE ROLL_NUM = '";
    s.text(k.rollNum) << "' AND JOB_DATE = '";
    s.text(k.jobDate) << "' AND MACH_CODE = '";
    s.text(k.machine) << "' AND DAY_GUBUN = '";
    s.text(k.shift) << "' AND ORD_SERL = ";
    s.number(k.serl) << " AND LOT_NO = '";
    s.text(lot) << "'" << CRLF;
    return s;
}

inline Statement orderClose(const OrderKeys& o)
{
    Statement s;
    s << " UPDATE MK_ROLL_ORDER SET " << CRLF << " HIDE_YN = 'Y' " << CRLF << " WHERE " << CRLF << " MACH_CODE = '";
    s.text(o.machine) << "' " << CRLF << " AND PO_NO = '";
    s.text(o.po) << "' " << CRLF << " AND COM_CODE = '";
    s.text(o.com) << "' " << CRLF << " AND WS_SERL = ";
    s.number(o.wsSerl) << " " << CRLF << " AND NAME_NO = ";
    s.number(o.nameNo) << " " << CRLF << " AND SMP_NO = '";
    s.text(o.smpNo) << "' " << CRLF << " AND BODY_GUBUN = '";
    s.text(o.bodyGubun) << "' " << CRLF;
    return s;
}

inline Statement reprintLookup(const QString& rollNum)
{
    Statement s;
    s << "select  f.sname, c.STYLE_NO, d.WS_NAME, e.GUBUN_NAME, a.LOT_NO, a.JOB_DATE, g.MACH_NAME, a.WEIGHT, b.CHIM_SU, A.PASS_COM "
      << LF << " from mk_daymake a " << LF << "  left outer join mk_day_order b" << LF
      << "  on a.JOB_DATE = b.ORDER_DATE and a.MACH_CODE = b.MACH_CODE " << "       and a.ORD_SERL = b.ORD_SERL and a.DAY_GUBUN = b.DAY_GUBUN"
      << LF << "  left outer join mk_jstyle c on b.COM_CODE = c.COM_CODE and b.PO_NO = c.PO_NO" << LF
      << "  left outer join MK_WORKSHEET d on b.COM_CODE = d.COM_CODE and b.PO_NO = d.PO_NO " << "       and b.WS_SERL = d.WS_SERL"
      << LF << "  left outer join MK_WS_PATTERN e on b.COM_CODE = e.COM_CODE and b.PO_NO = e.PO_NO "
      << "       and b.WS_SERL = e.WS_SERL and b.NAME_NO = e.NAME_NO" << LF << "  left outer join tsl15 f on b.COM_CODE = f.CODE"
      << LF << "  left outer join MK_MACHINE g on a.MACH_CODE = g.MACH_CODE" << LF << "  where a.ROLL_NUM = '";
    s.text(rollNum) << "' ";
    return s;
}

inline Statement lotList(const QString& com, const QString& po, const QString& wsSerl, const QString& nameNo,
                  const QString& date, const QString& styleNo, const QString& smpNo, const QString& bodyGubun)
{
    return knit::lotListStatement(knit::LotKeys{styleNo, com, nameNo, po, wsSerl, smpNo, bodyGubun}, date);
}

struct ProgressFilter {
    QString date, customer, textileGroup, status = QStringLiteral("-1"), po, buyer, needles = QStringLiteral("0");
};

inline Statement progressQuery(const ProgressFilter& f)
{
    knit::ProgressFilter filter{f.date, f.customer, f.textileGroup, f.status.toInt(), f.po, f.buyer, f.needles};
    return knit::progressStatement(filter);
}

inline Statement workerQuery(const QString& team)
{
    return knit::workerListStatement(team);
}

// The exact-match lookup by name (mode 2) with an optional condition.
inline Statement codeCheck(const QString& table, const QString& codeColumn, const QString& nameColumn, const QString& name,
                    const QString& condition = {})
{
    return knit::codeCheckStatement({table, codeColumn, nameColumn}, knit::CodeCheckMode::ByName, name, condition);
}

inline Statement textileGroups()
{
    return knit::textileGroupStatement();
}

} // namespace knit::storetext
