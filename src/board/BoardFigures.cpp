/*
 * Turns machine rows and roll rows into the board's figures for the shift running at the server
 * time. computeBoard lays out sections and tiles from the machine rows, walks the rolls once to
 * fill tiles, sections, hour slots, workers and previous-shift comparisons, then derives idle
 * states and floor totals.
 */
#include "BoardFigures.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace knit::board {

namespace {

// The hour slot of a stamp in a shift that began at start.
int hourSlot(const QDateTime& savedAt, const QDateTime& start)
{
    const qint64 seconds = start.secsTo(savedAt);
    // Whole hours since shift start, held to 0..ShiftHours-1: a stamp 2 h 30 min in gives 9000 /
    // 3600 = slot 2; one before the start goes to slot 0.
    return int(std::clamp<qint64>(seconds < 0 ? 0 : seconds / 3600, 0, ShiftHours - 1));
}

bool sameShift(const RollRow& roll, const Shift& shift)
{
    return roll.jobDate == shift.workingDate && roll.shiftCode == shift.code;
}

} // namespace

IdleState idleStateFor(std::optional<int> minutesWithoutRoll, int idleMinutesLimit)
{
    // No known last roll counts as fully idle. With a limit of 30, 30 minutes is Running, 45 Amber
    // and 61 Red.
    if (!minutesWithoutRoll)
        return IdleState::Red;
    if (*minutesWithoutRoll > 2 * idleMinutesLimit)
        return IdleState::Red;
    if (*minutesWithoutRoll > idleMinutesLimit)
        return IdleState::Amber;
    return IdleState::Running;
}

Progress progressFor(std::optional<double> orderedKg, std::optional<double> overKg)
{
    // overKg is produced minus ordered weight: +20 is Over, exactly 0 Reached and -120 Open; no
    // positive order or no figure gives Unknown.
    if (!orderedKg || *orderedKg <= 0 || !overKg)
        return Progress::Unknown;
    if (*overKg > 0)
        return Progress::Over;
    return *overKg == 0 ? Progress::Reached : Progress::Open;
}

BoardFigures computeBoard(const BoardInput& input, int idleMinutesLimit)
{
    BoardFigures f;
    f.serverTime = wallClock(input.serverTime);
    f.shift = shiftAt(f.serverTime);
    f.previous = previousShift(f.shift);
    f.shiftStart = wallClock(shiftStart(f.shift));
    f.idleMinutesLimit = idleMinutesLimit;
    const qint64 intoShift = f.shiftStart.secsTo(f.serverTime);
    f.minutesIntoShift = int(std::max<qint64>(0, intoShift / 60));
    const QDateTime previousStart = wallClock(shiftStart(f.previous));

    // Sections and tiles in the order of the machine rows; a machine that
    // comes twice keeps its first row.
    QHash<QString, std::pair<std::size_t, std::size_t>> tileOf; // machine -> (section, tile)
    for (const MachineRow& m : input.machines) {
        if (tileOf.contains(m.machineCode))
            continue;
        // A section opens only when the code differs from the previous row's, so a code that
        // returns after another opens a second section.
        if (f.sections.empty() || f.sections.back().code != m.sectionCode) {
            SectionFigures section;
            section.code = m.sectionCode;
            section.name = m.sectionName.isEmpty() ? m.sectionCode : m.sectionName;
            f.sections.push_back(std::move(section));
        }
        MachineTile tile;
        tile.code = m.machineCode;
        tile.name = m.machineName;
        tile.lastRoll = wallClock(m.lastRollTime);
        tile.hasOrder = !m.lastRollNo.isEmpty() && !m.styleNo.isEmpty();
        if (tile.hasOrder) {
            tile.style = m.sampleStyleNo.isEmpty() ? m.styleNo : m.sampleStyleNo;
            tile.colour = m.colourName;
            tile.progress = progressFor(m.orderedKg, m.overKg);
            if (tile.progress != Progress::Unknown) {
                tile.orderedKg = *m.orderedKg;
                // With 500 kg ordered and -120 over, 380 kg produced; never below 0.
                tile.producedKg = std::max(0.0, *m.orderedKg + *m.overKg);
            }
        }
        SectionFigures& section = f.sections.back();
        tileOf.insert(m.machineCode, {f.sections.size() - 1, section.machines.size()});
        section.machines.push_back(std::move(tile));
    }

    QHash<QString, std::size_t> workerOf;
    for (const RollRow& r : input.rolls) {
        const auto where = tileOf.constFind(r.machineCode);
        if (where == tileOf.constEnd())
            continue; // a machine no longer in use
        SectionFigures& section = f.sections[where->first];
        MachineTile& tile = section.machines[where->second];
        const QDateTime savedAt = wallClock(r.savedAt);
        if (sameShift(r, f.shift)) {
            ++tile.rolls;
            tile.kg += r.weight;
            ++section.totals.rolls;
            section.totals.kg += r.weight;
            if (savedAt.isValid()) {
                section.hourly[hourSlot(savedAt, f.shiftStart)] += r.weight;
                if (!tile.lastRoll.isValid() || savedAt > tile.lastRoll)
                    tile.lastRoll = savedAt;
            }
            auto w = workerOf.constFind(r.workerCode);
            if (w == workerOf.constEnd()) {
                w = workerOf.insert(r.workerCode, f.workers.size());
                // Workers are keyed by code; a blank name shows the code.
                f.workers.push_back({r.workerCode, r.workerName.trimmed().isEmpty() ? r.workerCode : r.workerName, 0, 0});
            }
            ++f.workers[*w].rolls;
            f.workers[*w].kg += r.weight;
        } else if (sameShift(r, f.previous) && savedAt.isValid()) {
            section.previousHourly[hourSlot(savedAt, previousStart)] += r.weight;
            // Every previous-shift roll fills the hourly comparison, but only those saved no later
            // into their shift than now is into this one enter the totals, so both totals cover
            // the same span.
            if (previousStart.secsTo(savedAt) <= intoShift) {
                ++section.totals.previousRolls;
                section.totals.previousKg += r.weight;
            }
        }
    }

    for (SectionFigures& section : f.sections) {
        for (MachineTile& tile : section.machines) {
            std::optional<int> idle;
            if (tile.lastRoll.isValid())
                idle = int(std::max<qint64>(0, tile.lastRoll.secsTo(f.serverTime) / 60));
            tile.idleMinutes = idle.value_or(0);
            tile.idle = idleStateFor(idle, idleMinutesLimit);
        }
        f.floor.rolls += section.totals.rolls;
        f.floor.kg += section.totals.kg;
        f.floor.previousRolls += section.totals.previousRolls;
        f.floor.previousKg += section.totals.previousKg;
    }
    // Heaviest worker first; equal weights go by name, and equal names keep the order first seen.
    std::stable_sort(f.workers.begin(), f.workers.end(), [](const WorkerFigures& a, const WorkerFigures& b) {
        if (a.kg != b.kg)
            return a.kg > b.kg;
        return a.name < b.name;
    });
    return f;
}

} // namespace knit::board
