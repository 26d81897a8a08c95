/*
 * Handles the correction bar SPUP for a roll picked from the shift list. SS1_Click loads the roll
 * into the entry labels and shows the bar, whose four buttons reprint, cancel, update or delete
 * that roll. Each button looks the roll up again through Hooks::listedRoll with SelectedRecordRow,
 * so a row gone from the list counts as no roll. Update and delete pass through journalled, which
 * records the change with ChangeRecorder and marks it stored, not stored or in doubt. Each handler
 * ends by showing one panel through ShellView::showAndHide.
 */
#include "RecordCorrection.h"

#include "platform/ErrorTrap.h"
#include "production/ChangeSettlement.h"
#include "records/RollCorrectionJson.h"
#include "platform/LabelPrinter.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/TwipLayout.h"
#include "terminal/entry/EntryPanel.h"
#include "terminal/shell/Artwork.h"
#include "terminal/shell/ShellView.h"
#include "terminal/ShiftRule.h"

#include <QCoreApplication>
#include <QTextStream>

namespace knit {

RecordCorrection::RecordCorrection(ShellView& shell, EntryPanel& entry, FormState& state, RecordAccess& db,
                                   LabelRecord& label, MessageService& messages, ChangeRecorder& recorder, Hooks hooks)
    : m_shell(shell), m_entry(entry), m_state(state), m_db(db), m_label(label), m_messages(messages),
      m_recorder(recorder), m_hooks(std::move(hooks))
{
    ui::Panel3D* bar = entry.SPUP;
    ui::TwipLayout* l = ui::TwipLayout::of(bar);
    // The four buttons differ only in name, caption and colours; each is parented to the bar and
    // takes font size 15, bold.
    const auto button = [bar](const char* name, const QString& caption, const QColor& back, const QColor& fore) {
        auto* b = new ui::PictureButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setFontSize(15);
        b->setFontBold(true);
        b->setBackColor(back);
        b->setForeColor(fore);
        return b;
    };
    BTNPRT = button("BTNPRT", QStringLiteral("재출력\r\n") + QCoreApplication::translate("records", "PRINT"),
                    QColor(0xF4, 0xF6, 0xF8), art::palette::Ink);
    BTNCAN = button("BTNCAN", QStringLiteral("취  소\r\n") + QCoreApplication::translate("records", "CANCEL"),
                    QColor(0xDC, 0xE8, 0xF4), art::palette::Navy);
    BTNMOD = button("BTNMOD", QStringLiteral("수  정\r\n") + QCoreApplication::translate("records", "UPDATE"),
                    art::palette::Accent, art::palette::Ink);
    BTNDEL = button("BTNDEL", QStringLiteral("삭  제\r\n") + QCoreApplication::translate("records", "DELETE"),
                    QColor(0xF8, 0xDC, 0xDC), QColor(0x8A, 0x1C, 0x1C));
    // Four equal targets across the bar, as the entry panel lays it out.
    const QRect area = ui::TwipLayout::of(entry.SP4)->twipRect(bar);
    const int gap = 60;
    // Twip example: a bar 3000 wide leaves (3000 - 5*60)/4 = 675 per button, placed at left 60,
    // 795, 1530 and 2265, ending 60 short of the edge.
    const int width = (area.width() - 5 * gap) / 4;
    int left = gap;
    for (ui::PictureButton* b : {BTNPRT, BTNCAN, BTNMOD, BTNDEL}) {
        l->place(b, left, gap, width, area.height() - 2 * gap);
        left += width + gap;
    }
    // The lambdas capture this, so this object must outlive the bar's buttons.
    QObject::connect(BTNPRT, &QAbstractButton::clicked, BTNPRT, [this] { BTNPRT_Click(); });
    QObject::connect(BTNCAN, &QAbstractButton::clicked, BTNCAN, [this] { BTNCAN_Click(); });
    QObject::connect(BTNMOD, &QAbstractButton::clicked, BTNMOD, [this] { BTNMOD_Click(); });
    QObject::connect(BTNDEL, &QAbstractButton::clicked, BTNDEL, [this] { BTNDEL_Click(); });
}

const ShiftListRow* RecordCorrection::selectedRoll() const
{
    // Row 0 is the header and values below 1 mean nothing is selected; without the hook no roll
    // can be found either.
    if (m_state.SelectedRecordRow < 1 || !m_hooks.listedRoll)
        return nullptr;
    return m_hooks.listedRoll(m_state.SelectedRecordRow);
}

int RecordCorrection::selectedInputType() const
{
    // The first checked of optipt 1 to 3 wins; with none checked the input type is 4.
    for (int i = 1; i <= 3; ++i) {
        if (m_entry.optipt(i)->isChecked())
            return i;
    }
    return 4;
}

void RecordCorrection::showHome()
{
    m_entry.LBLWEIGHT->setCaption(WeightAfterCorrection);
    ShellView& s = m_shell;
    // Home is SP1 alone; the entry panel SP4 and the other main panels are hidden.
    ShellView::showAndHide({s.SP1}, {s.SP2, s.SP3, s.SP4, s.SP5, s.SP6, s.sspLot});
}

void RecordCorrection::SS1_Click(int, int row)
{
    trapErrors(m_messages, [&] {
        // The header row holds captions, not a roll.
        const ShiftListRow* roll = row >= 1 && m_hooks.listedRoll ? m_hooks.listedRoll(row) : nullptr;
        if (!roll)
            return;
        // EntryBusy is 1 while the correction bar is open; each of the four buttons sets it back
        // to 0.
        m_state.IdleMillis = 0;
        m_state.EntryBusy = 1;
        ShellView& s = m_shell;
        ShellView::showAndHide({s.SP4, m_entry.SPUP},
                               {s.SP1, s.SP2, s.SP3, s.SP5, s.SP6, s.sspLot, m_entry.SPINS});
        // The selection changes only once a roll is found, so a click on the header keeps the
        // previous row.
        m_state.SelectedRecordRow = row;

        m_entry.LBLSNAME->setCaption(roll->fabricName.trimmed());
        m_entry.LBLMAKEDATE->setCaption(roll->jobDate.trimmed() + QLatin1Char(' ') + shownShiftLabel(roll->shiftName).trimmed());
        m_entry.LBLWORKER->setCaption(roll->workerName.trimmed());
        m_entry.LBLRPM->setCaption(roll->rpm.trimmed());
        m_entry.LBLLOT_NO->setCaption(roll->lotNo.trimmed());
        m_entry.LBLPASS_COM->setCaption(roll->passCom.trimmed());
        m_entry.LBLROLL_COUNT->setCaption(roll->thisCount.trimmed());
        m_entry.LBLROLL_NO->setCaption(roll->rollNum.trimmed());
        m_entry.LBLWEIGHT->setCaption(roll->weight.trimmed());
        // inputTypeForCode chooses which optipt the roll's code checks; selectedInputType reads
        // the checked button back on update.
        m_entry.optipt(inputTypeForCode(roll->iptCode))->setChecked(true);
    });
}

bool RecordCorrection::journalled(const ShiftListRow& roll, const QString& title, const Message& failed,
                                  const std::function<bool(const Committing&, QString* reason)>& change)
{
    // id stays empty until change calls committing, so a change that fails earlier leaves nothing
    // for notStored.
    QString id;
    QString reason;
    JournalEntry line;
    const auto committing = [&](const JournalEntry& entry) {
        line = entry;
        // The committing callback saves the line and registers it with the recorder, keyed by the
        // stored roll's key; stored or notStored later refer to that id.
        id = m_recorder.committing(entry, {{QStringLiteral("key"), storedRollKeyToJson(storedRollKey(roll))}});
    };
    try {
        if (change(committing, &reason)) {
            m_recorder.stored(id, line);
            return true;
        }
    } catch (const db::ChangeInDoubt& e) {
        // Sent, unanswered: looked up by the window once the server answers.
        QTextStream(stderr) << "knitfloor: the change of roll " << roll.rollNum << " is in doubt: " << e.message()
                            << Qt::endl;
        // An in-doubt change gets neither stored nor notStored here, returns home and names the
        // roll in its message.
        showHome();
        m_messages.show(changeInDoubtMessage(title, roll.rollNum.trimmed()));
        return false;
    } catch (const db::DbError& e) {
        // The link went before the commit was sent: nothing of it is stored.
        m_db.CloseRecordset();
        // The exception's text replaces any reason the change itself had set.
        reason = e.message();
        QTextStream(stderr) << "knitfloor: roll " << roll.rollNum << " was not changed: " << reason << Qt::endl;
    }
    if (!id.isEmpty())
        m_recorder.notStored(id, line, reason);
    m_messages.show(failed);
    return false;
}

void RecordCorrection::BTNMOD_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        m_state.EntryBusy = 0;
        // The roll is looked up before the question so the running order can be read first.
        const ShiftListRow* roll = selectedRoll();
        // The running order's columns as they stand, for the journal: read
        // before the question, in a request of its own, so that the answer
        // waits for the change alone and a read the server refuses never
        // refuses the correction.
        RunningOrderChange order;
        if (roll)
            order = readRunningOrderBefore(m_db, runningOrderKey(*roll));
        // The question is asked even with no roll selected; the update error follows only after
        // Yes.
        if (m_messages.show(updateQuestion()) != MsgAnswer::Yes)
            return;
        if (!roll) {
            m_messages.show(updateErrorMessage());
            return;
        }
        RollCorrection correction;
        correction.inputType = selectedInputType();
        correction.lotNo = m_entry.LBLLOT_NO->caption().trimmed();
        correction.passCompany = m_entry.LBLPASS_COM->caption().trimmed();
        correction.revolutionCount = m_entry.LBLROLL_COUNT->caption().trimmed();
        // The worker is the listed roll's own; lot, pass company and count come from the entry
        // labels that the picks edit.
        correction.workerCode = roll->workerCode.trimmed();
        correction.runningOrder = runningOrderKey(*roll);
        // The journal keeps the columns as the list read them and as they
        // are stored, and the running order's columns before and after, so
        // that both tables' changes can be read back.
        const auto corrected = [&](const RunningOrderChange& o) {
            JournalEntry line = JournalEntry::rollCorrected(m_recorder.stamp(roll->machineCode, correction.workerCode),
                                                            roll->rollNum, correctedColumnsToJson(*roll),
                                                            correctedColumnsToJson(correction));
            line.fields.insert(QStringLiteral("running_order"), runningOrderChangeToJson(correction, o));
            return line;
        };
        const bool done = journalled(
            *roll, QCoreApplication::translate("records", "Update"), updateErrorMessage(),
            [&](const Committing& committing, QString* reason) {
                // correctStoredRoll receives the order read earlier and hands its running-order
                // change to the callback, which builds the journal line and passes it to
                // committing.
                return correctStoredRoll(
                    m_db, storedRollKey(*roll), correction, &order,
                    [&](const RunningOrderChange& o) { committing(corrected(o)); }, reason);
            });
        // On failure journalled has already shown the message, and the entry stays open for
        // another try.
        if (!done)
            return;
        m_messages.show(updateDoneMessage());
        showHome();
    });
}

void RecordCorrection::BTNDEL_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        m_state.EntryBusy = 0;
        // Unlike update, delete asks before it looks the roll up.
        if (m_messages.show(deleteQuestion()) != MsgAnswer::Yes)
            return;
        const ShiftListRow* roll = selectedRoll();
        if (!roll) {
            m_messages.show(deleteErrorMessage());
            return;
        }
        const bool done = journalled(
            *roll, QCoreApplication::translate("records", "Delete"), deleteErrorMessage(),
            [&](const Committing& committing, QString* reason) {
                return deleteStoredRoll(
                    m_db, storedRollKey(*roll),
                    [&] {
                        // The whole listed roll goes into the journal line, stamped with the
                        // listed worker, so a deleted roll can be read back.
                        committing(JournalEntry::rollDeleted(m_recorder.stamp(roll->machineCode, roll->listed.workerCode),
                                                             roll->rollNum, listedRollToJson(*roll)));
                    },
                    reason);
            });
        if (!done)
            return;
        m_messages.show(deleteDoneMessage());
        showHome();
    });
}

void RecordCorrection::BTNCAN_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        m_state.EntryBusy = 0;
        ShellView& s = m_shell;
        // Cancel returns to SP3 rather than to home, and writes nothing.
        ShellView::showAndHide({s.SP3}, {s.SP1, s.SP2, s.SP4, s.SP5, s.SP6, s.sspLot});
        m_entry.LBLWEIGHT->setCaption(WeightAfterCorrection);
    });
}

void RecordCorrection::BTNPRT_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        m_state.EntryBusy = 0;
        ShellView& s = m_shell;
        // SP5 stays up while the label prints; showHome follows in every case.
        ShellView::showAndHide({s.SP5}, {s.SP1, s.SP2, s.SP3, s.SP4, s.SP6, s.sspLot});

        // Nothing is written on this path, so no transaction is open to commit.
        const ShiftListRow* roll = selectedRoll();
        if (!roll) {
            showHome();
            return;
        }
        // The texts mix the listed roll's columns with the entry labels, so roll number, lot, pass
        // company and weight print as shown, saved or not.
        LabelRecord label;
        label.JOB_DATE = roll->jobDate.trimmed();
        label.ROLL_NUM = m_entry.LBLROLL_NO->caption().trimmed();
        label.STYLE_NO = roll->styleNo.trimmed();
        label.SNAME = roll->customerName.trimmed();
        label.LOT_NO = m_entry.LBLLOT_NO->caption().trimmed();
        label.PASS_COM = m_entry.LBLPASS_COM->caption().trimmed();
        label.WS_NAME = roll->workSheetName.trimmed();
        label.GUBUN_NAME = roll->comboName.trimmed();
        label.WEIGHT = m_entry.LBLWEIGHT->caption().trimmed();
        label.CHIM_SU = roll->needleCount.trimmed();
        // The shared record must be filled before the hook runs, since the label window prints
        // from it.
        m_label = label;
        try {
            if (m_hooks.showLabelWindow)
                m_hooks.showLabelWindow();
        } catch (const PrinterUnavailableError&) {
            // Only this printer error is caught here; any other error goes to trapErrors and skips
            // the colour reset and showHome.
            m_messages.show(reprintNoPrinterMessage());
        }
        if (m_hooks.resetMachineColours)
            m_hooks.resetMachineColours();
        showHome();
    });
}

} // namespace knit
