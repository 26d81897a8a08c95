#include "RollRegistration.h"

#include "platform/ErrorTrap.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/TwipLayout.h"
#include "production/RollInsert.h"
#include "production/RollNumber.h"
#include "production/RollWeight.h"
#include "production/UsualWeight.h"
#include "production/WeightCheck.h"
#include "terminal/entry/EntryPanel.h"
#include "records/LabelRecord.h"
#include "startup/TransactionGuard.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/shell/Artwork.h"
#include "terminal/shell/ShellView.h"

#include <QCoreApplication>
#include <QTextStream>

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A box of the save: the Korean line, a blank line and the English line.
Message saveMessage(const QString& korean, const QString& english, MsgIcon icon = MsgIcon::Exclamation,
                    MsgButtons buttons = MsgButtons::Ok, MsgAnswer defaultAnswer = MsgAnswer::Yes)
{
    return {QCoreApplication::translate("production", "Save"), korean + kCrLf + kCrLf + english, icon, buttons,
            defaultAnswer};
}

Message saveWarning(const QString& korean, const QString& english)
{
    return saveMessage(korean, english);
}

} // namespace

RollRegistration::RollRegistration(ShellView& shell, EntryPanel& entry, OrderBoard& board, FormState& state,
                                   RecordAccess& db, LabelRecord& label, MessageService& messages,
                                   WeightCheck& weights, Hooks hooks)
    : m_shell(shell), m_entry(entry), m_board(board), m_state(state), m_db(db), m_label(label),
      m_messages(messages), m_weights(weights), m_hooks(std::move(hooks))
{
    ui::Panel3D* bar = entry.SPINS;
    ui::TwipLayout* l = ui::TwipLayout::of(bar);
    const auto button = [bar](const char* name, const QString& caption, const QColor& back, const QColor& fore) {
        auto* b = new ui::PictureButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setFontSize(16);
        b->setFontBold(true);
        b->setBackColor(back);
        b->setForeColor(fore);
        return b;
    };
    // The save button is the one touched for every roll: the larger target.
    BTNSAVE = button("BTNSAVE", QStringLiteral("저  장\r\n") + QCoreApplication::translate("production", "SAVE"),
                     art::palette::Accent, art::palette::Ink);
    BTNCANCEL = button("BTNCANCEL", QStringLiteral("취  소\r\n") + QCoreApplication::translate("production", "CANCEL"),
                       QColor(0xDC, 0xE8, 0xF4), art::palette::Navy);
    // The bar's size as the entry panel lays it out.
    const QRect area = ui::TwipLayout::of(entry.SP4)->twipRect(bar);
    const int width = area.width();
    const int height = area.height();
    l->place(BTNSAVE, 60, 60, width * 3 / 5 - 90, height - 120);
    l->place(BTNCANCEL, width * 3 / 5 + 30, 60, width * 2 / 5 - 90, height - 120);
    QObject::connect(BTNSAVE, &QAbstractButton::clicked, BTNSAVE, [this] { BTNSAVE_Click(); });
    QObject::connect(BTNCANCEL, &QAbstractButton::clicked, BTNCANCEL, [this] { BTNCANCEL_Click(); });
}

Message RollRegistration::lotMissingMessage()
{
    return saveWarning(QStringLiteral("LOT NO를 입력하여 주십시오.     "),
                       QCoreApplication::translate("production", "Enter the LOT NO.     "));
}

Message RollRegistration::weightMissingMessage()
{
    return saveWarning(QStringLiteral("중량을 입력하여 주십시오.     "),
                       QCoreApplication::translate("production", "Enter the weight.     "));
}

Message RollRegistration::notSavedMessage()
{
    return saveWarning(QStringLiteral("자료가 저장되지 않았습니다. 다시시도하여주십시오.     "),
                       QCoreApplication::translate("production", "Could not be saved. Please try again.     "));
}

Message RollRegistration::farFromUsualMessage(const DecimalWeight& reading, const DecimalWeight& usual)
{
    const QString w = weightKgText(reading);
    const QString u = weightKgText(usual);
    return saveMessage(QStringLiteral("중량 %1 kg 은 이 작지의 평소 중량 %2 kg 과 차이가 큽니다. 그래도 저장하시겠습니까?")
                           .arg(w, u),
                       QCoreApplication::translate("production",
                                                   "the weight %1 kg is far from this order's usual %2 kg: save anyway?")
                           .arg(w, u),
                       MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No);
}

int RollRegistration::selectedInspectionRoom() const
{
    for (int i = 1; i <= 3; ++i) {
        if (m_entry.optipt(i)->isChecked())
            return i;
    }
    return 4;
}

RollRow RollRegistration::rollRow(const OrderRow& order, const RollDay& day, const QString& lot,
                                  const QString& storedWeight, const QString& measuredWeight) const
{
    RollRow r;
    r.jobDate = day.jobDate;
    r.machineCode = order.machineCode();
    r.orderSerial = order.orderSerial();
    r.shiftCode = day.shiftCode;
    r.rollNumber = m_entry.LBLROLL_NO->caption().trimmed();
    r.lotNumber = lot;
    r.rpm = m_entry.LBLRPM->caption().trimmed();
    r.revolutionCount = m_entry.LBLROLL_COUNT->caption().trimmed();
    r.storedWeight = storedWeight;
    r.measuredWeight = measuredWeight;
    r.inspectionRoom = selectedInspectionRoom();
    r.workerCode = order.workerCode();
    r.passCompany = m_entry.LBLPASS_COM->caption().trimmed();
    return r;
}

std::optional<QString> RollRegistration::storeRoll(RollRow row, const QString& prefix)
{
    QString reason;
    // A roll without a number (it could not be worked out when the order was
    // chosen) or with a value the statement cannot take is refused like a
    // rejected statement; trying again would not change it.
    if (row.rollNumber.isEmpty()) {
        reason = QStringLiteral("The roll has no number: it could not be worked out when the order was chosen.");
    } else if (const Statement insert = rollInsertStatement(row); !insert.isValid()) {
        reason = insert.invalidReason();
    } else {
        try {
            reason = saveAttempts(row, prefix);
            if (reason.isEmpty())
                return row.rollNumber;
        } catch (const db::DbError& e) {
            // The link to the server went during the save: the transaction
            // is gone with it, so the roll is not stored, and the operator
            // hears so like any other refused save. The clock's next read
            // finds the link gone and ends the program as it does for a
            // store that went away.
            reason = e.message();
        }
    }
    // For the mill's IT staff: the box says only that the roll was not saved.
    QTextStream(stderr) << "knitfloor: roll " << row.rollNumber << " was not saved: " << reason << Qt::endl;
    return std::nullopt;
}

QString RollRegistration::saveAttempts(RollRow& row, const QString& prefix)
{
    QString reason;
    for (int attempt = 1; attempt <= SaveAttempts; ++attempt) {
        TransactionGuard transaction(m_db);
        try {
            row.rollNumber = settleRollNumber(m_db, row.machineCode, row.jobDate, prefix, row.rollNumber);
        } catch (const RollNumberQueryFailed& e) {
            reason = e.lockRefused() ? QString::fromUtf8(e.what()) : m_db.lastError();
            // A deadlock victim (a failed statement, or the lock's own
            // answer -3): the server rolled the whole save back and the
            // other session has gone on, so the save is tried again as a
            // whole, its number settled afresh.
            if (e.deadlockVictim() || m_db.lastFailureWasDeadlock())
                continue; // rolled back by the guard
            // Otherwise the store could not be read or locked (link
            // gone, lock held too long): trying again would only keep
            // the operator waiting.
            break; // rolled back by the guard
        }
        if (!m_db.Execute(rollInsertStatement(row))) {
            // A number taken in between (a server that lets two reads of
            // the same rows through) is settled afresh on the next try,
            // as is a save whose insert the server chose as a deadlock
            // victim.
            reason = m_db.lastError();
            continue;
        }
        ShellView& s = m_shell;
        ShellView::showAndHide({s.SP5}, {s.SP1, s.SP2, s.SP3, s.SP4, s.SP6, s.sspLot});
        if (transaction.commit())
            return {};
        // A failed commit is not tried again: it may say no more than
        // that the link went, and the operator decides.
        reason = m_db.lastError();
        break;
    }
    return reason.isEmpty() ? QStringLiteral("The roll could not be saved.") : reason;
}

void RollRegistration::BTNSAVE_Click()
{
    trapErrors(m_messages, [&] {
        const QString lot = m_entry.LBLLOT_NO->caption().trimmed();
        if (lot.isEmpty()) {
            m_messages.show(lotMissingMessage());
            return;
        }
        // A reading that is no number is refused like a missing one.
        const std::optional<DecimalWeight> w = parseScaleReading(m_entry.LBLWEIGHT->caption());
        if (!w || !weightInSavableRange(*w)) {
            m_messages.show(weightMissingMessage());
            return;
        }
        // After the range check: a reading far from the order's usual weight
        // is asked about; No goes back to the entry with everything kept.
        const std::optional<WeightWarning> warning = m_weights.warningFor(*w);
        if (warning && m_messages.show(farFromUsualMessage(*w, warning->usual)) != MsgAnswer::Yes)
            return;

        m_state.IdleMillis = 0;
        m_state.EntryBusy = 0;

        const OrderRow order = m_board.selectedOrder();
        const RollDay day = rollDayOf(order.jobDate(), order.shiftCode(), m_shell.LBLDATE->caption(),
                                      m_shell.LBLDN->caption());
        m_label.WS_NAME = order.workSheetName();
        m_label.LOT_NO = lot;
        m_label.PASS_COM = m_entry.LBLPASS_COM->caption().trimmed();
        const QString measured = w->text();
        const QString stored = sbCalcWeight(*w, order.customerCode()).text();
        RollRow row = rollRow(order, day, lot, stored, measured);

        const std::optional<QString> number =
            storeRoll(row, rollNumberPrefix(order.machineName(), m_shell.LBLDATE->caption()));
        if (!number) {
            m_messages.show(notSavedMessage());
            showHome();
            return;
        }
        // The number the roll was stored under, on the screen and the label.
        row.rollNumber = *number;
        m_entry.LBLROLL_NO->setCaption(row.rollNumber);

        // The label is printed after the commit: a failed print never undoes
        // a stored roll, which can be reprinted.
        m_label.JOB_DATE = row.jobDate;
        m_label.ROLL_NUM = row.rollNumber;
        m_label.STYLE_NO = order.styleNo();
        m_label.SNAME = order.customerName();
        m_label.LOT_NO = lot;
        m_label.PASS_COM = row.passCompany;
        m_label.GUBUN_NAME = order.comboName();
        m_label.WEIGHT = stored;
        if (m_hooks.rollStored)
            m_hooks.rollStored(row, warning);
        if (m_hooks.showLabelWindow)
            m_hooks.showLabelWindow();

        if (m_hooks.resetMachineColours)
            m_hooks.resetMachineColours();
        showHome();
        m_weights.setUsual(std::nullopt);
        m_entry.LBLWEIGHT->setCaption(WeightAfterSave);
    });
}

void RollRegistration::BTNCANCEL_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        m_state.EntryBusy = 0;
        showHome();
        m_weights.setUsual(std::nullopt);
        if (m_hooks.resetMachineColours)
            m_hooks.resetMachineColours();
    });
}

void RollRegistration::showHome()
{
    m_shell.showHome();
}

} // namespace knit
