#pragma once

#include "journal/ChangeJournal.h"
#include "journal/ChangeRecorder.h"
#include "platform/MessageService.h"
#include "platform/TickSource.h"
#include "platform/db/DbConnection.h"
#include "records/LabelOutcome.h"
#include "records/LabelRecord.h"
#include "records/RollCorrection.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"
#include "terminal/IdleClock.h"
#include "terminal/ServerClock.h"
#include "terminal/shell/MessageBoxGuard.h"

#include <QWidget>

#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace knit {

class ShellView;
class ExitPanel;
class BarcodeReprint;
class TerminalClock;
class MachineSelection;
class OrderBoard;
class EntryPanel;
class KeypadView;
class Keypad;
class OrderSelection;
class RollRegistration;
class WeightCheck;
class PendingLabelOffer;
struct RollRow;
struct WeightWarning;
class OrderClosing;
class RecordCorrection;
class ShiftListPanel;
class LotPanel;
class WorkerPanel;
class PickTarget;

// FRMFAC, the floor terminal's one full-screen window. It composes the
// subsystems' panels and handlers (frame and panels, clock, machine
// selection, order board, entry panel, keypad), holds the form state they
// share and the window's own data access object Db, and owns the window's
// life: loading, activation, the exit path and Data_Exit.
//
// Everything outside the window comes in through the constructor (database
// connection, message boxes, clock timer, exit code) or through the seams
// below, so that tests run it without a display, a server or real time.
class FrmFac : public QWidget {
    Q_OBJECT
public:
    static QString defaultExitCode();

    FrmFac(std::shared_ptr<db::DbConnection> connection, MessageService& messages, TickSource& ticks,
           std::function<QString()> exitCode = defaultExitCode, QWidget* parent = nullptr);
    ~FrmFac() override;

    // Seams for the rest of the program.
    // Rs232Conn of the scale link, run on every activation.
    void setScaleConnector(std::function<void()> rs232Conn) { m_rs232Conn = std::move(rs232Conn); }
    // Touch on the working date: opens the order progress query screen.
    void setQueryScreenOpener(std::function<void()> open) { m_openQueryScreen = std::move(open); }
    // Unloads the query screen and the label window before this window goes.
    void setOtherWindowsUnloader(std::function<void()> unload) { m_unloadOthers = std::move(unload); }
    // Ends the process with an exit status (QCoreApplication::exit by default).
    void setQuit(std::function<void(int)> quit) { m_quit = std::move(quit); }
    // The PC's own address for TerminalIP (first non-loopback IPv4 by default).
    void setAddressProvider(std::function<QString()> provider) { m_address = std::move(provider); }
    // Shows the label window FRMPRT modally for LabelRecord; it prints the
    // label, closes itself and tells whether the label came out. Nothing is
    // printed until one is set.
    void setLabelWindowOpener(std::function<LabelOutcome()> open) { m_showLabelWindow = std::move(open); }
    // The journal of changes (none by default). Pending labels in it are
    // offered for printing at the first activation.
    void setJournal(std::shared_ptr<ChangeJournal> journal);

    // For every handler that changes data: the journal, and the stamp of a
    // change (server time, this terminal's address, machine and worker).
    // The handlers write a change's lines through recorder(): committing
    // before its commit goes, its outcome after.
    ChangeJournal& journal() { return *m_journal; }
    ChangeRecorder& recorder() { return m_recorder; }
    JournalStamp journalStamp(const QString& machine, const QString& worker);
    // Looks up the changes the journal has in doubt (their commit's answer
    // was lost, or the program ended before it came), journals what each
    // turned out to be and tells the operator; a roll found stored has its
    // label offered. Run on the clock's tick, once the server has answered.
    void settleChangesInDoubt();
    // Prints LabelRecord through the label window and journals the outcome
    // (label_printed or label_not_printed) for the roll with who's stamp.
    LabelOutcome printLabel(LabelPath path, const QString& machine, const QString& worker);
    // Tells the operator, once on screen and on standard error, that the
    // journal cannot be written; production goes on.
    void reportJournalFailure(const QString& error);
    static Message journalFailureMessage(const QString& error);
    // The rows of the shift's production list SS1 (1-based) for the
    // correction bar; nullptr for a row that is not there.
    void setListedRolls(std::function<const ShiftListRow*(int row)> rows) { m_listedRolls = std::move(rows); }

    FormState& state() { return m_state; }
    RecordAccess& Db() { return m_db; }
    ShellView& shell() { return *m_shell; }
    MachineSelection& machines() { return *m_machines; }
    OrderBoard& board() { return *m_board; }
    EntryPanel& entry() { return *m_entry; }
    Keypad& keypad() { return *m_keypad; }
    TerminalClock& clock() { return *m_clock; }
    OrderSelection& orderSelection() { return *m_orderSelection; }
    RollRegistration& registration() { return *m_registration; }
    // The check of a new roll's weight against its order's usual weight
    // (its tolerance comes from knitfloor.ini).
    WeightCheck& weightCheck() { return *m_weightCheck; }
    OrderClosing& orderClosing() { return *m_orderClosing; }
    BarcodeReprint& barcodeReprint() { return *m_barcodeReprint; }
    RecordCorrection& correction() { return *m_correction; }
    // The shift production list (SP6), the lot list (sspLot), the worker
    // list (SP7), and where their picks land.
    ShiftListPanel& shiftList() { return *m_shiftList; }
    LotPanel& lotList() { return *m_lotList; }
    WorkerPanel& workerList() { return *m_workerList; }
    PickTarget& pickTarget() { return *m_pickTarget; }
    // The label texts of the last roll registered or reprinted.
    LabelRecord& labelRecord() { return m_labelRecord; }
    // The message service every part of the window uses.
    MessageService& messages() { return m_messages; }

    // Handlers of the window itself.
    void Form_Load();
    void Form_Activate();
    void Timer1_Timer();
    void LBLDATE1_Click();
    // Releases Db and ends the process.
    void Data_Exit();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void endProgram();
    void offerPendingLabels();
    void endProcess(int status);

    FormState m_state;
    MessageBoxGuard m_messages;
    TickSource& m_ticks;
    std::function<QString()> m_exitCode;
    RecordAccess m_db;
    ServerClock m_serverClock;
    IdleClock m_idle;

    std::unique_ptr<ShellView> m_shell;
    std::unique_ptr<EntryPanel> m_entry;
    std::unique_ptr<KeypadView> m_keypadView;
    std::unique_ptr<Keypad> m_keypad;
    std::unique_ptr<OrderBoard> m_board;
    std::unique_ptr<TerminalClock> m_clock;
    std::unique_ptr<MachineSelection> m_machines;
    std::unique_ptr<ExitPanel> m_exitPanel;
    std::unique_ptr<BarcodeReprint> m_barcodeReprint;
    LabelRecord m_labelRecord;
    std::unique_ptr<WeightCheck> m_weightCheck;
    std::unique_ptr<OrderSelection> m_orderSelection;
    std::unique_ptr<RollRegistration> m_registration;
    std::unique_ptr<OrderClosing> m_orderClosing;
    std::unique_ptr<RecordCorrection> m_correction;
    std::unique_ptr<ShiftListPanel> m_shiftList;
    std::unique_ptr<PickTarget> m_pickTarget;
    std::unique_ptr<LotPanel> m_lotList;
    std::unique_ptr<WorkerPanel> m_workerList;

    std::function<void()> m_rs232Conn = [] {};
    std::function<void()> m_openQueryScreen = [] {};
    std::function<void()> m_unloadOthers = [] {};
    std::function<void(int)> m_quit;
    std::function<QString()> m_address;
    std::function<LabelOutcome()> m_showLabelWindow = [] { return LabelOutcome{}; };
    std::shared_ptr<ChangeJournal> m_journal = std::make_shared<NoJournal>();
    std::unique_ptr<PendingLabelOffer> m_pendingOffer;
    ChangeRecorder m_recorder;
    bool m_printing = false; // the label window is up
    bool m_settling = false; // changes in doubt are being looked up
    QSet<QString> m_unsettled; // changes of a kind this program cannot look up
    std::function<const ShiftListRow*(int)> m_listedRolls = [](int) -> const ShiftListRow* { return nullptr; };

    bool m_deactivatedByBox = false;
    bool m_ended = false;
};

} // namespace knit
