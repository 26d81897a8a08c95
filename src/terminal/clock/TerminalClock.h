#pragma once

#include "platform/MessageService.h"
#include "terminal/IdleClock.h"
#include "terminal/ServerClock.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace knit {

class ShellView;

// The working date and shift on the screen (sbDateShift) and the 500 ms
// clock tick with the idle return. The server's clock is the only source of
// time; when the server gives none, the terminal shows the error and ends,
// because every statement after that would book rolls against a wrong or
// missing date.
class TerminalClock {
public:
    struct Hooks {
        // The screen's return to its home state after an idle minute, beyond
        // the date, shift and central panels handled here: weight display,
        // machine buttons, section buttons.
        std::function<void()> idleReturn;
        // Ends the program (after the error box has been shown).
        std::function<void()> endProgram;
    };

    TerminalClock(ServerClock& server, IdleClock& idle, ShellView& shell, MessageService& messages, Hooks hooks);

    // Reads the server time and sets LBLDN, LBLDATE1 and LBLDATE. Returns
    // false when the server gave no time: the box is shown and the program is
    // ending, so the caller stops.
    bool sbDateShift();

    // fnShiftCheck: whether the shift at the server's time equals LBLDN.
    // Nothing when the program is ending.
    std::optional<bool> fnShiftCheck();

    // One tick of Timer1.
    void Timer1_Timer();

    // True once the server gave no time and the end was requested.
    bool ending() const { return m_ending; }

private:
    // Runs one question to the server clock; a server without a time shows
    // the error box and ends the program, and gives nothing.
    template <typename Ask>
    auto askServer(Ask ask) -> std::optional<decltype(ask())>;
    std::optional<QDateTime> serverNow();
    void showDateShift(const QDateTime& t);

    ServerClock& m_server;
    IdleClock& m_idle;
    ShellView& m_shell;
    MessageService& m_messages;
    Hooks m_hooks;
    bool m_ending = false;
};

} // namespace knit
