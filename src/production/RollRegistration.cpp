#include "RollRegistration.h"

#include "platform/ErrorTrap.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/TouchLabel.h"
#include "platform/widgets/TwipLayout.h"
#include "production/ChangeSettlement.h"
#include "production/RollInsert.h"
#include "production/RollNumber.h"
#include "production/RollRowJson.h"
#include "production/RollWeight.h"
#include "production/UsualWeight.h"
#include "production/WeightCheck.h"
#include "terminal/entry/EntryPanel.h"
#include "records/LabelRecord.h"
#include "records/LabelRecordJson.h"
#include "startup/TransactionGuard.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/shell/Artwork.h"
#include "terminal/shell/ShellView.h"

#include <QCoreApplication>
#include <QScopeGuard>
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
                                   WeightCheck& weights, ChangeRecorder& recorder, Hooks hooks)
    : m_shell(shell), m_entry(entry), m_board(board), m_state(state), m_db(db), m_label(label),
      m_messages(messages), m_weights(weights), m_recorder(recorder), m_hooks(std::move(hooks))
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
    // Over both buttons while a save waits for the server, so a second touch
    // finds no button and the screen says why nothing moves.
    LBLSAVING = new ui::TouchLabel(savingCaption(), bar);
    LBLSAVING->setObjectName(QStringLiteral("LBLSAVING"));
    LBLSAVING->setFontSize(16);
    LBLSAVING->setFontBold(true);
    LBLSAVING->setBackColor(art::palette::Accent);
    LBLSAVING->setForeColor(art::palette::Ink);
    LBLSAVING->setAlignment(Qt::AlignCenter);
    l->place(LBLSAVING, 60, 60, width - 120, height - 120);
    LBLSAVING->hide();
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

QString RollRegistration::savingCaption()
{
    return QStringLiteral("롤을 저장하고 있습니다...\r\n") + QCoreApplication::translate("production", "Saving the roll...");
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

RollRegistration::Outcome RollRegistration::storeRoll(RollRow& row, const OrderRow& order, const QString& prefix,
                                                      const std::optional<WeightWarning>& warning)
{
    Outcome outcome;
    // A roll without a number (it could not be worked out when the order was
    // chosen) or with a value the statement cannot take is refused like a
    // rejected statement; trying again would not change it.
    if (row.rollNumber.isEmpty()) {
        outcome.reason = QStringLiteral("The roll has no number: it could not be worked out when the order was chosen.");
    } else if (const Statement insert = rollInsertStatement(row); !insert.isValid()) {
        outcome.reason = insert.invalidReason();
    } else {
        try {
            outcome = saveAttempts(row, order, prefix, warning);
        } catch (const db::ChangeInDoubt& e) {
            // The commit went and its answer did not come: the server may
            // have stored the roll. The journal has it as committing; it is
            // looked up once the server answers again.
            QTextStream(stderr) << "knitfloor: roll " << row.rollNumber << " is in doubt: " << e.message() << Qt::endl;
            return {Outcome::Kind::InDoubt, {}};
        } catch (const db::DbError& e) {
            // The link went before the commit was sent: the transaction went
            // with it, so the roll is not stored, and the operator hears so
            // like any other refused save.
            outcome = {Outcome::Kind::NotSaved, e.message()};
        }
        if (outcome.kind != Outcome::Kind::NotSaved)
            return outcome;
    }
    // For the mill's IT staff: the box says only that the roll was not saved.
    QTextStream(stderr) << "knitfloor: roll " << row.rollNumber << " was not saved: " << outcome.reason << Qt::endl;
    return outcome;
}

void RollRegistration::fillLabel(const RollRow& row, const OrderRow& order)
{
    m_label.JOB_DATE = row.jobDate;
    m_label.ROLL_NUM = row.rollNumber;
    m_label.STYLE_NO = order.styleNo();
    m_label.SNAME = order.customerName();
    m_label.LOT_NO = row.lotNumber;
    m_label.PASS_COM = row.passCompany;
    m_label.WS_NAME = order.workSheetName();
    m_label.GUBUN_NAME = order.comboName();
    m_label.WEIGHT = row.storedWeight;
}

RollRegistration::Outcome RollRegistration::saveAttempts(RollRow& row, const OrderRow& order, const QString& prefix,
                                                         const std::optional<WeightWarning>& warning)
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
        // The roll as it is about to be committed, in the journal first: an
        // answer lost from here on leaves it in doubt, to be looked up.
        fillLabel(row, order);
        const JournalEntry registered =
            JournalEntry::rollRegistered(m_recorder.stamp(row.machineCode, row.workerCode), row.rollNumber,
                                         rollRowToJson(row), labelRecordToJson(m_label),
                                         warning ? weightWarningToJson(*warning) : QJsonObject());
        const QString change = m_recorder.committing(registered);
        // The insert and the commit in one request: the save's outcome is
        // one answer, stored or refused as a whole, or in doubt.
        bool committed = false;
        try {
            committed = transaction.commitWith(rollInsertStatement(row));
        } catch (const db::ChangeInDoubt&) {
            throw; // stays committing in the journal, to be looked up
        } catch (const db::DbError& e) {
            // The link went before the commit was sent (a driver that sends
            // the insert in a request of its own): the transaction went with
            // it. The journal must say so now, or the roll would be looked up
            // later and the operator, who was told it was not saved, told
            // again about a number that the next roll may have taken.
            m_recorder.notStored(change, registered, e.message());
            throw;
        }
        if (committed) {
            m_recorder.stored(change, registered);
            return {Outcome::Kind::Stored, {}};
        }
        reason = m_db.lastError();
        m_recorder.notStored(change, registered, reason);
        // Only where a new try can succeed: the number was taken in between
        // (a writer that does not take the number's lock), settled afresh
        // on the next try, or the server chose this save as a deadlock
        // victim. A trigger's refusal or a missing permission would only be
        // refused again.
        if (!m_db.lastFailureWasDuplicateKey() && !m_db.lastFailureWasDeadlock())
            break;
    }
    return {Outcome::Kind::NotSaved, reason.isEmpty() ? QStringLiteral("The roll could not be saved.") : reason};
}

void RollRegistration::showSaving(bool saving)
{
    LBLSAVING->setVisible(saving);
    if (!saving)
        return;
    LBLSAVING->raise();
    // Painted now: the save holds the window's thread until the server
    // answers, and the whole window, so that a question box just answered
    // does not stay on the screen.
    if (QWidget* window = LBLSAVING->window(); window && window->isVisible())
        window->repaint();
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

        Outcome outcome;
        {
            showSaving(true);
            // Hidden again whatever ends the save, an error that escapes it included.
            const auto hideSaving = qScopeGuard([this] { showSaving(false); });
            outcome = storeRoll(row, order, rollNumberPrefix(order.machineName(), m_shell.LBLDATE->caption()), warning);
        }
        if (outcome.kind == Outcome::Kind::NotSaved) {
            m_messages.show(notSavedMessage());
            showHome();
            return;
        }
        if (outcome.kind == Outcome::Kind::InDoubt) {
            // The entry is over as after a save: the weight is taken, so the
            // same roll is never offered for a second save.
            if (m_hooks.resetMachineColours)
                m_hooks.resetMachineColours();
            showHome();
            m_weights.setUsual(std::nullopt);
            m_entry.LBLWEIGHT->setCaption(WeightAfterSave);
            m_messages.show(rollInDoubtMessage(row.rollNumber));
            return;
        }
        // The number the roll was stored under, on the screen and the label;
        // the central area stays blank while the label prints.
        m_entry.LBLROLL_NO->setCaption(row.rollNumber);
        ShellView& s = m_shell;
        ShellView::showAndHide({s.SP5}, {s.SP1, s.SP2, s.SP3, s.SP4, s.SP6, s.sspLot});

        // The label is printed after the commit: a failed print never undoes
        // a stored roll, which can be reprinted.
        if (m_hooks.showLabelWindow)
            m_hooks.showLabelWindow(row.machineCode, row.workerCode);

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
