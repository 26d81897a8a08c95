/*
 * Builds the SQL for correcting, deleting and checking a stored roll, and runs the correction and
 * the deletion inside a TransactionGuard. The key helpers turn a list row into trimmed keys. The
 * statement builders share one roll match, so the update, the delete and their later lookups all
 * address the same row. correctStoredRoll sends the roll update and the running-order update as
 * one batch, checks the roll's count, hands the running order's outcome to `committing`, then
 * commits; deleteStoredRoll runs `committing` first, then sends the delete together with its
 * commit.
 */
#include "RollCorrection.h"

#include "startup/TransactionGuard.h"

#include <QCoreApplication>

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Joins the Korean line, a blank line and the English line with CRLF; only the title is translated
// here, and the buttons default to Ok.
Message box(const char* title, const QString& korean, const QString& english, MsgIcon icon,
            MsgButtons buttons = MsgButtons::Ok)
{
    return {QCoreApplication::translate("records", title), korean + kCrLf + kCrLf + english, icon, buttons};
}

// The roll's own match: number, job date, machine and shift, then the order
// serial, which the update quotes and the delete does not.
void appendRollMatch(Statement& s, const StoredRollKey& key)
{
    // The match stops at "ORD_SERL = " with no value, so each caller appends the serial itself:
    // quoted for the update and correctedColumnsStatement, as a number for the delete and the
    // count.
    s << " WHERE ROLL_NUM = '";
    s.text(key.rollNumber) << "' AND JOB_DATE = '";
    s.text(key.jobDate) << "' AND MACH_CODE = '";
    s.text(key.machineCode) << "' AND DAY_GUBUN = '";
    s.text(key.shiftCode) << "' AND ORD_SERL = ";
}

// The deletion's match (the lot too), so that the lookup of a deletion in
// doubt asks for exactly the row the deletion removes.
void appendDeletedRollMatch(Statement& s, const StoredRollKey& key)
{
    appendRollMatch(s, key);
    // The lot joins the match only here, so the delete and its count can miss a roll whose stored
    // lot differs from the listed one.
    s.number(key.orderSerial) << " AND LOT_NO = '";
    s.text(key.lotNo) << "'" << kCrLf;
}

} // namespace

StoredRollKey storedRollKey(const ShiftListRow& r)
{
    return {r.rollNum.trimmed(), r.jobDate.trimmed(), r.machineCode.trimmed(),
            r.dayGubun.trimmed(), r.ordSerl.trimmed(), r.listed.lotNo.trimmed()};
}

RollOrderKey runningOrderKey(const ShiftListRow& r)
{
    return {r.machineCode.trimmed(), r.poNo.trimmed(),  r.comCode.trimmed(),  r.wsSerl.trimmed(),
            r.nameNo.trimmed(),      r.smpNo.trimmed(), r.bodyGubun.trimmed()};
}

int inputTypeForCode(const QString& iptCode)
{
    const QString code = iptCode.trimmed();
    // The code is compared after trimming, so " 02 " gives 2, while an empty code, "04" or any
    // other value gives 4.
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
    // Clamps out-of-range buttons: 0 or 7 become 4 and give " IPT_CODE = '04', ", while 2 gives "
    // IPT_CODE = '02', ".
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
    // The revolution count goes in through number(), so it is written unquoted and must already be
    // numeric text.
    s.number(c.revolutionCount) << ", " << kCrLf << " INS_SCODE = '";
    s.text(c.workerCode) << "' " << kCrLf;
    appendRollMatch(s, key);
    // Closes the match with the order serial quoted, unlike the deletion's unquoted serial.
    s << "'";
    s.text(key.orderSerial) << "'" << kCrLf;
    return s;
}

Statement runningOrderValuesStatement(const RollOrderKey& order)
{
    Statement s;
    s << " SELECT IPT_CODE, LOT_NO, PASS_COM, WORK_ID FROM MK_ROLL_ORDER " << kCrLf << " WHERE MACH_CODE = '";
    // MACH_CODE is written here and appendRollOrderMatch adds the rest, the same pairing as
    // runningOrderCorrectionStatement, so the read and the update address the same running order.
    s.text(order.machineCode) << "' " << kCrLf;
    appendRollOrderMatch(s, order);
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
    appendDeletedRollMatch(s, key);
    return s;
}

Statement correctedColumnsStatement(const StoredRollKey& key)
{
    Statement s;
    s << " SELECT IPT_CODE, LOT_NO, PASS_COM, THIS_COUNT, INS_SCODE FROM MK_DAYMAKE " << kCrLf;
    appendRollMatch(s, key);
    s << "'";
    s.text(key.orderSerial) << "'" << kCrLf;
    return s;
}

Statement deletedRollCountStatement(const StoredRollKey& key)
{
    Statement s;
    s << " SELECT COUNT(*) FROM MK_DAYMAKE " << kCrLf;
    appendDeletedRollMatch(s, key);
    return s;
}

RunningOrderChange readRunningOrderBefore(RecordAccess& db, const RollOrderKey& order)
{
    RunningOrderChange change;
    try {
        // There are three outcomes: a failed open or a DbError leaves beforeKnown false; an empty
        // result leaves `before` empty with beforeKnown true, meaning no running order matched;
        // otherwise the first row's four columns are kept.
        if (!db.OpenRecordset(runningOrderValuesStatement(order)))
            change.beforeKnown = false;
        else if (!db.IsEof())
            change.before = RunningOrderValues{db.FieldText(0), db.FieldText(1), db.FieldText(2), db.FieldText(3)};
    } catch (const db::DbError&) {
        // A link that went shows at the correction's own request.
        change.beforeKnown = false;
    }
    // Runs on every path, including after a caught DbError, so no recordset stays open for the
    // correction that follows.
    db.CloseRecordset();
    return change;
}

namespace {

// The reason given when the roll's own row was not matched, for both the correction and the
// deletion.
const QString NoRollMatched = QStringLiteral("the roll is no longer stored as the list showed it");

// False, with why.
bool notDone(QString* reason, const QString& why)
{
    // `reason` may be null; the result is false either way.
    if (reason)
        *reason = why;
    return false;
}

} // namespace

bool correctStoredRoll(RecordAccess& db, const StoredRollKey& key, const RollCorrection& correction,
                       RunningOrderChange* order, const std::function<void(const RunningOrderChange&)>& committing,
                       QString* reason)
{
    TransactionGuard transaction(db);
    // The running order may have been taken off the machine since: the roll
    // itself is still corrected.
    if (!db.RunTogether(StatementBatch()
                            .change(rollCorrectionStatement(key, correction))
                            .change(runningOrderCorrectionStatement(correction))))
        return notDone(reason, db.lastError()); // rolled back by the guard
    // Returning here without commit leaves the guard to undo the transaction, so the running-order
    // update is dropped together with the roll update.
    if (db.RecordsAffectedBy(0) == 0)
        return notDone(reason, NoRollMatched);
    // Keeps the caller's "before" values and sets only `changed`; a running order that matched
    // nothing does not fail the correction.
    RunningOrderChange change = order ? *order : RunningOrderChange{};
    change.changed = db.RecordsAffectedBy(1) > 0;
    if (order)
        *order = change;
    // Runs once the running order's outcome is known and before the commit is sent, so the
    // journal's committing line is written ahead of the commit.
    if (committing)
        committing(change);
    // A refused commit reports the server's last error as the reason.
    return transaction.commit() || notDone(reason, db.lastError());
}

bool deleteStoredRoll(RecordAccess& db, const StoredRollKey& key, const std::function<void()>& committing,
                      QString* reason)
{
    TransactionGuard transaction(db);
    // Must run before commitWith, because the delete and its commit go out in one request;
    // afterwards a deletion that matched no row counts as not done.
    if (committing)
        committing();
    if (!transaction.commitWith(rollDeleteStatement(key)))
        return notDone(reason, db.lastError());
    // A delete that matched no row has committed nothing.
    return db.RecordsAffected() > 0 || notDone(reason, NoRollMatched);
}

Message updateQuestion()
{
    // The two questions ask Yes/No; the done, error and printer boxes use the default Ok.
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
