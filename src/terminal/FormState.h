#pragma once

#include <QString>
#include <QtGlobal>

namespace knit {

// Form-level state of the floor terminal window FRMFAC. The names are the
// established ones, so that the people who know the terminal find them.
// Subsystems receive a reference to it from the window that composes them.
struct FormState {
    QString InputTarget;        // "", "TXTPW", "SPBARCODE" or "SPROLL_COUNT": where the keypad types
    int SelectedOrderSlot = 0;  // order panel 1..5 chosen last = row of the order grid SS
    int SelectedRecordRow = 0;  // row of the production list SS1 touched last
    qint32 IdleMillis = 0;      // milliseconds without an operator action
    int EntryBusy = 0;          // 1 while an order or a roll is open for entry or correction
    QString SectionCode;        // "01".."07"
    int MachineSlot = 0;        // index of the machine button pressed last
    int PickFromUpdate = 0;     // 1 when a pick list was opened from the correction bar
    QString TerminalIP;         // the PC's own IP address

    // Keys of the selected order for the lot pick list.
    QString LotKeyStyleNo, LotKeyComCode, LotKeyNameNo, LotKeyPoNo, LotKeyWsSerl, LotKeySmpNo, LotKeyBodyGubun;

    static constexpr qint32 IdleLimitMillis = 60000;
    static constexpr int TickMillis = 500;
};

} // namespace knit
