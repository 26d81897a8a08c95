#pragma once

#include "production/RollWeight.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"

#include <QString>

#include <optional>
#include <vector>

namespace knit {

// The usual roll weight of an order on a machine, and the check of a scale
// reading against it. Rolls of one order, cut at the same revolution count,
// weigh nearly the same; a reading far from the order's usual weight is
// almost always a mistake on the floor (a scale not zeroed, a roll cut early,
// a roll weighed on the wrong order), caught before its label is printed.

// How far a reading may lie from the usual weight, in percent of it (both
// ways). Zero, the default, switches the check off.
struct WeightTolerance {
    DecimalWeight percent{0, 0};

    // The tolerance a mill is advised to switch on (the demo mill's and the
    // package's example knitfloor.ini): 20 %.
    static WeightTolerance suggested() { return {DecimalWeight{20, 0}}; }

    // From knitfloor.ini's [weight] tolerance_percent, as DeviceSettings
    // reads it (hundredths of a percent).
    static WeightTolerance fromHundredths(int hundredths) { return {DecimalWeight{hundredths, 2}}; }
    bool off() const { return percent.units == 0; }
};

// The usual weight is the median measured weight (REAL_KG) of the order's
// most recent rolls on the machine: at most this many, from the job dates
// of the last UsualWeightDays days up to the roll's own. The median, not the
// mean: the very mistakes the check is for (a half roll, a scale that was
// not zeroed) would drag a mean towards them.
constexpr int UsualWeightRolls = 10;
constexpr int UsualWeightDays = 7;
// Fewer rolls than this give no usual weight (and no check).
constexpr int UsualWeightMinimumRolls = 3;

// The statement of the usual weight: the measured weights of the order's
// rolls on the machine within the window, newest first (the code keeps the
// first UsualWeightRolls). Plain SQL that SQL Server and the embedded store
// both run unchanged (no TOP, no date functions: the window's first day is
// computed here).
//
// It reads only the machine's rolls of those days: MACH_CODE and the
// JOB_DATE range are the leading columns of the index of the shift list
// (IX_MK_DAYMAKE_SHIFT: MACH_CODE, JOB_DATE, DAY_GUBUN, ORD_SERL, LOT_NO, and
// the key ROLL_NUM), so the server seeks to one week of one machine (some
// 200 index rows at 30 rolls a day), tests ORD_SERL in the index, looks up
// only the order's rows for their weight and sorts them within each shift
// (EXPLAIN QUERY PLAN on the embedded store: SEARCH MK_DAYMAKE USING INDEX
// IX_MK_DAYMAKE_SHIFT (MACH_CODE=? AND JOB_DATE>? AND JOB_DATE<?), USE TEMP
// B-TREE FOR RIGHT PART OF ORDER BY). Years of history are never touched,
// and no index beyond the one the shift list already needs is asked for.
// Nothing when the machine, serial or job date cannot make the statement.
std::optional<Statement> usualWeightStatement(const QString& machineCode, const QString& orderSerial,
                                              const QString& jobDate);

// The rounded median of the first UsualWeightRolls weights (newest first),
// to 0.1 kg as the panel shows it: the tolerance's edges are then exact for
// the figure the operator reads. Nothing below UsualWeightMinimumRolls.
std::optional<DecimalWeight> usualWeightOf(const std::vector<DecimalWeight>& newestFirst);

// A stored weight as the data access classes give it ("18.43", or the
// shortest digits of a real column such as "18.4300003"), rounded to the
// gram. Nothing for a text that is no plain number.
std::optional<DecimalWeight> storedWeightFromText(const QString& text);

// Reads the usual weight of the order with one statement on db. A failed
// read is never in the operator's way: it gives nothing (no usual weight,
// no check) and one line on standard error for the mill's IT staff.
std::optional<DecimalWeight> readUsualWeight(RecordAccess& db, const QString& machineCode,
                                             const QString& orderSerial, const QString& jobDate);

// True when the reading lies outside usual +/- tolerance. Exact in decimal:
// a reading at the edge is inside. Never true when the check is off.
bool farFromUsual(const DecimalWeight& reading, const DecimalWeight& usual, const WeightTolerance& tolerance);

// A weight as the panel and the messages show it, with at least one
// decimal: "18.4", "12.0", "12.35".
QString weightKgText(const DecimalWeight& weight);

// The entry panel's caption of the usual weight, a Korean line and the line
// below it like the panel's other captions: "평소 중량 18.4 kg" / "usual 18.4 kg".
struct UsualWeightCaption {
    QString korean, english;
};
UsualWeightCaption usualWeightCaption(const DecimalWeight& usual);

// A roll saved although its weight was far from the usual one: what the
// journal keeps of the warning.
struct WeightWarning {
    DecimalWeight usual;
    WeightTolerance tolerance;
};

} // namespace knit
