#include "RollNumber.h"

#include "startup/RecordAccess.h"
#include "terminal/RollNumberOrder.h"

#include <stdexcept>

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

Statement rollStatement(const char* select, const QString& machineCode, const QString& jobDate)
{
    Statement s;
    s << select << kCrLf << " FROM MK_DAYMAKE " << kCrLf << " WHERE MACH_CODE = '";
    s.text(machineCode) << "' " << kCrLf << " AND JOB_DATE = '";
    s.text(jobDate) << "' " << kCrLf;
    return s;
}

QString twoDigits(int n)
{
    return (QStringLiteral("00") + QString::number(n)).right(2);
}

} // namespace

Statement maxRollNumberStatement(const QString& machineCode, const QString& jobDate)
{
    return rollStatement(" SELECT MAX(ROLL_NUM) ", machineCode, jobDate);
}

QString rollNumberLockResource(const QString& machineCode, const QString& jobDate)
{
    return QStringLiteral("knitfloor roll %1 %2").arg(machineCode, QString(jobDate).remove(QLatin1Char('/')));
}

Statement rollNumberLockStatement(const QString& machineCode, const QString& jobDate)
{
    // An application lock instead of a locking read: a read WITH (UPDLOCK,
    // HOLDLOCK) locks key ranges of whatever it scans, so saves on other
    // machines could queue behind it. The lock is the transaction's: it ends
    // with the commit or rollback, or with the session when its link closes;
    // a link that dies without closing (a half-open one) holds it until the
    // server notices the session is gone.
    Statement s;
    s << "DECLARE @lock INT EXEC @lock = sp_getapplock @Resource = '";
    s.text(rollNumberLockResource(machineCode, jobDate))
        << "', @LockMode = 'Exclusive', @LockOwner = 'Transaction', @LockTimeout = ";
    s.number(QString::number(RollNumberLockTimeoutMs)) << " SELECT @lock AS LOCK_RESULT";
    return s;
}

Statement rollNumberTakenStatement(const QString& machineCode, const QString& jobDate, const QString& rollNumber)
{
    Statement s = rollStatement(" SELECT COUNT(*) ", machineCode, jobDate);
    s << " AND ROLL_NUM = '";
    s.text(rollNumber) << "' " << kCrLf;
    return s;
}

Statement rollNumbersStatement(const QString& machineCode, const QString& jobDate)
{
    return rollStatement(" SELECT ROLL_NUM ", machineCode, jobDate);
}

QString rollNumberPrefix(const QString& machineName, const QString& workingDate)
{
    return machineName + QLatin1Char('-') + workingDate.mid(2, 2) + workingDate.mid(5, 2) + workingDate.mid(8, 2);
}

QString nextRollSequence(const QString& maxRollNum, const std::function<QStringList()>& listAll)
{
    if (maxRollNum.isEmpty())
        return QStringLiteral("01");
    const QString lastTwo = maxRollNum.right(2);
    bool ok = false;
    const int last = lastTwo.toInt(&ok);
    if (!ok || lastTwo.size() < 2 || !lastTwo[0].isDigit() || !lastTwo[1].isDigit())
        throw std::runtime_error(QStringLiteral("Type mismatch: roll number \"%1\" does not end in a sequence.")
                                     .arg(maxRollNum).toStdString());
    // A maximum with a two-digit sequence below 99 is the highest number.
    // From 99 on, or once the maximum itself carries a longer sequence
    // ("...990" sorts above "...99"), only the full list tells.
    const auto seq = rollSequence(maxRollNum);
    if (last < 99 && (!seq || *seq < 99))
        return twoDigits(last + 1);

    qint64 highest = seq ? std::max<qint64>(99, *seq) : 99;
    for (const QString& roll : listAll()) {
        if (const auto seq = rollSequence(roll))
            highest = std::max(highest, *seq);
    }
    return QString::number(highest + 1);
}

namespace {

// The first column of every row of a statement.
QStringList firstColumn(RecordAccess& db, const Statement& statement)
{
    if (!db.OpenRecordset(statement, 1, 3)) {
        db.CloseRecordset();
        throw RollNumberQueryFailed();
    }
    QStringList values;
    for (; !db.IsEof(); db.MoveNext())
        values << db.FieldText(0);
    db.CloseRecordset();
    return values;
}

} // namespace

void checkRollNumberLockAnswer(const QString& answer, const QString& machineCode, const QString& jobDate)
{
    bool isNumber = false;
    const int result = answer.toInt(&isNumber);
    if (isNumber && result >= 0)
        return;
    const QString what = QStringLiteral("The roll numbers of machine %1 on %2 could not be locked: ").arg(machineCode, jobDate);
    switch (isNumber ? result : 0) {
    case -1:
        throw RollNumberQueryFailed(what + QStringLiteral("another save held them for more than %1 ms.")
                                               .arg(RollNumberLockTimeoutMs),
                                    false);
    case -3:
        throw RollNumberQueryFailed(what + QStringLiteral("the server chose this save as a deadlock victim."), true);
    default:
        throw RollNumberQueryFailed(what + QStringLiteral("the server answered \"%1\".").arg(answer), false);
    }
}

namespace {

// The number after `highest`, the text maximum of the machine and date's
// numbers. Past 99 that is no longer the highest number; then every number
// of the machine and date is read.
QString numberAfter(RecordAccess& db, const QString& machineCode, const QString& jobDate, const QString& prefix,
                    const QString& highest)
{
    return prefix + nextRollSequence(highest, [&] { return firstColumn(db, rollNumbersStatement(machineCode, jobDate)); });
}

} // namespace

QString nextRollNumber(RecordAccess& db, const QString& machineCode, const QString& jobDate, const QString& prefix)
{
    return numberAfter(db, machineCode, jobDate, prefix,
                       firstColumn(db, maxRollNumberStatement(machineCode, jobDate)).value(0));
}

QString settleRollNumber(RecordAccess& db, const QString& machineCode, const QString& jobDate, const QString& prefix,
                         const QString& shown)
{
    // The lock first: from here to the commit no other save of this machine
    // and date can store a number, and the read of the highest number, sent
    // in the same request (one round trip), runs once it is held and sees
    // every number stored before. Read anyway when the lock is refused, and
    // then not used.
    if (!db.RunTogether(StatementBatch()
                            .read(rollNumberLockStatement(machineCode, jobDate))
                            .read(maxRollNumberStatement(machineCode, jobDate)))) {
        db.CloseRecordset();
        throw RollNumberQueryFailed();
    }
    const QString lockAnswer = db.FieldText(0);
    db.NextRecordset();
    const QString highest = db.FieldText(0);
    db.CloseRecordset();
    checkRollNumberLockAnswer(lockAnswer, machineCode, jobDate);
    const QString next = numberAfter(db, machineCode, jobDate, prefix, highest);
    // The number after the highest stored one is free by construction: the
    // usual case, and one statement fewer on a slow link.
    if (shown.isEmpty() || !shown.startsWith(prefix) || shown == next)
        return next;
    const QString taken = firstColumn(db, rollNumberTakenStatement(machineCode, jobDate, shown)).value(0);
    return taken.toInt() == 0 ? shown : next;
}

} // namespace knit
