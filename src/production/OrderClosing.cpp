#include "OrderClosing.h"

#include "OrderClosingRule.h"

#include "platform/ErrorTrap.h"
#include "platform/widgets/PictureButton.h"
#include "startup/TransactionGuard.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/shell/ShellView.h"

namespace knit {

OrderClosing::OrderClosing(ShellView& shell, OrderBoard& board, FormState& state, RecordAccess& db,
                           MessageService& messages, Hooks hooks)
    : m_shell(shell), m_board(board), m_state(state), m_db(db), m_messages(messages), m_hooks(std::move(hooks))
{
    for (int k = 1; k <= OrderBoard::PanelCount; ++k) {
        ui::PictureButton* end = board.panel(k).BTNEND;
        QObject::connect(end, &QAbstractButton::clicked, end, [this, k] { BTNEND_Click(k); });
    }
}

RollOrderKey OrderClosing::boardOrderKey(int k) const
{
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
        m_state.IdleMillis = 0;

        // The time is taken as the server gives it; a time that can't be read
        // is empty and only lets a close through with a second order.
        QString serverTime;
        if (m_db.OpenRecordset(serverTimeTextStatement(), 1, 3))
            serverTime = m_db.FieldText(0);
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
        if (!closeOrder(order)) {
            m_messages.show(notClosedMessage());
            return;
        }
        if (m_hooks.closed)
            m_hooks.closed(order, m_board.orders().at(index).workerCode());
        ShellView& s = m_shell;
        ShellView::showAndHide({s.SP3}, {s.SP1, s.SP2, s.SP4, s.SP5, s.SP6, s.sspLot});
        if (m_hooks.reloadBoard)
            m_hooks.reloadBoard();
    });
}

bool OrderClosing::closeOrder(const RollOrderKey& key)
{
    TransactionGuard transaction(m_db);
    if (!m_db.Execute(orderClosingStatement(key)) || m_db.RecordsAffected() == 0)
        return false; // rolled back by the guard
    return transaction.commit();
}

} // namespace knit
