#pragma once

// Closing a work order from the machine order board: when the schedule and
// the terminal allow it, and the statement that hides the order.
//
// Use (BTNEND_Click):
//   time = fnServerTime                       -> closingAllowedBySchedule(..) else scheduleRefusedMessage()
//   terminalMayCloseOrders(TerminalIP)        else permissionRefusedMessage()
//   closingQuestion() answered Yes            -> orderClosingStatement(key) in one transaction;
//   it must change a row, else notClosedMessage().

#include "platform/MessageService.h"
#include "records/RollOrderMatch.h"
#include "startup/Statement.h"

#include <QString>

namespace knit {

// The statement that reads the server's time as "yyyy-mm-dd hh:mm:ss".
QString serverTimeTextStatement();

// What the schedule rule looks at.
struct ClosingSchedule {
    QString serverTime;        // "yyyy-mm-dd hh:mm:ss"; "" when it could not be read
    QString shiftCaption;      // LBLDN: "(Day)", "(Night)" or "(Evening)"
    QString workingDate;       // LBLDATE: "YYYY/MM/DD"
    int ordersOnBoard = 0;     // orders of the machine shown on its board
};

// While a shift is still producing, an order may only be closed when another
// order is already waiting on the machine. The day shift's closing window
// opens at 18:30 of the server's day; the night and evening shifts' at 07:30
// on the day after their working date. Times are compared as texts, which
// holds because both sides are written year-month-day and 24-hour; an empty
// server time is earlier than every limit.
bool closingAllowedBySchedule(const ClosingSchedule& schedule);

// The limit for the night and evening shifts: the working date plus one day,
// "YYYY-MM-DD 07:30" whatever the regional settings; "" when the working
// date is unreadable.
QString nightClosingLimit(const QString& workingDate);

// Terminals whose address ends, compared as text, in "160" or later (so also
// .2xx) may not close orders.
bool terminalMayCloseOrders(const QString& terminalIP);

// UPDATE MK_ROLL_ORDER SET HIDE_YN = 'Y' for the order.
Statement orderClosingStatement(const RollOrderKey& key);
// The order's HIDE_YN ('Y' once it is closed), by the same match.
Statement orderHiddenStatement(const RollOrderKey& key);

Message scheduleRefusedMessage();
Message permissionRefusedMessage();
Message closingQuestion();
Message notClosedMessage();

} // namespace knit
