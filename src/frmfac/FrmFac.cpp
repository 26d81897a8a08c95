#include "FrmFac.h"

#include "platform/ErrorTrap.h"
#include "platform/NetworkAddress.h"
#include "production/ChangeSettlement.h"
#include "production/OrderClosing.h"
#include "production/OrderSelection.h"
#include "records/LabelRecordJson.h"
#include "terminal/PendingLabelOffer.h"
#include "startup/SettingsStore.h"
#include "production/RollRegistration.h"
#include "production/WeightCheck.h"
#include "terminal/entry/EntryPanel.h"
#include "production/keypad/Keypad.h"
#include "production/keypad/KeypadView.h"
#include "records/BarcodeReprint.h"
#include "records/RecordCorrection.h"
#include "production/lots/LotPanel.h"
#include "records/PickTarget.h"
#include "records/list/ShiftListPanel.h"
#include "records/workers/WorkerPanel.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/clock/TerminalClock.h"
#include "terminal/machines/MachineSelection.h"
#include "terminal/shell/ExitPanel.h"
#include "terminal/shell/ShellView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

namespace knit {

QString FrmFac::defaultExitCode()
{
    return QString::fromLatin1(DefaultExitCode);
}

FrmFac::FrmFac(std::shared_ptr<db::DbConnection> connection, MessageService& messages, TickSource& ticks,
               std::function<QString()> exitCode, QWidget* parent)
    : QWidget(parent),
      m_messages(messages),
      m_ticks(ticks),
      m_exitCode(exitCode ? std::move(exitCode) : std::function<QString()>(defaultExitCode)),
      m_serverClock(connection),
      m_idle(m_state),
      m_quit([](int status) { QCoreApplication::exit(status); }),
      m_address(localIPv4Address),
      m_recorder(*m_journal, [this](const QString& machine, const QString& worker) { return journalStamp(machine, worker); })
{
    setObjectName(QStringLiteral("FRMFAC"));
    setWindowTitle(QStringLiteral("knitfloor"));
    m_db.SetConnection(std::move(connection));

    m_shell = std::make_unique<ShellView>(this);
    ShellView& s = *m_shell;

    m_entry = std::make_unique<EntryPanel>(s.SP4);
    m_keypadView = std::make_unique<KeypadView>(s.Picture4);
    m_keypad = std::make_unique<Keypad>(
        *m_keypadView,
        Keypad::Fields{s.TXTPW, m_entry->LBLROLL_COUNT, s.TxtBarcode, m_entry->SPLOT_NO, m_entry->SPRPM,
                       m_entry->SPROLL_COUNT, m_entry->SPWEIGHT},
        Keypad::Panels{s.SP4, s.SP3, s.SP5, s.SP2, s.SPBarcode, s.SP6}, m_state, m_messages);

    m_board = std::make_unique<OrderBoard>(s, m_state, m_db, m_messages);

    m_clock = std::make_unique<TerminalClock>(m_serverClock, m_idle, s, m_messages,
                                              TerminalClock::Hooks{
                                                  .idleReturn =
                                                      [this] {
                                                          m_entry->LBLWEIGHT->setCaption(IdleClock::WeightAfterRefresh);
                                                          m_machines->hideMachines();
                                                          m_machines->showSectionButtons();
                                                      },
                                                  .endProgram = [this] { endProcess(1); },
                                              });

    m_machines = std::make_unique<MachineSelection>(
        this, *s.layout, s, m_state, m_db, m_messages,
        MachineSelection::Hooks{
            .refreshDateShift = [this] { return m_clock->sbDateShift(); },
            .showOrderBoard = [this](const QString& code) { m_board->sbOrderBoard(code); },
            .clearInputHighlight = [this] { m_keypad->sbInputFocus(QString()); },
        });

    m_exitPanel = std::make_unique<ExitPanel>(s, m_state, m_messages,
                                              ExitPanel::Hooks{
                                                  .exitCode = m_exitCode,
                                                  .resetMachineColours = [this] { m_machines->resetMachineColours(); },
                                                  .endProgram = [this] { endProgram(); },
                                              });
    m_barcodeReprint = std::make_unique<BarcodeReprint>(
        s, m_db, m_labelRecord, m_messages,
        BarcodeReprint::Hooks{
            .showLabelWindow =
                [this](const ReprintRoll& roll) {
                    // The reprinted roll's machine and worker, whatever the
                    // screen shows.
                    printLabel(LabelPath::Reprint, roll.machineCode, roll.workerCode);
                },
        });

    // Owned here alone; it watches the entry panel's reading.
    m_weightCheck = std::make_unique<WeightCheck>(*m_entry);
    m_orderSelection = std::make_unique<OrderSelection>(
        s, *m_entry, *m_board, m_state, m_db, m_labelRecord, m_messages, *m_weightCheck,
        OrderSelection::Hooks{.shiftCheck = [this] { return m_clock->fnShiftCheck(); }});
    m_registration = std::make_unique<RollRegistration>(
        s, *m_entry, *m_board, m_state, m_db, m_labelRecord, m_messages, *m_weightCheck, m_recorder,
        RollRegistration::Hooks{
            .showLabelWindow = [this](const QString& machine,
                                      const QString& worker) { printLabel(LabelPath::Registration, machine, worker); },
            .resetMachineColours = [this] { m_machines->resetMachineColours(); },
        });
    setJournal(nullptr);
    m_orderClosing = std::make_unique<OrderClosing>(
        s, *m_board, m_state, m_db, m_messages, m_recorder,
        OrderClosing::Hooks{.reloadBoard = [this] { m_machines->BTN_HO_Click(m_state.MachineSlot); }});
    m_correction = std::make_unique<RecordCorrection>(
        s, *m_entry, m_state, m_db, m_labelRecord, m_messages, m_recorder,
        RecordCorrection::Hooks{
            .listedRoll = [this](int row) { return m_listedRolls(row); },
            .showLabelWindow =
                [this] {
                    const ShiftListRow* roll = m_listedRolls(m_state.SelectedRecordRow);
                    printLabel(LabelPath::Reprint, roll ? roll->machineCode : QString(),
                               roll ? roll->workerCode : QString());
                },
            .resetMachineColours = [this] { m_machines->resetMachineColours(); },
        });

    m_shiftList = std::make_unique<ShiftListPanel>(
        s, *m_board, m_state, m_db, m_messages,
        ShiftListPanel::Hooks{.selectedMachineCode = [this] { return m_machines->selectedMachineCode(); }});
    m_pickTarget = std::make_unique<PickTarget>(m_state, m_board->orders(), m_shiftList->rows());
    // A touch on a listed roll opens it in the correction bar. The correction
    // works on the list's row itself: picks change it, and it keeps the
    // values the list read, by which the roll is found and journalled.
    m_listedRolls = [this](int row) -> const ShiftListRow* {
        const ShiftListModel& rows = m_shiftList->rows();
        return rows.hasRow(row) ? &rows.row(row) : nullptr;
    };
    connect(m_shiftList->SS1, &ui::SpreadGrid::cellTouched, this,
            [this](int row, int col) { m_correction->SS1_Click(col, row); });
    m_lotList = std::make_unique<LotPanel>(s, *m_entry, *m_pickTarget, m_state, m_db, m_messages);
    m_workerList = std::make_unique<WorkerPanel>(
        s, *m_entry, *m_pickTarget, m_state, m_db, m_messages,
        WorkerPanel::Hooks{.sectionButtonShown = [this](int i) { return m_machines->sectionButtonShown(i); }});

    connect(s.LBLDATE1, &ui::TouchLabel::clicked, this, [this] { LBLDATE1_Click(); });

    // The barcode panel lies over the central panels.
    s.SPBarcode->raise();

    Form_Load();
    m_ticks.start(FormState::TickMillis, [this] { Timer1_Timer(); });
}

FrmFac::~FrmFac()
{
    m_ticks.stop();
}

void FrmFac::Form_Load()
{
    trapErrors(m_messages, [&] {
        m_shell->stackCentralPanels();
        ShellView& s = *m_shell;
        ShellView::showAndHide({s.SP1}, {s.SP2, s.SP3, s.SP4, s.SP5, s.SP6, s.SP7, s.sspLot});
        for (int j = 1; j <= 70; ++j)
            m_machines->machineButton(j)->hide();
    });
}

void FrmFac::Form_Activate()
{
    trapErrors(m_messages, [&] {
        m_idle.activate();
        m_rs232Conn();
        m_state.TerminalIP = m_address();
    });
    // Labels left pending (by an earlier run, or by a printer error just
    // now): asked about once the activation is over.
    QTimer::singleShot(0, this, [this] { offerPendingLabels(); });
}

void FrmFac::setJournal(std::shared_ptr<ChangeJournal> journal)
{
    m_journal = journal ? std::move(journal) : std::make_shared<NoJournal>();
    m_recorder.setJournal(*m_journal);
    m_pendingOffer = std::make_unique<PendingLabelOffer>(
        *m_journal, m_messages, [this](const PendingLabel& p) {
            m_labelRecord = labelRecordFromJson(p.label);
            m_labelRecord.ROLL_NUM = p.roll;
            return printLabel(LabelPath::Recovery, p.stamp.machine, p.stamp.worker).printed;
        });
}

void FrmFac::settleChangesInDoubt()
{
    // Not while the label window or a box is up (the tick runs under them),
    // nor inside a settlement's own boxes.
    if (m_ended || m_printing || m_settling || m_messages.boxOpen())
        return;
    std::vector<ChangeInDoubt> changes = m_journal->changesInDoubt();
    std::erase_if(changes, [this](const ChangeInDoubt& c) { return m_unsettled.contains(c.change); });
    if (changes.empty())
        return;
    m_settling = true;
    bool rollsStored = false;
    trapErrors(m_messages, [&] {
        for (const ChangeInDoubt& change : changes) {
            const std::optional<Settlement> settled = settleChange(m_db, change, journalStamp({}, {}).serverTime);
            if (!settled) {
                // A lookup that could not be read is tried again at the next
                // tick the server answers; a kind this program cannot look up
                // is left for the journal's reader.
                if (!settlesKind(change.kind))
                    m_unsettled.insert(change.change);
                continue;
            }
            m_journal->append(settled->line);
            rollsStored = rollsStored || (settled->stored && change.kind == JournalEntry::RollRegistered);
            m_messages.show(settled->message);
        }
    });
    m_settling = false;
    // A roll found stored has its label pending: offered now, like any other.
    if (rollsStored)
        offerPendingLabels();
}

void FrmFac::offerPendingLabels()
{
    // The terminal is activated again when the label window closes, before
    // the label's outcome is journaled: no question while a label prints.
    if (m_ended || m_printing)
        return;
    trapErrors(m_messages, [&] { m_pendingOffer->offer(); });
}

JournalStamp FrmFac::journalStamp(const QString& machine, const QString& worker)
{
    JournalStamp s;
    try {
        s.serverTime = m_serverClock.recent();
    } catch (const std::exception&) {
        // The change is committed; a clock that fails now must not lose its line.
        s.serverTime = QDateTime::currentDateTime();
    }
    if (m_state.TerminalIP.isEmpty())
        m_state.TerminalIP = m_address();
    s.terminal = m_state.TerminalIP;
    s.machine = machine;
    s.worker = worker;
    return s;
}

LabelOutcome FrmFac::printLabel(LabelPath path, const QString& machine, const QString& worker)
{
    const QString roll = m_labelRecord.ROLL_NUM;
    m_printing = true;
    LabelOutcome outcome;
    try {
        outcome = m_showLabelWindow();
    } catch (...) {
        m_printing = false;
        throw;
    }
    m_printing = false;
    const JournalStamp stamp = journalStamp(machine, worker);
    m_journal->append(outcome.printed ? JournalEntry::labelPrinted(stamp, roll, path, outcome.output)
                                      : JournalEntry::labelNotPrinted(stamp, roll, path, outcome.error));
    // A label lost to the printer is offered again as soon as the terminal
    // is back (a recovery print that failed stays pending for the next start).
    if (!outcome.printed && path != LabelPath::Recovery)
        QTimer::singleShot(0, this, [this] { offerPendingLabels(); });
    return outcome;
}

Message FrmFac::journalFailureMessage(const QString& error)
{
    return {programTitle(),
            QStringLiteral("작업 기록(저널)을 저장할 수 없습니다. 생산은 계속됩니다.") + QStringLiteral("\r\n\r\n")
                + QCoreApplication::translate("terminal", "The change journal cannot be written. Production goes on.")
                + QStringLiteral("\r\n\r\n") + error,
            MsgIcon::Exclamation, MsgButtons::Ok};
}

void FrmFac::reportJournalFailure(const QString& error)
{
    QTextStream(stderr) << "knitfloor: the change journal cannot be written: " << error << Qt::endl;
    // After the handler that wrote: the box must not come between a commit and its label.
    QTimer::singleShot(0, this, [this, error] {
        if (!m_ended)
            m_messages.show(journalFailureMessage(error));
    });
}

void FrmFac::Timer1_Timer()
{
    if (m_ended)
        return;
    trapErrors(m_messages, [&] { m_clock->Timer1_Timer(); });
    // The server has just answered the clock: the moment to look up what
    // the journal has in doubt (at the start, or after a lost answer).
    if (!m_ended && !m_clock->ending())
        settleChangesInDoubt();
}

void FrmFac::LBLDATE1_Click()
{
    trapErrors(m_messages, [&] { m_openQueryScreen(); });
}

bool FrmFac::event(QEvent* e)
{
    // Closing one of the window's own message boxes gives the window back
    // its activation; only a return from another window is an activation
    // in the terminal's sense.
    if (e->type() == QEvent::WindowDeactivate) {
        m_deactivatedByBox = m_messages.boxOpen();
    } else if (e->type() == QEvent::WindowActivate) {
        if (m_deactivatedByBox)
            m_deactivatedByBox = false;
        else if (!m_ended)
            Form_Activate();
    }
    return QWidget::event(e);
}

void FrmFac::endProgram()
{
    // The query screen and the label window first, then this window, whose
    // unload ends the process.
    m_unloadOthers();
    close();
    if (!m_ended)
        Data_Exit();
}

void FrmFac::closeEvent(QCloseEvent* e)
{
    if (!m_ended)
        Data_Exit();
    e->accept();
}

void FrmFac::Data_Exit()
{
    trapErrors(m_messages, [&] { endProcess(0); });
}

void FrmFac::endProcess(int status)
{
    if (m_ended)
        return;
    m_ended = true;
    m_ticks.stop();
    // No touch reaches a handler any more: the window stays on screen until
    // the event loop has ended, and a touch now would only find Db released
    // and show a second box after the one that ended the program.
    setEnabled(false);
    m_db.CloseRecordset();
    m_db.SetConnection(nullptr);
    m_quit(status);
}

} // namespace knit
