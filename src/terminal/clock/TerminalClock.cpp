/*
 * Turns the server's time into the working date and shift on the screen, and runs the timer tick
 * that returns the screen home when the terminal is idle. Every server question goes through
 * askServer. On the first ServerTimeError it shows that error's box, calls endProgram and sets
 * m_ending; after that, every question returns nothing without asking the server.
 */
#include "TerminalClock.h"

#include "terminal/ShiftRule.h"
#include "terminal/shell/ShellView.h"

namespace knit {

TerminalClock::TerminalClock(ServerClock& server, IdleClock& idle, ShellView& shell, MessageService& messages,
                             Hooks hooks)
    : m_server(server), m_idle(idle), m_shell(shell), m_messages(messages), m_hooks(std::move(hooks))
{
}

template <typename Ask>
auto TerminalClock::askServer(Ask ask) -> std::optional<decltype(ask())>
{
    // Once ending, the server is not asked again and no second box appears.
    if (m_ending)
        return std::nullopt;
    try {
        return ask();
    } catch (const ServerTimeError& e) {
        m_ending = true;
        m_messages.show(e.box());
        m_hooks.endProgram();
        return std::nullopt;
    }
}

std::optional<QDateTime> TerminalClock::serverNow()
{
    return askServer([this] { return m_server.now(); });
}

void TerminalClock::showDateShift(const QDateTime& t)
{
    const Shift shift = shiftAt(t);
    m_shell.LBLDN->setCaption(shift.label);
    m_shell.LBLDATE1->setCaption(lblDate1Text(shift.workingDate));
    m_shell.LBLDATE->setCaption(lblDateText(shift.workingDate));
}

bool TerminalClock::sbDateShift()
{
    const std::optional<QDateTime> t = serverNow();
    if (!t)
        return false;
    showDateShift(*t);
    return true;
}

std::optional<bool> TerminalClock::fnShiftCheck()
{
    return askServer([this] { return m_server.fnShiftCheck(m_shell.LBLDN->caption()); });
}

void TerminalClock::Timer1_Timer()
{
    // One query to the server on every tick, idle or not.
    const std::optional<QDateTime> t = serverNow();
    if (!t)
        return;
    // The time was read before the idle check, so the server is queried on every tick. The screen
    // goes home only on the tick that the idle clock reports.
    if (!m_idle.tick())
        return;
    // The labels are refreshed first, then the shell goes home, then the hook resets the rest.
    showDateShift(*t);
    m_shell.showHome();
    m_hooks.idleReturn();
}

} // namespace knit
