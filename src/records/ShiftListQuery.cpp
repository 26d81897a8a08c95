/*
 * Builds the shift production list statement, reads its result rows into ShiftListRow values, and
 * formats the roll count and weight total texts. readShiftList runs a statement from
 * dayMakeStatement through readEachRow and collects one row per result record. The rows' weights
 * are summed by weightTotalKg, and that sum is shown through weightTotalText. Every number text,
 * including the model's cell display through groupedNumberText, comes from one shared grouped C
 * locale.
 */
#include "ShiftListQuery.h"

#include "startup/RowReader.h"

#include <QLocale>

namespace knit {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Lf = QStringLiteral("\n");

} // namespace

Statement dayMakeStatement(const QString& jobDate, const QString& shiftCode, const QString& sectionCode,
                           const QString& machineCode)
{
    // The established text, blanks and its three line breaks included, so
    // that the server receives exactly the statement it always has. No ORDER
    // BY: the rolls are listed as the server returns them.
    Statement s;
    s << " SET NOCOUNT ON " << Lf << " SELECT " << " A.ROLL_NUM, " << " A.DAY_GUBUN, ";
    // Any DAY_GUBUN other than 'N' or 'V', NULL included, falls to the ELSE branch and shows
    // "(Day)".
    s << " CASE WHEN A.DAY_GUBUN = 'N' THEN '(Night)' WHEN A.DAY_GUBUN = 'V' THEN '(Evening)' ELSE '(Day)' END AS DNNAME, ";
    s << " '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME ELSE Y.WS_NAME END + ' - ' +  ISNULL(C.GUBUN_NAME, '') AS SNAME, ";
    s << " D.ORDER_KG, " << CrLf << " X.WEIGHT, " << " E.FT_CODE, A.MACH_CODE, " << " E.MACH_NAME + ' 호기' AS MACH_NAME, ";
    s << " CASE WHEN Z.STYLE_NO LIKE '샘플%'  THEN '[샘플]' + H.STYLE_NO ELSE Z.STYLE_NO END AS STYLE_NO, ";
    s << " D.COM_CODE, F.SNAME, CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME ELSE Y.WS_NAME END AS WS_NAME, D.NAME_NO, C.GUBUN_NAME, ";
    s << " A.INS_SCODE, B.EMP_KNAME , A.ORD_SERL, A.IPT_CODE, A.JOB_DATE, A.LOT_NO, ";
    s << " A.RPM, A.THIS_COUNT, A.Weight, D.CHIM_SU, D.PO_NO, D.WS_SERL, D.SMP_NO, D.BODY_GUBUN, A.PASS_COM ";
    s << " From MK_DAYMAKE A ";
    s << " LEFT OUTER JOIN MK_DAY_ORDER  D ON A.MACH_CODE = D.MACH_CODE ";
    s << " AND A.DAY_GUBUN = D.DAY_GUBUN  AND A.ORD_SERL = D.ORD_SERL AND A.JOB_DATE = D.ORDER_DATE ";
    // This join is inner and keys on D's columns. A roll with no matching day order has NULL
    // there, so it is dropped even though D itself is joined outer; the inner join on X drops
    // rolls without a lot header the same way.
    s << " INNER JOIN MK_JSTYLE Z ON D.PO_NO = Z.PO_NO AND D.COM_CODE = Z.COM_CODE ";
    s << " LEFT OUTER JOIN MK_WORKSHEET Y ON D.PO_NO = Y.PO_NO AND D.COM_CODE = Y.COM_CODE AND D.WS_SERL = Y.WS_SERL ";
    s << " INNER JOIN MK_DAYMAKE_MAIN X ON A.JOB_DATE = X.JOB_DATE AND A.MACH_CODE = X.MACH_CODE ";
    s << "   AND A.ORD_SERL = X.ORD_SERL AND A.DAY_GUBUN = X.DAY_GUBUN AND A.LOT_NO = X.LOT_NO";
    s << " LEFT OUTER JOIN SMP_REQ G ON D.SMP_NO = G.SMP_NO AND D.BODY_GUBUN = G.BODY_GUBUN AND D.WS_SERL = G.SERL" << CrLf;
    s << " LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO";
    s << " LEFT OUTER JOIN TCFUSER B ON A.INS_SCODE = B.EMP_CODE ";
    s << " LEFT OUTER JOIN MK_WS_PATTERN C ON D.PO_NO = C.PO_NO ";
    s << " AND D.COM_CODE = C.COM_CODE AND D.WS_SERL = C.WS_SERL AND D.NAME_NO = C.NAME_NO ";
    s << " LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE ";
    s << " LEFT OUTER JOIN TSL15 F ON D.COM_CODE = F.CODE ";
    // The E.FT_CODE condition also drops a roll whose machine is missing from MK_MACHINE, because
    // NULL never equals the section code.
    s << " WHERE A.JOB_DATE = '";
    // Only the job date is trimmed; the shift, section and machine codes go in exactly as passed.
    s.text(jobDate.trimmed());
    s << "' AND A.DAY_GUBUN = '";
    s.text(shiftCode);
    s << "' ";
    s << " AND E.FT_CODE = '";
    s.text(sectionCode);
    s << "' ";
    s << " AND A.MACH_CODE = '";
    s.text(machineCode);
    s << "' ";
    return s;
}

ShiftListResult readShiftList(RecordAccess& db, const Statement& statement)
{
    ShiftListResult result;
    QStringList fields;
    // Reads shiftcol::Count (30) fields per record, in select-list order: ROLL_NUM through
    // PASS_COM are exactly 30 columns. Field index c is 0-based, so c = 0 is ROLL_NUM.
    result.ok = readEachRow(db, statement, [&](const RecordAccess& row) {
        // One list is reused for every record and emptied first, so no texts carry over from the
        // previous row.
        fields.clear();
        for (int c = 0; c < shiftcol::Count; ++c)
            fields << row.FieldText(c);
        result.rows.push_back(ShiftListRow::fromFields(fields));
    });
    return result;
}

double weightTotalKg(const std::vector<ShiftListRow>& rows)
{
    double total = 0;
    // An empty weight adds 0. A weight that is no number throws from weightKg, and no total is
    // returned.
    for (const ShiftListRow& r : rows)
        total += r.weightKg();
    return total;
}

QString groupedNumber(double value, int decimals)
{
    // The C locale with grouping: the same text whatever the terminal's
    // regional settings are.
    static const QLocale grouped = [] {
        QLocale l = QLocale::c();
        // DefaultNumberOptions turns group separators back on, which QLocale::c() leaves off by
        // default.
        l.setNumberOptions(QLocale::DefaultNumberOptions);
        return l;
    }();
    QString text = grouped.toString(value, 'f', decimals);
    // No "-0.00" for a value that rounds to zero.
    if (text.startsWith(QLatin1Char('-')) && grouped.toDouble(text.mid(1)) == 0)
        text.remove(0, 1);
    return text;
}

QString groupedNumberText(const QString& text, int decimals)
{
    bool ok = false;
    // Surrounding blanks are ignored for parsing, but a text that does not parse is returned
    // exactly as given, untrimmed.
    const double value = text.trimmed().toDouble(&ok);
    return ok ? groupedNumber(value, decimals) : text;
}

QString rollCountText(qsizetype rolls)
{
    // Zero decimals: 1204 rolls give "1,204".
    return groupedNumber(double(rolls), 0);
}

QString weightTotalText(double kg)
{
    // Two blanks separate the number from "(Kg)": 1234.5 gives "1,234.50  (Kg)".
    return groupedNumber(kg, 2) + QStringLiteral("  (Kg)");
}

} // namespace knit
