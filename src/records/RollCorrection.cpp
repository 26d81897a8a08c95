#include "RollCorrection.h"

#include "startup/TransactionGuard.h"

#include <QCoreApplication>

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

Message box(const char* title, const QString& korean, const QString& english, MsgIcon icon,
            MsgButtons buttons = MsgButtons::Ok)
{
    return {QCoreApplication::translate("records", title), korean + kCrLf + kCrLf + english, icon, buttons};
}

// The roll's own match: number, job date, machine and shift, then the order
// serial, which the update quotes and the delete does not.
void appendRollMatch(Statement& s, const StoredRollKey& key)
{
    s << " WHERE ROLL_NUM = '";
    s.text(key.rollNumber) << "' AND JOB_DATE = '";
    s.text(key.jobDate) << "' AND MACH_CODE = '";
    s.text(key.machineCode) << "' AND DAY_GUBUN = '";
    s.text(key.shiftCode) << "' AND ORD_SERL = ";
}

} // namespace

ListedRoll listedRollOf(const ShiftListRow& row, const QString& listedLotNo)
{
    ListedRoll roll;
    roll.rollNumber = row.rollNum;
    roll.shiftCode = row.dayGubun;
    roll.shiftLabel = row.shiftName;
    roll.fabricName = row.fabricName;
    roll.machineCode = row.machineCode;
    roll.styleText = row.styleNo;
    roll.comCode = row.comCode;
    roll.customerName = row.customerName;
    roll.workSheetName = row.workSheetName;
    roll.nameNo = row.nameNo;
    roll.comboName = row.comboName;
    roll.workerCode = row.workerCode;
    roll.workerName = row.workerName;
    roll.orderSerial = row.ordSerl;
    roll.iptCode = row.iptCode;
    roll.jobDate = row.jobDate;
    roll.lotNo = row.lotNo;
    roll.rpm = row.rpm;
    roll.rollCount = row.thisCount;
    roll.weight = row.weight;
    roll.needleCount = row.needleCount;
    roll.poNo = row.poNo;
    roll.wsSerial = row.wsSerl;
    roll.sampleNo = row.smpNo;
    roll.bodyGubun = row.bodyGubun;
    roll.passCompany = row.passCom;
    roll.listedLotNo = listedLotNo;
    return roll;
}

StoredRollKey storedRollKey(const ListedRoll& r)
{
    return {r.rollNumber.trimmed(),  r.jobDate.trimmed(),     r.machineCode.trimmed(),
            r.shiftCode.trimmed(),   r.orderSerial.trimmed(), r.listedLotNo.trimmed()};
}

RollOrderKey runningOrderKey(const ListedRoll& r)
{
    return {r.machineCode.trimmed(), r.poNo.trimmed(),     r.comCode.trimmed(),  r.wsSerial.trimmed(),
            r.nameNo.trimmed(),      r.sampleNo.trimmed(), r.bodyGubun.trimmed()};
}

int inputTypeForCode(const QString& iptCode)
{
    const QString code = iptCode.trimmed();
    if (code == QLatin1String("01"))
        return 1;
    if (code == QLatin1String("02"))
        return 2;
    if (code == QLatin1String("03"))
        return 3;
    return 4;
}

QString inputTypePiece(int inputType)
{
    if (inputType < 1 || inputType > 3)
        inputType = 4;
    return QStringLiteral(" IPT_CODE = '0%1', ").arg(inputType);
}

Statement rollCorrectionStatement(const StoredRollKey& key, const RollCorrection& c)
{
    Statement s;
    s << " UPDATE MK_DAYMAKE SET " << kCrLf << inputTypePiece(c.inputType) << kCrLf << " LOT_NO = '";
    s.text(c.lotNo) << "', " << kCrLf << " PASS_COM = '";
    s.text(c.passCompany) << "', " << kCrLf << " THIS_COUNT = ";
    s.number(c.revolutionCount) << ", " << kCrLf << " INS_SCODE = '";
    s.text(c.workerCode) << "' " << kCrLf;
    appendRollMatch(s, key);
    s << "'";
    s.text(key.orderSerial) << "'" << kCrLf;
    return s;
}

Statement runningOrderCorrectionStatement(const RollCorrection& c)
{
    Statement s;
    s << " UPDATE MK_ROLL_ORDER SET " << kCrLf << inputTypePiece(c.inputType) << kCrLf << " LOT_NO = '";
    s.text(c.lotNo) << "', " << kCrLf << " PASS_COM = '";
    s.text(c.passCompany) << "', " << kCrLf << " WORK_ID = '";
    s.text(c.workerCode) << "' " << kCrLf << " WHERE MACH_CODE = '";
    s.text(c.runningOrder.machineCode) << "' " << kCrLf;
    appendRollOrderMatch(s, c.runningOrder);
    return s;
}

Statement rollDeleteStatement(const StoredRollKey& key)
{
    Statement s;
    s << " DELETE FROM MK_DAYMAKE " << kCrLf;
    appendRollMatch(s, key);
    s.number(key.orderSerial) << " AND LOT_NO = '";
    s.text(key.lotNo) << "'" << kCrLf;
    return s;
}

bool correctStoredRoll(RecordAccess& db, const StoredRollKey& key, const RollCorrection& correction)
{
    TransactionGuard transaction(db);
    if (!db.Execute(rollCorrectionStatement(key, correction)) || db.RecordsAffected() == 0)
        return false;
    // The running order may have been taken off the machine since: the roll
    // itself is still corrected.
    if (!db.Execute(runningOrderCorrectionStatement(correction)))
        return false;
    return transaction.commit();
}

bool deleteStoredRoll(RecordAccess& db, const StoredRollKey& key)
{
    TransactionGuard transaction(db);
    if (!db.Execute(rollDeleteStatement(key)) || db.RecordsAffected() == 0)
        return false;
    return transaction.commit();
}

Message updateQuestion()
{
    return box(QT_TRANSLATE_NOOP("records", "Update"),
               QStringLiteral("선택하신 자료를 수정하시겠습니까?  수정하신자료는 복구할 수 없습니다.     "),
               QCoreApplication::translate("records", "Do you want to update? You can not recover updated data.     "),
               MsgIcon::Exclamation, MsgButtons::YesNo);
}

Message updateDoneMessage()
{
    return box(QT_TRANSLATE_NOOP("records", "Update"), QStringLiteral("자료를 수정하였습니다.     "),
               QCoreApplication::translate("records", "Update complete "), MsgIcon::Information);
}

Message updateErrorMessage()
{
    return box(QT_TRANSLATE_NOOP("records", "Update"),
               QStringLiteral("자료가 수정되지 않았습니다. 다시 수정하여주십시오.     "),
               QCoreApplication::translate("records", "Update error.     "), MsgIcon::Exclamation);
}

Message deleteQuestion()
{
    return box(QT_TRANSLATE_NOOP("records", "Delete"),
               QStringLiteral("선택하신 자료를 삭제하시겠습니까? 삭제하신자료는 복구할 수 없습니다.     "),
               QCoreApplication::translate("records", "Do you want to delete? You can not recover deleted data.     "),
               MsgIcon::Exclamation, MsgButtons::YesNo);
}

Message deleteDoneMessage()
{
    return box(QT_TRANSLATE_NOOP("records", "Delete"), QStringLiteral("자료를 삭제하였습니다.     "),
               QCoreApplication::translate("records", "Delete complete.     "), MsgIcon::Information);
}

Message deleteErrorMessage()
{
    return box(QT_TRANSLATE_NOOP("records", "Delete"), QStringLiteral("자료를 삭제중 에러가 발생 했습니다.    "),
               QCoreApplication::translate("records", "Delete error.    "), MsgIcon::Exclamation);
}

Message reprintNoPrinterMessage()
{
    return box(QT_TRANSLATE_NOOP("records", "Print"),
               QStringLiteral("설치된 프린터가 없습니다.\r\n프린터를 설치한 후 시도해주십시오.     "),
               QCoreApplication::translate("records", "Can not find the printer.     "), MsgIcon::Exclamation);
}

} // namespace knit
