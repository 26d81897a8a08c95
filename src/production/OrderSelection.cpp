/*
 * Wires the board's order buttons to BTNORD_Click, which fills the entry panel from the chosen
 * row, asks or refuses before the order is taken, and then shows the next roll number, preselects
 * the inspection room and reads the usual weight. The label record, form state and weight check
 * are shared with the rest of the window. Each touch clears the needle count and the usual weight
 * before anything else. Every step runs inside trapErrors, so an exception ends in a message box
 * instead of leaving the handler.
 */
#include "OrderSelection.h"

#include "platform/ErrorTrap.h"
#include "production/OrderSelectionLogic.h"
#include "production/RollInsert.h"
#include "production/RollNumber.h"
#include "production/UsualWeight.h"
#include "production/WeightCheck.h"
#include "terminal/entry/EntryPanel.h"
#include "records/LabelRecord.h"
#include "terminal/OrderRows.h"
#include "terminal/ShiftRule.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/shell/ShellView.h"

#include <QCoreApplication>

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

OrderSelection::OrderSelection(ShellView& shell, EntryPanel& entry, OrderBoard& board, FormState& state,
                               RecordAccess& db, LabelRecord& label, MessageService& messages, WeightCheck& weights,
                               Hooks hooks)
    : m_shell(shell), m_entry(entry), m_board(board), m_state(state), m_db(db), m_label(label),
      m_messages(messages), m_weights(weights), m_hooks(std::move(hooks))
{
    // k is captured by value, so each button calls BTNORD_Click with its own panel number, which
    // is also the row index passed on to every later step.
    for (int k = 1; k <= OrderBoard::PanelCount; ++k) {
        ui::PictureButton* b = board.panel(k).BTNORD;
        QObject::connect(b, &QAbstractButton::clicked, b, [this, k] { BTNORD_Click(k); });
    }
}

// A Yes/No question box; No takes the operator back to the board.
Message OrderSelection::confirmationMessage(const QString& text)
{
    return {QCoreApplication::translate("production", "Message"), text, MsgIcon::Question, MsgButtons::YesNo};
}

Message OrderSelection::overProductionMessage()
{
    return {QCoreApplication::translate("production", "Warning"), overProductionText(), MsgIcon::Exclamation,
            MsgButtons::Ok};
}

void OrderSelection::BTNORD_Click(int index)
{
    trapErrors(m_messages, [&] {
        // Cleared first, so a touch that an error stops before the needle count is read leaves no
        // count from an earlier order on the label.
        m_label.CHIM_SU = QStringLiteral("0");
        m_state.IdleMillis = 0;
        m_state.EntryBusy = 1;
        // The previous order's usual weight is dropped here; readUsualWeight sets it again only at
        // the end, and only when the check is on.
        m_weights.setUsual(std::nullopt);

        ShellView& s = m_shell;
        // The entry panel and its button bar are shown before any question box appears.
        ShellView::showAndHide({s.SP4, m_entry.SPINS}, {s.SP1, s.SP2, s.SP3, m_entry.SPUP, s.SP5, s.SP6, s.sspLot});

        m_state.SelectedOrderSlot = index;
        const OrderRow order = m_board.selectedOrder();
        const QString fabricName = order.fabricName();
        // Replaced further down by the name together with the remaining-quantity note.
        m_entry.LBLSNAME->setCaption(fabricName);
        m_entry.SSPanel23->setBackColor(
            (order.customerCode() == MainCustomer ? MainCustomerPanel : OtherCustomerPanel).toQColor());
        const QString remainingNote = order.remainingNote();

        m_entry.LBLMAKEDATE->setCaption(s.LBLDATE1->caption().trimmed() + QLatin1Char(' ')
                                        + shownShiftLabel(s.LBLDN->caption()).trimmed());

        const QString workerName = order.workerName();
        // Name, a line break, then the code in parentheses; an empty name leaves the caption empty
        // even when a code exists.
        m_entry.LBLWORKER->setCaption(workerName.isEmpty() ? QString()
                                                           : workerName + kCrLf + QLatin1Char('(')
                                                                 + order.workerCode() + QLatin1Char(')'));

        const QString caption = fabricCaption(fabricName, shownRemainingNote(remainingNote));
        m_entry.LBLSNAME->setCaption(caption);
        m_entry.LBLSNAME->setFontSize(fabricCaptionFontSize(caption));
        m_entry.LBLSNAME->setFontBold(true);

        m_entry.LBLRPM->setCaption(order.rpm());
        const QString lot = order.lotNo();
        m_entry.LBLLOT_NO->setCaption(lot);
        // Only ever made smaller: a later, shorter lot keeps the small font.
        if (lot.size() > LongLotLength)
            m_entry.LBLLOT_NO->setFontSize(LongLotPoints);
        m_entry.LBLPASS_COM->setCaption(order.passCompany());
        m_entry.LBLROLL_COUNT->setCaption(order.unitCount());

        // Empty quantities count as 0; a text that is no number is an error.
        const double shortfall = order.shortfall();
        const QString question =
            orderConfirmationText(s.LBLDATE->caption(), shownShiftLabel(s.LBLDN->caption()), fabricName, workerName,
                                  shortfall);

        // The needle count goes to the label as the statement gave it.
        m_label.CHIM_SU = order.text(ordercol::NeedleCount);

        // Without a shiftCheck hook, the shift counts as unchanged.
        const std::optional<bool> sameShift = m_hooks.shiftCheck ? m_hooks.shiftCheck() : std::optional<bool>(true);
        if (!sameShift)
            return; // the server clock failed: the program is ending
        // The question is asked when the shortfall is zero or below, or when the shift has
        // changed; a shortfall of 12.5 in the same shift goes on without a box.
        if (shortfall <= 0 || !*sameShift) {
            if (m_messages.show(confirmationMessage(question)) == MsgAnswer::No) {
                backToBoard();
                return;
            }
        }

        // Checked after the question, so even a confirmed order is refused when it is
        // over-produced.
        if (order.overProduced()) {
            m_messages.show(overProductionMessage());
            backToBoard();
            return;
        }

        // Each of these three steps reads the order again from the board by index.
        sbNextRollNo(index);
        preselectInspectionRoom();
        readUsualWeight(index);
    });
}

void OrderSelection::readUsualWeight(int index)
{
    // With the check off there is nothing to read.
    if (m_weights.tolerance().off())
        return;
    const OrderRow& order = m_board.orders().at(index);
    // The same roll day the save uses: the order's own job date, or the screen's working date when
    // that is empty.
    const RollDay day =
        rollDayOf(order.jobDate(), order.shiftCode(), m_shell.LBLDATE->caption(), m_shell.LBLDN->caption());
    m_weights.setUsual(knit::readUsualWeight(m_db, order.machineCode(), order.orderSerial(), day.jobDate));
}

void OrderSelection::backToBoard()
{
    ShellView& s = m_shell;
    // Only the board area SP3 stays visible.
    ShellView::showAndHide({s.SP3}, {s.SP1, s.SP2, s.SP4, s.SP5, s.SP6, s.sspLot});
}

void OrderSelection::preselectInspectionRoom()
{
    m_entry.optipt(inspectionRoomForAddress(m_state.TerminalIP))->setChecked(true);
}

void OrderSelection::sbNextRollNo(int index)
{
    // A roll number that cannot be worked out is never guessed: a guess could
    // give two rolls the same number and label. LBLROLL_NO is emptied instead
    // (never left at an earlier order's number). The save settles the number
    // again inside its transaction (settleRollNumber); this one is what the
    // operator sees meanwhile.
    const bool done = trapErrors(m_messages, [&] {
        // The sequence is counted on the roll day's job date, while the prefix takes its date from
        // the screen's working date.
        const OrderRow& order = m_board.orders().at(index);
        const RollDay day = rollDayOf(order.jobDate(), order.shiftCode(), m_shell.LBLDATE->caption(),
                                      m_shell.LBLDN->caption());
        const QString prefix = rollNumberPrefix(order.machineName(), m_shell.LBLDATE->caption());
        try {
            m_entry.LBLROLL_NO->setCaption(nextRollNumber(m_db, order.machineCode(), day.jobDate, prefix));
        } catch (const RollNumberQueryFailed&) {
            m_entry.LBLROLL_NO->setCaption(QString());
            m_messages.show(serverErrorMessage());
        }
    });
    if (!done)
        m_entry.LBLROLL_NO->setCaption(QString());
}

} // namespace knit
