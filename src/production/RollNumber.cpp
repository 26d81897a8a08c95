#include "RollNumber.h"

#include "startup/RecordAccess.h"

#include <stdexcept>

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

Statement rollStatement(const char* select, const QString& machineCode, const QString& jobDate, bool lock = false)
{
    Statement s;
    s << select << kCrLf << " FROM MK_DAYMAKE " << (lock ? " WITH (UPDLOCK, HOLDLOCK) " : "") << kCrLf
      << " WHERE MACH_CODE = '";
    s.text(machineCode) << "' " << kCrLf << " AND JOB_DATE = '";
    s.text(jobDate) << "' " << kCrLf;
    return s;
}

// The sequence part of a roll number: what follows "-YYMMDD".
std::optional<int> sequenceOf(const QString& rollNum)
{
    const int dash = rollNum.lastIndexOf(QLatin1Char('-'));
    if (dash < 0)
        return std::nullopt;
    const QString seq = rollNum.mid(dash + 7);
    bool ok = false;
    const int n = seq.toInt(&ok);
    if (!ok || seq.isEmpty() || n < 0)
        return std::nullopt;
    return n;
}

QString twoDigits(int n)
{
    return (QStringLiteral("00") + QString::number(n)).right(2);
}

} // namespace

Statement maxRollNumberStatement(const QString& machineCode, const QString& jobDate, bool lockForSave)
{
    return rollStatement(" SELECT MAX(ROLL_NUM) ", machineCode, jobDate, lockForSave);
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
    const auto seq = sequenceOf(maxRollNum);
    if (last < 99 && (!seq || *seq < 99))
        return twoDigits(last + 1);

    int highest = seq ? std::max(99, *seq) : 99;
    for (const QString& roll : listAll()) {
        if (const auto seq = sequenceOf(roll))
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

QString nextRollNumber(RecordAccess& db, const QString& machineCode, const QString& jobDate, const QString& prefix,
                       bool lockForSave)
{
    const QString highest = firstColumn(db, maxRollNumberStatement(machineCode, jobDate, lockForSave)).value(0);
    // Past 99 the text maximum is no longer the highest number; then every
    // number of the machine and date is read.
    return prefix + nextRollSequence(highest, [&] { return firstColumn(db, rollNumbersStatement(machineCode, jobDate)); });
}

QString settleRollNumber(RecordAccess& db, const QString& machineCode, const QString& jobDate, const QString& prefix,
                         const QString& shown)
{
    // The locking read first: from here to the commit no other save of this
    // machine and date can store a number.
    const QString next = nextRollNumber(db, machineCode, jobDate, prefix, true);
    if (shown.isEmpty() || !shown.startsWith(prefix))
        return next;
    const QString taken = firstColumn(db, rollNumberTakenStatement(machineCode, jobDate, shown)).value(0);
    return taken.toInt() == 0 ? shown : next;
}

} // namespace knit
