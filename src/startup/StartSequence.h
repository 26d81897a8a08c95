#pragma once

#include "ConnectionHost.h"
#include "RecordAccess.h"
#include "platform/MessageService.h"
#include "platform/SingleInstance.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace knit {

// Exit statuses of a start that ends the program.
enum StartExitStatus : int {
    ExitAlreadyRunning = 0, // another copy runs; nothing is wrong
    ExitInitFailed = 1,     // settings or connection: the "에러" box was shown
    ExitStartFailed = 2,    // a later start step failed: the start failure box was shown
};

// The "Warning" box of a second start.
Message alreadyRunningMessage();
// The "에러" box of a failed initialisation (settings or connection).
Message initFailureMessage();
// The box of a failure after the connection is open (attaching Db, the report
// data source, the window set-up), with the reason.
Message startFailureMessage(const QString& reason);

// Builds and shows the main window once the start steps are done. It takes
// over Db; the host outlives the window.
using WindowFactory =
    std::function<std::unique_ptr<QWidget>(ConnectionHost& host, std::unique_ptr<RecordAccess> db, MessageService& messages)>;

// Creates the process's ConnectionHost, hands it the settings (user ID,
// password, database, server, each read from the settings file by its own
// call) and opens the connection; the flag OpenConnection returns is not
// examined, only an error counts. On any error it shows the "에러" box and
// returns null: the caller then ends the program at once.
std::unique_ptr<ConnectionHost> sbProgram_Init(MessageService& messages);

// What the start leaves behind: a running window, or the status to end with.
// The window is declared after the host so that it goes first.
struct StartedProgram {
    std::unique_ptr<ConnectionHost> host;
    std::unique_ptr<QWidget> window;
    int exitStatus = 0;

    bool running() const { return window != nullptr; }
};

// The start sequence: the single-instance check (a second copy shows the
// "Warning" box and ends, leaving the first untouched), a line on standard
// error when other accounts can read the settings file, sbProgram_Init, Db
// attached to the shared connection, the report data source, then the window
// from the factory. Any failure ends the start with a box and an exit status;
// no window is left open.
StartedProgram runStartSequence(MessageService& messages, SingleInstance& instance, const WindowFactory& makeWindow);

} // namespace knit
