/*
 * Builds the pieces of order closing without widgets: the server-time query, the schedule and
 * terminal rules, and the update and select statements. The update and select share one order
 * match. It also builds the dialogs, each giving a Korean line, a blank line, then the translated
 * English.
 */
#include "OrderClosingRule.h"

#include <QCoreApplication>
#include <QDate>

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

Message warning(const QString& text)
{
    return {QCoreApplication::translate("production", "Warning"), text, MsgIcon::Exclamation, MsgButtons::Ok};
}

} // namespace

QString serverTimeTextStatement()
{
    // SQL Server's CONVERT style 120 gives "yyyy-mm-dd hh:mi:ss", the layout the rule's text
    // comparisons assume.
    return QStringLiteral("SELECT CONVERT(VARCHAR(20), GETDATE(), 120) ");
}

QString nightClosingLimit(const QString& workingDate)
{
    // The working date must be exactly "yyyy/MM/dd" after trimming; any other form is invalid and
    // gives "".
    const QDate date = QDate::fromString(workingDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        return QString();
    // A fixed pattern of digits: no regional date format can change it.
    return date.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 07:30");
}

bool closingAllowedBySchedule(const ClosingSchedule& schedule)
{
    // Two or more orders on the board allow closing without looking at the time, even when it is
    // empty.
    if (schedule.ordersOnBoard >= 2)
        return true;
    // mid(11, 5) picks "hh:mm" out of "yyyy-mm-dd hh:mm:ss"; an empty time gives "", which is less
    // than "18:30" and so is refused.
    if (schedule.shiftCaption.trimmed() == QLatin1String("(Day)"))
        return !(schedule.serverTime.mid(11, 5) < QLatin1String("18:30"));
    // Every caption other than "(Day)" takes the next-morning limit.
    const QString limit = nightClosingLimit(schedule.workingDate);
    // Without a readable working date there is no window to be in.
    if (limit.isEmpty())
        return false;
    // left(16) keeps "yyyy-mm-dd hh:mm", the same length and layout as the limit.
    return !(schedule.serverTime.left(16) < limit);
}

bool terminalMayCloseOrders(const QString& terminalIP)
{
    // The last three characters are compared as text: "159" passes, while "160" and "200" are
    // refused.
    return terminalIP.right(3) < QLatin1String("160");
}

Statement orderClosingStatement(const RollOrderKey& key)
{
    Statement s;
    // Both statements begin with the machine and let appendRollOrderMatch add the rest, so the
    // select reads exactly the rows the update hides.
    s << " UPDATE MK_ROLL_ORDER SET " << kCrLf << " HIDE_YN = 'Y' " << kCrLf << " WHERE " << kCrLf
      << " MACH_CODE = '";
    s.text(key.machineCode) << "' " << kCrLf;
    appendRollOrderMatch(s, key);
    return s;
}

Statement orderHiddenStatement(const RollOrderKey& key)
{
    Statement s;
    s << " SELECT HIDE_YN FROM MK_ROLL_ORDER " << kCrLf << " WHERE MACH_CODE = '";
    s.text(key.machineCode) << "' " << kCrLf;
    appendRollOrderMatch(s, key);
    return s;
}

Message scheduleRefusedMessage()
{
    return warning(QStringLiteral("추가등록된 생산스케줄이 없어 지시종료를 할 수 없습니다.     ") + kCrLf + kCrLf
                   + QCoreApplication::translate("production", "Schedule is not registered.     "));
}

Message permissionRefusedMessage()
{
    return warning(QStringLiteral(" 권한이 없습니다.  \n\n")
                   + QCoreApplication::translate("production", "You don't have permissions to close this order. "));
}

Message closingQuestion()
{
    return {QCoreApplication::translate("production", "Question"),
            QStringLiteral("작업지시를 종료하시겠습니까?     ") + kCrLf + kCrLf
                + QCoreApplication::translate("production", "Do you want to quit working order?     "),
            MsgIcon::Question, MsgButtons::YesNo};
}

Message notClosedMessage()
{
    return warning(QStringLiteral("작업지시 종료가 실행되지 않았습니다.     ") + kCrLf + kCrLf
                   + QCoreApplication::translate("production", "Can not complete.     "));
}

} // namespace knit
