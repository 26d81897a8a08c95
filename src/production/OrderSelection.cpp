#include "OrderSelection.h"

#include "platform/ErrorTrap.h"
#include "production/OrderGridColumns.h"
#include "production/OrderSelectionLogic.h"
#include "production/RollNumber.h"
#include "production/entry/EntryPanel.h"
#include "records/LabelRecord.h"
#include "terminal/OrderPanelModel.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/shell/ShellView.h"

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A roll number query that could not be run.
struct RollQueryFailed {};

} // namespace

OrderSelection::OrderSelection(ShellView& shell, EntryPanel& entry, OrderBoard& board, FormState& state,
                               RecordAccess& db, LabelRecord& label, MessageService& messages, Hooks hooks)
    : m_shell(shell), m_entry(entry), m_board(board), m_state(state), m_db(db), m_label(label),
      m_messages(messages), m_hooks(std::move(hooks))
{
    for (int k = 1; k <= OrderBoard::PanelCount; ++k) {
        ui::PictureButton* b = board.panel(k).BTNORD;
        QObject::connect(b, &QAbstractButton::clicked, b, [this, k] { BTNORD_Click(k); });
    }
}

Message OrderSelection::confirmationMessage(const QString& text)
{
    return {QStringLiteral("Message"), text, MsgIcon::Question, MsgButtons::YesNo};
}

Message OrderSelection::overProductionMessage()
{
    return {QStringLiteral("Warning"), overProductionText(), MsgIcon::Exclamation, MsgButtons::Ok};
}

QString OrderSelection::cell(int column) const
{
    return m_board.SS->cellText(m_state.SelectedOrderSlot, column).trimmed();
}

void OrderSelection::BTNORD_Click(int index)
{
    trapErrors(m_messages, [&] {
        m_label.CHIM_SU = QStringLiteral("0");
        m_state.IdleMillis = 0;
        m_state.EntryBusy = 1;

        ShellView& s = m_shell;
        ShellView::showAndHide({s.SP4, m_entry.SPINS}, {s.SP1, s.SP2, s.SP3, m_entry.SPUP, s.SP5, s.SP6, s.sspLot});

        m_state.SelectedOrderSlot = index;
        const QString fabricName = cell(sscol::FabricName);
        m_entry.LBLSNAME->setCaption(fabricName);
        m_entry.SSPanel23->setBackColor(
            (cell(sscol::CustomerCode) == MainCustomer ? MainCustomerPanel : OtherCustomerPanel).toQColor());
        const QString remainingNote = cell(sscol::RemainingNote);

        m_entry.LBLMAKEDATE->setCaption(s.LBLDATE1->caption().trimmed() + QLatin1Char(' ')
                                        + s.LBLDN->caption().trimmed());

        const QString workerName = cell(sscol::WorkerName);
        m_entry.LBLWORKER->setCaption(workerName.isEmpty() ? QString()
                                                           : workerName + kCrLf + QLatin1Char('(')
                                                                 + cell(sscol::WorkerCode) + QLatin1Char(')'));

        const QString caption = fabricCaption(fabricName, remainingNote);
        m_entry.LBLSNAME->setCaption(caption);
        m_entry.LBLSNAME->setFontSize(fabricCaptionFontSize(caption));
        m_entry.LBLSNAME->setFontBold(true);

        m_entry.LBLRPM->setCaption(cell(sscol::Rpm));
        const QString lot = cell(sscol::LotNo);
        m_entry.LBLLOT_NO->setCaption(lot);
        // Only ever made smaller: a later, shorter lot keeps the small font.
        if (lot.size() > LongLotLength)
            m_entry.LBLLOT_NO->setFontSize(LongLotPoints);
        m_entry.LBLPASS_COM->setCaption(cell(sscol::PassCompany));
        m_entry.LBLROLL_COUNT->setCaption(cell(sscol::UnitCount));

        // Empty quantities count as 0; a text that is no number is an error.
        QStringList row;
        for (int c = 1; c <= OrderBoard::GridColumns; ++c)
            row << cell(c);
        const double shortfall = columnNumber(row, sscol::OrderedKg) - columnNumber(row, sscol::ProducedKg);
        const QString question =
            orderConfirmationText(s.LBLDATE->caption(), s.LBLDN->caption(), fabricName, workerName, shortfall);

        m_label.CHIM_SU = m_board.SS->cellText(index, sscol::NeedleCount);

        const std::optional<bool> sameShift = m_hooks.shiftCheck ? m_hooks.shiftCheck() : std::optional<bool>(true);
        if (!sameShift)
            return; // the server clock failed: the program is ending
        if (shortfall <= 0 || !*sameShift) {
            if (m_messages.show(confirmationMessage(question)) == MsgAnswer::No) {
                backToBoard();
                return;
            }
        }

        if (m_board.panel(index).BTNORD->backColor() == colors::OverProduced.toQColor()) {
            m_messages.show(overProductionMessage());
            backToBoard();
            return;
        }

        sbNextRollNo(index);
        preselectInspectionRoom();
    });
}

void OrderSelection::backToBoard()
{
    ShellView& s = m_shell;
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
    // (never left at an earlier order's number), and the save refuses an
    // entry without a roll number.
    const bool done = trapErrors(m_messages, [&] {
        const QString machineCode = m_board.SS->cellText(index, sscol::MachineCode).trimmed();
        const QString jobDate = m_board.SS->cellText(index, sscol::JobDate).trimmed();
        const QString prefix = rollNumberPrefix(m_board.SS->cellText(index, sscol::MachineName).trimmed(),
                                                m_shell.LBLDATE->caption());
        try {
            if (!m_db.OpenRecordset(maxRollNumberStatement(machineCode, jobDate), 1, 3)) {
                m_db.CloseRecordset();
                throw RollQueryFailed{};
            }
            const QString highest = m_db.IsEof() ? QString() : m_db.FieldText(0);
            m_db.CloseRecordset();

            // Past 99 the text maximum is no longer the highest number; then
            // every number of the machine and date is read.
            const QString sequence = nextRollSequence(highest, [&] {
                if (!m_db.OpenRecordset(rollNumbersStatement(machineCode, jobDate), 1, 3)) {
                    m_db.CloseRecordset();
                    throw RollQueryFailed{};
                }
                QStringList numbers;
                for (; !m_db.IsEof(); m_db.MoveNext())
                    numbers << m_db.FieldText(0);
                m_db.CloseRecordset();
                return numbers;
            });
            m_entry.LBLROLL_NO->setCaption(prefix + sequence);
        } catch (const RollQueryFailed&) {
            m_entry.LBLROLL_NO->setCaption(QString());
            m_messages.show(serverErrorMessage());
        }
    });
    if (!done)
        m_entry.LBLROLL_NO->setCaption(QString());
}

} // namespace knit
