#pragma once

// The terminal's statements as the screens build them, piece by piece, for
// the statement tests and the store benchmark: both must run exactly the text
// the terminal sends.
#include "common/CodeLookup.h"
#include "production/RollInsert.h"
#include "query/ProgressQuery.h"
#include "production/RollNumber.h"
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
    Statement s;
    s << " SET NOCOUNT ON " << LF << " SELECT " << " A.ROLL_NUM, " << " A.DAY_GUBUN, "
      << " CASE WHEN A.DAY_GUBUN = 'N' THEN '(Night)' WHEN A.DAY_GUBUN = 'V' THEN '(Evening)' ELSE '(Day)' END AS DNNAME, "
      << " '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME ELSE Y.WS_NAME END + ' - ' +  ISNULL(C.GUBUN_NAME, '') AS SNAME, "
      << " D.ORDER_KG, " << CRLF << " X.WEIGHT, " << " E.FT_CODE, A.MACH_CODE, " << " E.MACH_NAME + ' 호기' AS MACH_NAME, "
      << " CASE WHEN Z.STYLE_NO LIKE '샘플%'  THEN '[샘플]' + H.STYLE_NO ELSE Z.STYLE_NO END AS STYLE_NO, "
      << " D.COM_CODE, F.SNAME, CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME ELSE Y.WS_NAME END AS WS_NAME, D.NAME_NO, C.GUBUN_NAME, "
      << " A.INS_SCODE, B.EMP_KNAME , A.ORD_SERL, A.IPT_CODE, A.JOB_DATE, A.LOT_NO, "
      << " A.RPM, A.THIS_COUNT, A.Weight, D.CHIM_SU, D.PO_NO, D.WS_SERL, D.SMP_NO, D.BODY_GUBUN, A.PASS_COM "
      << " From MK_DAYMAKE A " << " LEFT OUTER JOIN MK_DAY_ORDER  D ON A.MACH_CODE = D.MACH_CODE "
      << " AND A.DAY_GUBUN = D.DAY_GUBUN  AND A.ORD_SERL = D.ORD_SERL AND A.JOB_DATE = D.ORDER_DATE "
      << " INNER JOIN MK_JSTYLE Z ON D.PO_NO = Z.PO_NO AND D.COM_CODE = Z.COM_CODE "
      << " LEFT OUTER JOIN MK_WORKSHEET Y ON D.PO_NO = Y.PO_NO AND D.COM_CODE = Y.COM_CODE AND D.WS_SERL = Y.WS_SERL "
      << " INNER JOIN MK_DAYMAKE_MAIN X ON A.JOB_DATE = X.JOB_DATE AND A.MACH_CODE = X.MACH_CODE "
      << "   AND A.ORD_SERL = X.ORD_SERL AND A.DAY_GUBUN = X.DAY_GUBUN AND A.LOT_NO = X.LOT_NO"
      << " LEFT OUTER JOIN SMP_REQ G ON D.SMP_NO = G.SMP_NO AND D.BODY_GUBUN = G.BODY_GUBUN AND D.WS_SERL = G.SERL" << CRLF
      << " LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO" << " LEFT OUTER JOIN TCFUSER B ON A.INS_SCODE = B.EMP_CODE "
      << " LEFT OUTER JOIN MK_WS_PATTERN C ON D.PO_NO = C.PO_NO "
      << " AND D.COM_CODE = C.COM_CODE AND D.WS_SERL = C.WS_SERL AND D.NAME_NO = C.NAME_NO "
      << " LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE " << " LEFT OUTER JOIN TSL15 F ON D.COM_CODE = F.CODE "
      << " WHERE A.JOB_DATE = '";
    s.text(jobDate.trimmed());
    s << "' AND A.DAY_GUBUN = '";
    s.text(shift);
    s << "' " << " AND E.FT_CODE = '";
    s.text(section);
    s << "' " << " AND A.MACH_CODE = '";
    s.text(machine);
    s << "' ";
    return s;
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
    Statement s(QStringLiteral(" EXEC CHK_LOT_NO_PASS_COM_MULTI "));
    s << "'";
    s.text(com) << "', " << "'";
    s.text(po) << "', " << "'";
    s.text(wsSerl) << "', " << "'";
    s.text(nameNo) << "', " << "'";
    s.text(date) << "', ";
    if (styleNo.contains(QStringLiteral("샘플"))) {
        s << "'";
        s.text(smpNo) << "', " << "'";
        s.text(bodyGubun) << "'";
    } else {
        s << "'', ''";
    }
    return s;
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
    Statement s;
    s << " SELECT TEAM_CODE, EMP_CODE, EMP_KNAME " << CRLF << " FROM TCFUSER A " << CRLF
      << " WHERE USE_OX = '0' AND TEAM_CODE = '";
    s.text(team) << "' " << CRLF << " ORDER BY TEAM_CODE, EMP_KNAME ";
    return s;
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
