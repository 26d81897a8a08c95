/*
 * Builds the order board's SQL for one machine, working date and shift, and reads its rows as text
 * lists. shiftCondition turns the LBLDN caption into a DAY_GUBUN filter inside the day-order join.
 * orderBoardStatement puts the caller's date, section and machine into fixed text through
 * Statement::text. readOrderBoard runs a statement and copies OrderBoardColumnCount field texts
 * from each row. noScheduleMessage gives the box for an empty board.
 */
#include "OrderBoardQuery.h"

#include "terminal/ShiftRule.h"

#include <QCoreApplication>

namespace knit {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The day orders of the shift that LBLDN shows; any caption other than the
// day and night labels asks for the evening shift.
QString shiftCondition(const QString& lblDn)
{
    // dayGubunForLabel gives one character. For example, 'D' picks the day filter, and any other
    // character, including the one for an unknown caption, falls to 'V'.
    switch (dayGubunForLabel(lblDn).unicode()) {
    case 'D': return QStringLiteral(" AND B.DAY_GUBUN = 'D' ");
    case 'N': return QStringLiteral(" AND B.DAY_GUBUN = 'N' ");
    default: return QStringLiteral(" AND B.DAY_GUBUN = 'V' ");
    }
}

} // namespace

Statement orderBoardStatement(const QString& lblDate, const QString& lblDn, const QString& sectionCode,
                              const QString& machineCode)
{
    // The pieces are the established text, blanks and line breaks included,
    // so that the server receives exactly the statement it always has.
    Statement s;
    s << " SELECT A.NAME_NO, ";
    s << " '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(H.STYLE_NO, '') + ' ' + ISNULL(G.WS_NAME, '') + '(' + I.CLASS_NAME  + ')' + ' - ' +  ISNULL(J.GUBUN_NAME, '') ELSE Y.WS_NAME + ' - ' +  ISNULL(C.GUBUN_NAME, '')  END SNAME, ";
    s << " CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(G.ORDER_KG, 0) ELSE  ISNULL(B.ORDER_KG, 0) END AS ORDER_KG, "
      << CrLf;
    s << " A.LOT_NO, "
      << " isnull(X.WEIGHT, 0) as weight, "
      << " E.FT_CODE, A.MACH_CODE, Z.STYLE_NO, A.COM_CODE, ";
    s << " CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME + '(' + I.CLASS_NAME  + ')' ELSE Y.WS_NAME END AS WS_NAME, A.NAME_NO, ";
    s << " B.DAY_GUBUN, A.SERL, B.TG_CODE, A.CHIM_SU, B.TGT_RPM, B.RPM, B.THIS_COUNT, "
      << " A.UNITCOUNT, A.ROLL_KG, B.ROLL_CNT, A.WORK_TIME, A.CHG_RATE, B.ORDER_DATE, "
      << " B.ORDER_ID, B.WORK_ID, B.MACH_STATUS, D.EMP_KNAME, E.MACH_NAME, F.SNAME, "
      << CrLf;
    // Title and SNAME1 both call DBO.MAKE_JAN with the same six arguments, with SMP_NO and
    // BODY_GUBUN passed as empty text when null.
    s << " C.GUBUN_NAME, DBO.MAKE_JAN(A.COM_CODE, A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, '')) as Title, ";
    s << " ' [' + '생산잔량 : '  +  CONVERT(VARCHAR(11),  DBO.MAKE_JAN(A.COM_CODE, A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, ''))) + ' KG]' AS SNAME1 "
      << CrLf;
    s << ", A.PO_NO, A.WS_SERL, A.SMP_NO, ISNULL(A.BODY_GUBUN, '') AS BODY_GUBUN, A.PASS_COM From MK_ROLL_ORDER A ";
    s << " LEFT OUTER JOIN MK_DAY_ORDER B ON "
      << " A.MACH_CODE = B.MACH_CODE And A.PO_NO = B.PO_NO "
      << " AND A.COM_CODE = B.COM_CODE AND A.WS_SERL = B.WS_SERL "
      << " AND A.NAME_NO = B.NAME_NO AND A.SERL = B.ORD_SERL ";
    // The date filter sits in the ON clause of the LEFT JOIN, so order rows with no day order on
    // that date still come back, with B's columns null.
    s << " AND B.ORDER_DATE = '";
    s.text(lblDate.trimmed());
    s << "' ";
    // The shift filter is also part of the join condition, for the same reason.
    s << shiftCondition(lblDn) << CrLf;
    s << " INNER JOIN MK_JSTYLE Z ON A.PO_NO = Z.PO_NO AND A.COM_CODE = Z.COM_CODE "
      << " LEFT OUTER JOIN MK_WORKSHEET Y ON A.PO_NO = Y.PO_NO AND A.COM_CODE = Y.COM_CODE AND A.WS_SERL = Y.WS_SERL ";
    s << " LEFT OUTER JOIN MK_WS_PATTERN C "
      << " ON A.PO_NO = C.PO_NO AND A.COM_CODE = C.COM_CODE "
      << " AND A.WS_SERL = C.WS_SERL AND A.NAME_NO = C.NAME_NO ";
    // Weight is summed per date, machine, order serial and shift before the join, so several roll
    // records give one total and do not repeat the order row.
    s << " LEFT OUTER JOIN  ( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS WEIGHT "
      << "         From MK_DAYMAKE_MAIN "
      << "         GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN) X  ON B.ORDER_DATE = X.JOB_DATE AND B.MACH_CODE = X.MACH_CODE "
      << "   AND B.ORD_SERL = X.ORD_SERL AND B.DAY_GUBUN = X.DAY_GUBUN";
    s << " LEFT OUTER JOIN TCFUSER D ON B.WORK_ID = D.EMP_CODE "
      << " LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE "
      << " LEFT OUTER JOIN TSL15 F ON A.COM_CODE = F.CODE "
      << " LEFT OUTER JOIN SMP_REQ G ON A.SMP_NO = G.SMP_NO AND A.BODY_GUBUN = G.BODY_GUBUN AND A.NAME_NO = G.SERL"
      << CrLf;
    s << " LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO"
      << " LEFT OUTER JOIN TCF011 I ON I.UPMUGU_CODE = '30' AND I.BULRU_CODE = '20' AND I.CLASS_CODE = G.BODY_GUBUN "
      << CrLf;
    s << " LEFT OUTER JOIN SMP_PATTERN J ON A.SMP_NO = J.SMP_NO AND A.BODY_GUBUN = J.BODY_GUBUN AND A.NAME_NO = J.SERL "
      << CrLf;
    // Because E.FT_CODE is tested in WHERE, orders whose machine has no MK_MACHINE row, or has one
    // in another section, are dropped despite the LEFT JOIN.
    s << " WHERE E.FT_CODE = '";
    // The section code goes in as given, while the date and the machine code are trimmed.
    s.text(sectionCode);
    s << "' AND A.MACH_CODE =  '";
    s.text(machineCode.trimmed());
    s << "' ";
    // Keeps a row whose HIDE_YN is null or anything other than 'Y'.
    s << " AND (A.HIDE_YN IS NULL OR A.HIDE_YN = 'N' OR A.HIDE_YN <> 'Y') "
      << " ORDER BY A.INS_DATE "
      << CrLf;
    return s;
}

Message noScheduleMessage()
{
    // The box text is the fixed first line, a blank line, then the translatable line, both with
    // trailing spaces.
    return {QCoreApplication::translate("terminal", "Warning"),
            QStringLiteral("등록된 생산스케줄이 없습니다.     \r\n\r\n")
                + QCoreApplication::translate("terminal", "Schedule is not registered.     "),
            MsgIcon::Exclamation, MsgButtons::Ok};
}

OrderBoardResult readOrderBoard(RecordAccess& db, const Statement& statement)
{
    OrderBoardResult result;
    if (!db.OpenRecordset(statement, 1, 3))
        return result;
    result.ok = true;
    // RecordCount only sizes the reservation, and the loop itself runs until IsEof.
    db.MoveFirst();
    result.rows.reserve(static_cast<size_t>(db.RecordCount()));
    while (!db.IsEof()) {
        QStringList row;
        row.reserve(OrderBoardColumnCount);
        // Each row takes exactly OrderBoardColumnCount fields, so result column 1 lands at index 0
        // and any later columns are ignored.
        for (int c = 0; c < OrderBoardColumnCount; ++c)
            row << db.FieldText(c);
        result.rows.push_back(std::move(row));
        db.MoveNext();
    }
    // The recordset is closed only after every row has been read.
    db.CloseRecordset();
    return result;
}

} // namespace knit
