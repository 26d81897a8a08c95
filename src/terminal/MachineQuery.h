#pragma once

// Machines of a section (fnMachineQuery) and the places of the machine buttons.
//
// Use (in the section button handler, inside the window's error trap):
//   hide every BTN_HO;
//   const knit::MachineList list = knit::fnMachineQuery(Db, QString::number(i));
//   if (!list.ok) { messages.show(knit::serverErrorMessage()); return; }
//   for (j = 1..list.machines.size()) show BTN_HO(j), caption = machines[j-1].name, tag = .code;
//   if (!list.overflowError.isEmpty()) messages.show(knit::generalErrorMessage(list.overflowError));
// Layout (twips, on the 15360 x 11520 canvas):
//   knit::machineButtonRect(j) for j = 1..70.

#include "startup/RecordAccess.h"
#include "startup/Statement.h"

#include <QRect>
#include <QString>

#include <vector>

namespace knit {

inline constexpr int MachineButtonCount = 70;
inline constexpr int MachineRowsPerColumn = 10;

struct MachineButton {
    QString code;  // MACH_CODE: the button's tag
    QString name;  // MACH_NAME: the button's caption
    bool operator==(const MachineButton&) const = default;
};

struct MachineList {
    bool ok = false;                      // false: the statement failed (server error box)
    std::vector<MachineButton> machines;  // in button order, at most MachineButtonCount
    // Set when the section has more machines than buttons: the first 70 are
    // listed and this text goes into the general error box.
    QString overflowError;
};

// The statement for the machines in use of a section; section is the
// section's number as text ("3" asks for FT_CODE '03').
Statement machineQueryStatement(const QString& section);

// Runs the statement on db and reads the machines in the order of their names.
MachineList fnMachineQuery(RecordAccess& db, const QString& section);

// The text of the error for a machine beyond the last button (index 71 on).
QString missingMachineButtonError(int index);

// Column (0..6) and row (0..9) of button j (1..70): columns filled top to bottom.
inline constexpr int machineColumn(int j) { return (j - 1) / MachineRowsPerColumn; }
inline constexpr int machineRow(int j) { return (j - 1) % MachineRowsPerColumn; }

// Button geometry in twips. Columns 1-3 stand at the left edge, 4-7 at the
// right edge, each 945 wide with 60 between; the two blocks mirror each other
// about the middle of the 15360-twip canvas (the left block spans 30..2985,
// the right one 11370..15330), so the central panels from 3070 on have 8240
// twips (549 pixels at 96 dpi) to the right block's 60-twip margin.
inline constexpr int MachineButtonWidth = 945;
inline constexpr int MachineButtonHeight = 705;
inline constexpr int MachineRowPitch = 720;
inline constexpr int MachineTop = 990;
inline constexpr int MachineColumnLeft[7] = {30, 1035, 2040, 11370, 12375, 13380, 14385};

// Throws std::out_of_range for a j outside 1..70.
QRect machineButtonRect(int j);

} // namespace knit
