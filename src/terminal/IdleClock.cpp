/*
 * Keeps the idle count in FormState for the window's tick and reports when the idle limit is
 * reached.
 */
#include "IdleClock.h"

namespace knit {

void IdleClock::activate()
{
    // Starting full makes the very next tick report true.
    m_state.IdleMillis = FormState::IdleLimitMillis;
    m_state.EntryBusy = 0;
}

bool IdleClock::tick()
{
    if (m_state.EntryBusy == 0)
        m_state.IdleMillis += FormState::TickMillis;
    if (m_state.IdleMillis < FormState::IdleLimitMillis)
        return false;
    m_state.IdleMillis = 0;
    return true;
}

} // namespace knit
