/*
 * Builds a label reprint without widgets: the typed roll number, the lookup query and its reading,
 * the label texts and the operator messages. lookupReprintRoll runs reprintLookupStatement and
 * maps its twelve columns into ReprintRoll by position. The select list and the ReprintRoll field
 * order must therefore change together. reprintLabel and reprintQuestion both read the roll that
 * the lookup returns.
 */
#include "LabelReprint.h"

#include "platform/OperatorLanguage.h"

#include <QCoreApplication>

namespace knit {

namespace {

// kLf breaks the lines of the query text; kCrLf breaks the lines of the message texts.
const QString kLf = QStringLiteral("\n");
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString typedRollNumber(const QString& text)
{
    qsizetype end = text.size();
    // Only U+0020 blanks are stripped, and only from the right: "A12  " gives "A12", an all-blank
    // text gives an empty string, and a trailing tab stays.
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

Statement reprintLookupStatement(const QString& rollNumber)
{
    Statement s;
    // The roll's machine code and worker follow the ten columns the question
    // and the label use: the reprint's journal line names them.
    s << "select  f.sname, c.STYLE_NO, d.WS_NAME, e.GUBUN_NAME, a.LOT_NO, a.JOB_DATE, g.MACH_NAME, a.WEIGHT, "
         "b.CHIM_SU, A.PASS_COM "
      << ", a.MACH_CODE, a.INS_SCODE " << kLf << " from mk_daymake a " << kLf << "  left outer join mk_day_order b" << kLf
      << "  on a.JOB_DATE = b.ORDER_DATE and a.MACH_CODE = b.MACH_CODE "
      << "       and a.ORD_SERL = b.ORD_SERL and a.DAY_GUBUN = b.DAY_GUBUN" << kLf
      << "  left outer join mk_jstyle c on b.COM_CODE = c.COM_CODE and b.PO_NO = c.PO_NO" << kLf
      << "  left outer join MK_WORKSHEET d on b.COM_CODE = d.COM_CODE and b.PO_NO = d.PO_NO "
      << "       and b.WS_SERL = d.WS_SERL" << kLf
      << "  left outer join MK_WS_PATTERN e on b.COM_CODE = e.COM_CODE and b.PO_NO = e.PO_NO "
      << "       and b.WS_SERL = e.WS_SERL and b.NAME_NO = e.NAME_NO" << kLf
      << "  left outer join tsl15 f on b.COM_CODE = f.CODE" << kLf
      << "  left outer join MK_MACHINE g on a.MACH_CODE = g.MACH_CODE" << kLf << "  where a.ROLL_NUM = '";
    // The roll number goes in through Statement::text, between the quotes written on either side.
    s.text(rollNumber) << "' ";
    return s;
}

ReprintLookup lookupReprintRoll(RecordAccess& db, const QString& rollNumber)
{
    ReprintLookup result;
    // A failed open returns at once with ok false and no roll; CloseRecordset is reached only
    // after a successful open.
    if (!db.OpenRecordset(reprintLookupStatement(rollNumber), 1, 3))
        return result;
    result.ok = true;
    // Only the row current after opening is read, so the first of several matches counts; no match
    // gives ok true with an empty roll.
    if (!db.IsEof()) {
        // Indices follow the select list: 0 sname through 9 PASS_COM, then 10 MACH_CODE and 11
        // INS_SCODE, the same order as ReprintRoll's fields.
        result.roll = ReprintRoll{db.FieldText(0), db.FieldText(1), db.FieldText(2),  db.FieldText(3),
                                  db.FieldText(4), db.FieldText(5), db.FieldText(6),  db.FieldText(7),
                                  db.FieldText(8), db.FieldText(9), db.FieldText(10), db.FieldText(11)};
    }
    db.CloseRecordset();
    return result;
}

LabelRecord reprintLabel(const ReprintRoll& roll, const QString& rollNumber)
{
    LabelRecord r;
    r.JOB_DATE = roll.jobDate;
    // ROLL_NUM is the number as typed; the select list has no roll number column.
    r.ROLL_NUM = rollNumber;
    r.STYLE_NO = roll.styleNo;
    r.SNAME = roll.customerName;
    r.LOT_NO = roll.lotNo;
    r.PASS_COM = roll.passCompany;
    r.WS_NAME = roll.workSheetName;
    r.GUBUN_NAME = roll.comboName;
    r.WEIGHT = roll.weight;
    r.CHIM_SU = roll.needleCount;
    return r;
}

// The question runs customer and style; work sheet and combo; lot; date, machine and weight; then
// the question itself. The translated lines are joined after a blank line through
// withOperatorLine.
Message reprintQuestion(const ReprintRoll& roll)
{
    // "Lot: " is the one English word of the Korean text: the operator's language has its own.
    const QString text = roll.customerName + QStringLiteral(", ") + roll.styleNo + QStringLiteral(", ") + kCrLf
        + roll.workSheetName + QStringLiteral(" ") + roll.comboName + kCrLf
        + QCoreApplication::translate("records", "Lot: ") + roll.lotNo + kCrLf + QStringLiteral("생산일: ")
        + roll.jobDate + QStringLiteral(", 호기: ") + roll.machineName + QStringLiteral(",  중량: ") + roll.weight
        + QStringLiteral(" kg") + kCrLf + QStringLiteral("으로 출력하시겠습니까?    ")
        + withOperatorLine(kCrLf + kCrLf,
                           QCoreApplication::translate("records",
                                                       "Knit date %1, machine %2, weight %3 kg.\nPrint its label again?")
                               .arg(roll.jobDate, roll.machineName, roll.weight));
    // The caption is joined with its translation by " · "; the Yes/No buttons let BarcodeReprint
    // test for MsgAnswer::Yes.
    return {QStringLiteral("바코드 재출력")
                + withOperatorLine(QStringLiteral(" · "), QCoreApplication::translate("records", "Reprint label")),
            text, MsgIcon::Question, MsgButtons::YesNo};
}

// Shown before any lookup, when the box is empty.
Message rollNumberMissingMessage()
{
    return {programTitle(),
            QStringLiteral(" 단번을 입력하세요!")
                + withOperatorLine(kCrLf + kCrLf, QCoreApplication::translate("records", "Enter the roll number!")),
            MsgIcon::None, MsgButtons::Ok};
}

// Shown when the query ran and returned no row; it differs from the missing-number message only in
// its text.
Message rollNumberUnknownMessage()
{
    return {programTitle(),
            QStringLiteral("단번이 존재하지 않습니다!")
                + withOperatorLine(kCrLf + kCrLf, QCoreApplication::translate("records", "No roll has this number!")),
            MsgIcon::None, MsgButtons::Ok};
}

} // namespace knit
