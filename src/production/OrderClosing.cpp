/*
 * Wires each order panel's close button to BTNEND_Click with its panel number. A click runs three
 * checks in order: the schedule rule, the terminal's permission, then the operator's Yes. Only
 * then is the order closed in one journalled transaction. The journal entry is written as
 * committing before the request and then marked stored or not stored. An unanswered request is
 * rethrown as db::ChangeInDoubt, which leaves the entry committing for later settlement. On
 * success SP3 is shown, the other panels are hidden and the reloadBoard hook rebuilds the board.
 */
#include "OrderClosing.h"

#include "OrderClosingRule.h"

#include "platform/ErrorTrap.h"
#include "platform/widgets/PictureButton.h"
#include "production/ChangeSettlement.h"
#include "records/RollCorrectionJson.h"
#include "startup/TransactionGuard.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/shell/ShellView.h"

#include <QCoreApplication>
#include <QTextStream>

namespace knit {

OrderClosing::OrderClosing(ShellView& shell, OrderBoard& board, FormState& state, RecordAccess& db,
                           MessageService& messages, ChangeRecorder& recorder, Hooks hooks)
    : m_shell(shell), m_board(board), m_state(state), m_db(db), m_messages(messages), m_recorder(recorder),
      m_hooks(std::move(hooks))
{
    for (int k = 1; k <= OrderBoard::PanelCount; ++k) {
        ui::PictureButton* end = board.panel(k).BTNEND;
        // k is captured by value, so each button reports its own panel. The button itself is the
        // context object, so the connection ends with it.
        QObject::connect(end, &QAbstractButton::clicked, end, [this, k] { BTNEND_Click(k); });
    }
}

RollOrderKey OrderClosing::boardOrderKey(int k) const
{
    // The panel number is used directly as the index into the board's orders; BTNEND_Click uses
    // the same index for the worker code.
    const OrderRow& o = m_board.orders().at(k);
    return {o.machineCode(), o.poNo(), o.customerCode(), o.wsSerial(), o.nameNo(), o.sampleNo(), o.bodyGubun()};
}

int OrderClosing::ordersOnBoard() const
{
    return m_board.orders().count();
}

void OrderClosing::BTNEND_Click(int index)
{
    trapErrors(m_messages, [&] {
        // The idle time is reset even when the close is refused.
        m_state.IdleMillis = 0;

        // The time is taken as the server gives it; a time that can't be read
        // is empty and only lets a close through with a second order.
        QString serverTime;
        if (m_db.OpenRecordset(serverTimeTextStatement(), 1, 3))
            serverTime = m_db.FieldText(0);
        // The recordset is closed whether or not it opened.
        m_db.CloseRecordset();

        const ClosingSchedule schedule{serverTime, m_shell.LBLDN->caption(), m_shell.LBLDATE->caption(),
                                       ordersOnBoard()};
        if (!closingAllowedBySchedule(schedule)) {
            m_messages.show(scheduleRefusedMessage());
            return;
        }
        if (!terminalMayCloseOrders(m_state.TerminalIP)) {
            m_messages.show(permissionRefusedMessage());
            return;
        }
        if (m_messages.show(closingQuestion()) != MsgAnswer::Yes)
            return;

        const RollOrderKey order = boardOrderKey(index);
        // The entry is built once, so committing, stored and notStored all record the same line.
        const JournalEntry line = JournalEntry::orderClosed(
            m_recorder.stamp(order.machineCode, m_board.orders().at(index).workerCode()), rollOrderKeyToJson(order));
        try {
            if (!closeOrder(order, line)) {
                m_messages.show(notClosedMessage());
                return;
            }
        } catch (const db::ChangeInDoubt& e) {
            // Sent, unanswered: looked up by the window once the server answers.
            QTextStream(stderr) << "knitfloor: the closing of order " << order.poNo << " is in doubt: " << e.message()
                                << Qt::endl;
            m_messages.show(changeInDoubtMessage(QCoreApplication::translate("production", "Warning"), order.poNo));
            return;
        }
        ShellView& s = m_shell;
        ShellView::showAndHide({s.SP3}, {s.SP1, s.SP2, s.SP4, s.SP5, s.SP6, s.sspLot});
        // The hook is optional; without it the board is not rebuilt.
        if (m_hooks.reloadBoard)
            m_hooks.reloadBoard();
    });
}

bool OrderClosing::closeOrder(const RollOrderKey& key, const JournalEntry& line)
{
    QString change;
    QString reason;
    try {
        TransactionGuard transaction(m_db);
        // If this call or the guard's setup throws db::DbError, change stays empty and no
        // not-stored entry is written below.
        change = m_recorder.committing(line);
        // The closing and its commit in one request: one answer for the whole change.
        const bool committed = transaction.commitWith(orderClosingStatement(key));
        // A commit that changed no row is journalled as not stored with the reason "no order
        // matched".
        if (committed && m_db.RecordsAffected() > 0) {
            m_recorder.stored(change, line);
            return true;
        }
        reason = committed ? QStringLiteral("no order matched") : m_db.lastError();
    } catch (const db::ChangeInDoubt&) {
        // Rethrown untouched, so the entry stays committing and skips notStored below.
        throw;
    } catch (const db::DbError& e) {
        // The link went before the closing was sent: nothing is changed.
        reason = e.message();
        QTextStream(stderr) << "knitfloor: order " << key.poNo << " was not closed: " << reason << Qt::endl;
    }
    // Only an entry that was written as committing is marked not stored.
    if (!change.isEmpty())
        m_recorder.notStored(change, line, reason);
    return false;
}

} // namespace knit
