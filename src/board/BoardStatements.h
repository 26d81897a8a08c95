#pragma once

// The shift board's statements: plain SELECTs in T-SQL, run unchanged on SQL
// Server and, through the dialect, on the embedded store. Nothing the board
// sends changes data.
//
// Use (on the board's database thread):
//   const knit::Shift now = knit::shiftAt(serverClock.now());           // the terminal's rule
//   readEachRow(db, boardMachinesStatement(), ...);                     // one row per machine in use
//   readEachRow(db, boardRollsStatement(now, knit::previousShift(now)), ...); // rolls of both shifts
// Field indexes (0-based, as FieldText counts) are in machinefield and rollfield.

#include "startup/Statement.h"
#include "terminal/ShiftRule.h"

namespace knit::board {

// Columns of boardMachinesStatement.
namespace machinefield {
inline constexpr int SectionCode = 0;   // M.FT_CODE
inline constexpr int SectionName = 1;   // the section's name (TCF011 kind 30/10), "" without one
inline constexpr int MachineCode = 2;   // M.MACH_CODE
inline constexpr int MachineName = 3;   // M.MACH_NAME
inline constexpr int LastRollNo = 4;    // the machine's last roll, "" when it never made one
inline constexpr int LastRollTime = 5;  // its INS_DATE, "YYYY-MM-DD HH:MM:SS"
inline constexpr int StyleNo = 6;       // style of the last roll's order ("샘플" for a sample)
inline constexpr int SampleStyleNo = 7; // a sample's own style (SMP_MAIN)
inline constexpr int ColourName = 8;    // the order's combo (colour), the sample's for a sample
inline constexpr int OrderedKg = 9;     // the combo's (or sample piece's) ordered weight
inline constexpr int OverKg = 10;       // DBO.MAKE_JAN: produced beyond the order, below 0 still to make
inline constexpr int Count = 11;
} // namespace machinefield

// Columns of boardRollsStatement.
namespace rollfield {
inline constexpr int MachineCode = 0;
inline constexpr int JobDate = 1;    // "YYYY/MM/DD"
inline constexpr int ShiftCode = 2;  // DAY_GUBUN
inline constexpr int Weight = 3;     // kg as stored
inline constexpr int WorkerCode = 4; // MANAGER
inline constexpr int WorkerName = 5; // TCFUSER.EMP_KNAME, "" for an unknown worker
inline constexpr int SavedAt = 6;    // INS_DATE
inline constexpr int Count = 7;
} // namespace rollfield

// Every machine in use, once, by section and name, with its last roll (the
// newest stamp of its latest job date; of two rolls with that stamp the
// higher roll number) and that roll's order: style, colour, ordered weight
// and the database's over-production figure.
Statement boardMachinesStatement();

// The rolls of the machines in use booked to either of two shifts (job date
// and DAY_GUBUN), with their worker's name. Both parts seek the shift list's
// index (MACH_CODE, JOB_DATE, DAY_GUBUN, ...) machine by machine.
Statement boardRollsStatement(const Shift& current, const Shift& previous);

} // namespace knit::board
