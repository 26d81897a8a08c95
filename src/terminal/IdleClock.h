#pragma once

// Idle logic of the floor terminal's 500 ms clock tick.
//
// Use (in the window):
//   knit::IdleClock idle(state);            // state: the window's FormState
//   on activation:      idle.activate();    // the next tick refreshes at once
//   on every tick:      const QDateTime t = serverClock.now();   // every tick asks the server
//                       if (idle.tick()) { ...return to the home state... }
// When tick() returns true it has already set IdleMillis to 0; the window then
//   - sets LBLDN / LBLDATE / LBLDATE1 from shiftAt(t),
//   - sets LBLWEIGHT to IdleClock::WeightAfterRefresh ("0.0"),
//   - shows SP1 and hides SP2, SP3, SP4, SP5, SP6 and sspLot,
//   - gives every BTN_HO the unselected colour and hides it,
//   - shows all seven section buttons BTN_S(1..7).
// All seven section buttons are shown again (not only 1 to 6): the terminal
// starts with all seven visible and the section handler treats the seven
// alike, so a hidden seventh button would leave section 07 unreachable until
// another section is touched.

#include "terminal/FormState.h"

#include <QString>

namespace knit {

class IdleClock {
public:
    static inline const QString WeightAfterRefresh = QStringLiteral("0.0");
    static constexpr int SectionButtonsShownAfterRefresh = 7;

    explicit IdleClock(FormState& state) : m_state(state) {}

    // Activation of the window: the idle count full, no entry open.
    void activate();

    // One tick of the timer. The idle count runs only while no order or roll
    // is open for entry (EntryBusy == 0). Returns true when the screen must
    // refresh and return home; IdleMillis is then 0 again.
    bool tick();

private:
    FormState& m_state;
};

} // namespace knit
