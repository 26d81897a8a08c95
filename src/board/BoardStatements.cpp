#include "BoardStatements.h"

namespace knit::board {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// One shift's rolls; the two shifts are joined with UNION ALL.
void appendShiftRolls(Statement& s, const Shift& shift)
{
    s << " SELECT D.MACH_CODE, D.JOB_DATE, D.DAY_GUBUN, D.WEIGHT, D.MANAGER, U.EMP_KNAME, D.INS_DATE " << CrLf
      << "   FROM MK_MACHINE M " << CrLf
      << "  INNER JOIN MK_DAYMAKE D ON D.MACH_CODE = M.MACH_CODE AND D.JOB_DATE = '";
    s.text(lblDateText(shift.workingDate));
    s << "' AND D.DAY_GUBUN = '";
    s.text(QString(shift.code));
    s << "' " << CrLf
      << "   LEFT OUTER JOIN TCFUSER U ON U.EMP_CODE = D.MANAGER " << CrLf
      << "  WHERE M.USE_YN = 'Y' " << CrLf;
}

} // namespace

Statement boardMachinesStatement()
{
    // A machine's last roll is the newest stamp of its latest job date (roll
    // numbers are no order of time: their sequence is text), the highest
    // roll number among rolls with that stamp. The latest date comes from the
    // roll-number index (MACH_CODE, JOB_DATE, ...); the roll is then sought by
    // its key, so the stamps of that date are read once per machine.
    const char* const lastDate = "(SELECT MAX(L.JOB_DATE) FROM MK_DAYMAKE L WHERE L.MACH_CODE = M.MACH_CODE)";
    Statement s;
    s << " SELECT M.FT_CODE, S.CLASS_NAME, M.MACH_CODE, M.MACH_NAME, D.ROLL_NUM, D.INS_DATE, " << CrLf
      << "        Z.STYLE_NO, H.STYLE_NO, " << CrLf
      << "        CASE WHEN ISNULL(R.SMP_NO, '') = '' THEN C.GUBUN_NAME ELSE J.GUBUN_NAME END, " << CrLf
      << "        CASE WHEN ISNULL(R.SMP_NO, '') = '' THEN C.ORDER_KG ELSE G.ORDER_KG END, " << CrLf
      << "        CASE WHEN R.MACH_CODE IS NULL THEN NULL ELSE "
      << "DBO.MAKE_JAN(R.COM_CODE, R.PO_NO, R.WS_SERL, R.NAME_NO, ISNULL(R.SMP_NO, ''), ISNULL(R.BODY_GUBUN, '')) END "
      << CrLf
      << "   FROM MK_MACHINE M " << CrLf
      << "   LEFT OUTER JOIN TCF011 S ON S.UPMUGU_CODE = '30' AND S.BULRU_CODE = '10' AND S.CLASS_CODE = M.FT_CODE "
      << CrLf
      << "   LEFT OUTER JOIN MK_DAYMAKE D ON D.ROLL_NUM = (SELECT MAX(K.ROLL_NUM) FROM MK_DAYMAKE K " << CrLf
      << "        WHERE K.MACH_CODE = M.MACH_CODE AND K.JOB_DATE = " << lastDate << CrLf
      << "          AND K.INS_DATE = (SELECT MAX(I.INS_DATE) FROM MK_DAYMAKE I "
      << "WHERE I.MACH_CODE = M.MACH_CODE AND I.JOB_DATE = " << lastDate << ")) " << CrLf
      << "   LEFT OUTER JOIN MK_ROLL_ORDER R ON R.MACH_CODE = D.MACH_CODE AND R.SERL = D.ORD_SERL " << CrLf
      << "   LEFT OUTER JOIN MK_JSTYLE Z ON Z.COM_CODE = R.COM_CODE AND Z.PO_NO = R.PO_NO " << CrLf
      << "   LEFT OUTER JOIN MK_WS_PATTERN C ON C.COM_CODE = R.COM_CODE AND C.PO_NO = R.PO_NO "
      << "AND C.WS_SERL = R.WS_SERL AND C.NAME_NO = R.NAME_NO " << CrLf
      << "   LEFT OUTER JOIN SMP_REQ G ON G.SMP_NO = R.SMP_NO AND G.BODY_GUBUN = R.BODY_GUBUN AND G.SERL = R.NAME_NO "
      << CrLf
      << "   LEFT OUTER JOIN SMP_MAIN H ON H.SMP_NO = R.SMP_NO " << CrLf
      << "   LEFT OUTER JOIN SMP_PATTERN J ON J.SMP_NO = R.SMP_NO AND J.BODY_GUBUN = R.BODY_GUBUN "
      << "AND J.SERL = R.NAME_NO " << CrLf
      << "  WHERE M.USE_YN = 'Y' " << CrLf
      << "  ORDER BY M.FT_CODE, M.MACH_NAME, M.MACH_CODE " << CrLf;
    return s;
}

Statement boardRollsStatement(const Shift& current, const Shift& previous)
{
    Statement s;
    appendShiftRolls(s, current);
    s << " UNION ALL " << CrLf;
    appendShiftRolls(s, previous);
    return s;
}

} // namespace knit::board
