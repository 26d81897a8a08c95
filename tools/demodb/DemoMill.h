#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

namespace knit::demo {

struct DemoOptions {
    std::uint64_t seed = 1;
    // The day the demo stands on: day orders lie around it, rolls up to it.
    QDate today = QDate::currentDate();
    // Years of closed production before the demo days, at the size of a real
    // mill (about 100 machines, about 30 rolls per machine a day).
    int historyYears = 0;
    // Open order lines (combos of work-sheet lines) added beyond the demo's
    // own, not on any machine yet: an order book of the size a busy mill's
    // order progress search lists.
    int extraOrderLines = 0;
};

// Where the demo shows its special cases, for guided tours and for tests.
struct DemoLandmarks {
    QString bigSection;          // section with more than 30 machines in use
    QString idleMachine;         // machine code of a machine not in use
    QString noOrderMachine;      // machine in use without any order
    QString fiveOrderMachine;    // machine code with five running orders
    QString sevenOrderMachine;   // machine code with seven running orders
    QString overProducedMachine; // machine whose first order is over-produced
    QString targetReachedMachine;// machine whose shift targets are already met
    QString sampleMachine;       // machine knitting a sample order
    QString manyLotsMachine;     // machine whose first order allows more than 60 lots
    int manyLotsCount = 0;
    QString bigTeam;             // team with more than 80 active workers
    int bigTeamActive = 0;
    QString vietnameseTeam;      // team whose workers all have Vietnamese names (B02's among them)
};

struct DemoSummary {
    DemoLandmarks landmarks;
    int machines = 0;
    int rollOrders = 0;
    int dayOrders = 0;
    std::int64_t rolls = 0;
};

// Builds a new embedded store at path, filled with the demo mill. The file
// must not exist. The store is built under a temporary name beside it and
// renamed at the end, so a failed build leaves no half-filled store behind.
// Throws std::runtime_error (or knit::db::DbError) on failure.
DemoSummary buildDemoStore(const QString& path, const DemoOptions& options);

} // namespace knit::demo
