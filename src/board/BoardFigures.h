#pragma once

// The shift board's figures, computed from the rows the board reads: no
// database, no widgets, so every rule is tested on hand-made rows.
//
// Use (on the database thread, once per refresh):
//   BoardInput input;                       // server time, machines, rolls (BoardReader.h)
//   const BoardFigures figures = computeBoard(input, settings.idleMinutes);
//   -> boardJson(...) builds the page's data from it (BoardJson.h)
//
// The working date and shift are the terminal's (shiftAt on the server's
// time); "this shift" counts the rolls booked to it, whenever saved. The
// previous shift is compared at the same time into the shift: its rolls saved
// no later after its start than now is after this shift's start.
//
// Every time here is the database server's wall-clock time as its texts give
// it (no zone), held as a Qt::UTC date-time (wallClock) so that differences
// are plain arithmetic: a local date-time would look up the PC's zone rules
// for every roll.

#include "terminal/ShiftRule.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace knit::board {

// A wall-clock time of the server as a Qt::UTC date-time with the same fields.
inline QDateTime wallClock(const QDateTime& t)
{
    return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime();
}

// One machine in use with its last roll and that roll's order, as read.
struct MachineRow {
    QString sectionCode;
    QString sectionName;
    QString machineCode;
    QString machineName;
    QString lastRollNo;        // "" when it never made a roll
    QDateTime lastRollTime;    // invalid without a roll (or without a stamp)
    QString styleNo;           // "" without an order
    QString sampleStyleNo;     // a sample's own style
    QString colourName;
    std::optional<double> orderedKg;
    std::optional<double> overKg; // produced beyond the order (MAKE_JAN); below 0 still to make
};

// One roll of this shift or the one before.
struct RollRow {
    QString machineCode;
    QDate jobDate;
    QChar shiftCode;
    double weight = 0;
    QString workerCode;
    QString workerName;
    QDateTime savedAt; // invalid when the roll has no stamp
};

struct BoardInput {
    QDateTime serverTime;
    std::vector<MachineRow> machines;
    std::vector<RollRow> rolls;
};

// How long a machine has gone without a roll, against [board] idle_minutes.
enum class IdleState {
    Running, // a roll within the limit
    Amber,   // longer than the limit
    Red,     // longer than twice the limit, or never a roll
};

// The last order's progress, in the terminal's terms: still short of the
// ordered weight, reached it, or beyond it (the database's MAKE_JAN above 0).
enum class Progress {
    Unknown, // no order, or no ordered weight known
    Open,
    Reached,
    Over,
};

struct Totals {
    int rolls = 0;
    double kg = 0;
    int previousRolls = 0; // the previous shift up to the same time into it
    double previousKg = 0;
};

// Kilograms per hour of the shift: slot h holds rolls saved h to h+1 hours
// after the shift began (earlier stamps in the first hour, later ones in the last).
using HourlyKg = std::array<double, ShiftHours>;

struct MachineTile {
    QString code;
    QString name;
    int rolls = 0;       // this shift
    double kg = 0;
    QDateTime lastRoll;  // invalid: never a roll
    int idleMinutes = 0; // since the last roll (0 for a stamp in the future)
    IdleState idle = IdleState::Red;

    bool hasOrder = false;
    QString style;       // the sample's own style for a sample
    QString colour;
    double orderedKg = 0;
    double producedKg = 0; // ordered + MAKE_JAN
    Progress progress = Progress::Unknown;
};

struct SectionFigures {
    QString code;
    QString name;
    Totals totals;
    HourlyKg hourly{};
    HourlyKg previousHourly{}; // the whole previous shift
    std::vector<MachineTile> machines;
};

struct WorkerFigures {
    QString code;
    QString name; // the code when the worker is unknown
    int rolls = 0;
    double kg = 0;
};

struct BoardFigures {
    QDateTime serverTime;
    Shift shift;
    Shift previous;
    QDateTime shiftStart;
    int minutesIntoShift = 0;
    int idleMinutesLimit = 0;
    Totals floor;
    std::vector<SectionFigures> sections; // in the order of the machine rows
    std::vector<WorkerFigures> workers;   // this shift, most kg first
};

// The idle state for minutes without a roll, against the limit.
IdleState idleStateFor(std::optional<int> minutesWithoutRoll, int idleMinutesLimit);
// The progress verdict from the ordered weight and MAKE_JAN.
Progress progressFor(std::optional<double> orderedKg, std::optional<double> overKg);

BoardFigures computeBoard(const BoardInput& input, int idleMinutesLimit);

} // namespace knit::board
