/*
 * Composes the floor terminal window. It builds the shell view, then each subsystem on the shared
 * FormState, RecordAccess and message service, and wires them together through Hooks lambdas that
 * capture this. A 500 ms tick drives the clock subsystem. Window activation that is not caused by
 * the window's own message box resets the idle state and refreshes the terminal's address. Every
 * ending path reaches endProcess, which does its work once and quits the application with a
 * status.
 */
#include "FrmFac.h"

#include "platform/ErrorTrap.h"
#include "platform/NetworkAddress.h"
#include "production/OrderSelection.h"
#include "startup/SettingsStore.h"
#include "production/RollRegistration.h"
#include "production/entry/EntryPanel.h"
#include "production/keypad/Keypad.h"
#include "production/keypad/KeypadView.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/clock/TerminalClock.h"
#include "terminal/machines/MachineSelection.h"
#include "terminal/shell/ExitPanel.h"
#include "terminal/shell/ShellView.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace knit {

QString FrmFac::defaultExitCode()
{
    return QString::fromLatin1(DefaultExitCode);
}

// When exitCode is empty, defaultExitCode supplies the fixed code. The quit action and the address
// lookup are held as callables and not called directly.
FrmFac::FrmFac(std::shared_ptr<db::DbConnection> connection, MessageService& messages, TickSource& ticks,
               std::function<QString()> exitCode, QWidget* parent)
    : QWidget(parent),
      m_messages(messages),
      m_ticks(ticks),
      m_exitCode(exitCode ? std::move(exitCode) : std::function<QString()>(defaultExitCode)),
      m_serverClock(connection),
      m_idle(m_state),
      m_quit([](int status) { QCoreApplication::exit(status); }),
      m_address(localIPv4Address)
{
    setObjectName(QStringLiteral("FRMFAC"));
    setWindowTitle(QStringLiteral("knitfloor"));
    // m_serverClock was already constructed from connection in the initializer list, before it is
    // moved here.
    m_db.SetConnection(std::move(connection));

    m_shell = std::make_unique<ShellView>(this);
    ShellView& s = *m_shell;

    m_entry = std::make_unique<EntryPanel>(s.SP4);
    m_keypadView = std::make_unique<KeypadView>(s.Picture4);
    // The keypad takes fields of the entry panel, so m_entry must exist first.
    m_keypad = std::make_unique<Keypad>(
        *m_keypadView,
        Keypad::Fields{s.TXTPW, m_entry->LBLROLL_COUNT, s.TxtBarcode, m_entry->SPLOT_NO, m_entry->SPRPM,
                       m_entry->SPROLL_COUNT, m_entry->SPWEIGHT},
        Keypad::Panels{s.SP4, s.SP3, s.SP5, s.SP2, s.SPBarcode, s.SP6}, m_state, m_messages);

    m_board = std::make_unique<OrderBoard>(s, m_state, m_db, m_messages);

    // m_machines is created only below, so these hooks must not be run before the ticks start at
    // the end of the constructor.
    m_clock = std::make_unique<TerminalClock>(
        m_serverClock, m_idle, s, m_messages,
        TerminalClock::Hooks{[this] {
                                 // The idle refresh sets the weight back to its fixed caption,
                                 // hides the machine buttons and shows the section buttons again.
                                 m_entry->LBLWEIGHT->setCaption(IdleClock::WeightAfterRefresh);
                                 m_machines->hideMachines();
                                 m_machines->showSectionButtons();
                             },
                             [this] { endProcess(1); }});

    // The window is passed as the parent of the machine buttons that Form_Load hides.
    m_machines = std::make_unique<MachineSelection>(
        this, *s.layout, s, m_state, m_db, m_messages,
        MachineSelection::Hooks{[this] { return m_clock->sbDateShift(); },
                                [this](const QString& code) { m_board->sbOrderBoard(code); },
                                [this] { m_keypad->sbInputFocus(QString()); }});

    m_exitPanel = std::make_unique<ExitPanel>(
        s, m_state, m_messages,
        ExitPanel::Hooks{m_exitCode, [this] { m_machines->resetMachineColours(); }, [this] { endProgram(); }});
    m_barcodePanel = std::make_unique<BarcodePanel>(s, m_messages);

    m_orderSelection = std::make_unique<OrderSelection>(
        s, *m_entry, *m_board, m_state, m_db, m_labelRecord, m_messages,
        OrderSelection::Hooks{[this] { return m_clock->fnShiftCheck(); }});
    // Both order selection and registration share m_labelRecord, the entry panel and the board, so
    // they work on the same selected order.
    m_registration = std::make_unique<RollRegistration>(
        s, *m_entry, *m_board, m_state, m_db, m_labelRecord, m_messages,
        RollRegistration::Hooks{[this] { m_showLabelWindow(); }, [this] { m_machines->resetMachineColours(); }});

    connect(s.LBLDATE1, &ui::TouchLabel::clicked, this, [this] { LBLDATE1_Click(); });

    // The barcode panel lies over the central panels.
    s.SPBarcode->raise();

    // Form_Load uses m_machines for its button loop, so it runs only after every subsystem exists,
    // and the tick starts last of all.
    Form_Load();
    m_ticks.start(FormState::TickMillis, [this] { Timer1_Timer(); });
}

FrmFac::~FrmFac()
{
    // Stopping the ticks first keeps a tick from reaching subsystems while members are being
    // destroyed.
    m_ticks.stop();
}

void FrmFac::Form_Load()
{
    trapErrors(m_messages, [&] {
        m_shell->stackCentralPanels();
        ShellView& s = *m_shell;
        ShellView::showAndHide({s.SP1}, {s.SP2, s.SP3, s.SP4, s.SP5, s.SP6, s.SP7, s.sspLot});
        // Machine buttons 1 to 70 all start hidden, and a section choice shows the ones its
        // machines need.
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
}

void FrmFac::Timer1_Timer()
{
    // Once the window has ended, ticks do nothing, so the clock never runs against the released
    // connection.
    if (m_ended)
        return;
    trapErrors(m_messages, [&] { m_clock->Timer1_Timer(); });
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
        // Notes whether our own message box took the activation away, so the next WindowActivate
        // can be told apart.
        m_deactivatedByBox = m_messages.boxOpen();
    } else if (e->type() == QEvent::WindowActivate) {
        // For example, an error box closes: the deactivation set the flag, and this activation
        // clears it and skips Form_Activate.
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
    // If closeEvent already ended the process during close(), m_ended is set and Data_Exit is
    // skipped here.
    if (!m_ended)
        Data_Exit();
}

void FrmFac::closeEvent(QCloseEvent* e)
{
    // The m_ended check makes a close after endProcess only accept the event.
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
    // Reached from the exit panel, from closing the window and from the clock's hook with status
    // 1, and only the first call does any work.
    if (m_ended)
        return;
    // Set before the shutdown steps, so a call made from inside them returns at once.
    m_ended = true;
    m_ticks.stop();
    // The recordset is closed before the connection is dropped.
    m_db.CloseRecordset();
    m_db.SetConnection(nullptr);
    m_quit(status);
}

} // namespace knit
