// Speed of the floor terminal's busiest statements on a store of realistic
// size: the demo mill with three years of production behind it (about 100
// machines, 30 rolls per machine a day). The store is the file named by
// KNITFLOOR_BENCH_DB, or one built once into the build folder.
#include "BenchDatabase.h"
#include "platform/Clock.h"
#include "platform/db/EmbeddedStore.h"
#include "production/UsualWeight.h"
#include "startup/RecordAccess.h"
#include "support/StoreStatements.h"


#include <benchmark/benchmark.h>

#include <memory>

using knit::RecordAccess;
using knit::Statement;
using namespace knit::storetext;
using knit::bench::firstRow;
using knit::bench::measureRows;
using knit::bench::readEveryRow;

namespace {

struct BenchStore {
    std::shared_ptr<knit::db::DbConnection> connection;
    QString section, machine, date;
    QString shift = QStringLiteral("D");
    QString orderSerial, lot;
};

BenchStore openStore()
{
    const QString path = knit::bench::benchDatabasePath();
    BenchStore store;
    store.connection = knit::db::openEmbeddedStore(path, std::make_shared<knit::SystemClock>());

    // The machine with the most open orders, on its last day of production.
    const QStringList busiest = firstRow(store.connection, QStringLiteral(
        "SELECT A.MACH_CODE, E.FT_CODE FROM MK_ROLL_ORDER A JOIN MK_MACHINE E ON E.MACH_CODE = A.MACH_CODE "
        "WHERE A.HIDE_YN IS NULL OR A.HIDE_YN <> 'Y' GROUP BY A.MACH_CODE, E.FT_CODE ORDER BY COUNT(*) DESC, A.MACH_CODE"));
    if (busiest.size() < 2)
        throw std::runtime_error("The benchmark store has no open orders.");
    store.machine = busiest[0];
    store.section = busiest[1];
    store.date = firstRow(store.connection, QStringLiteral("SELECT MAX(JOB_DATE) FROM MK_DAYMAKE WHERE MACH_CODE = '")
                                                + store.machine + QStringLiteral("'"))
                     .value(0);
    const QStringList running = firstRow(store.connection, QStringLiteral(
        "SELECT SERL, LOT_NO FROM MK_ROLL_ORDER WHERE MACH_CODE = '") + store.machine
        + QStringLiteral("' AND (HIDE_YN IS NULL OR HIDE_YN <> 'Y') ORDER BY INS_DATE"));
    store.orderSerial = running.value(0);
    store.lot = running.value(1);
    return store;
}

BenchStore& store()
{
    static BenchStore instance = openStore();
    return instance;
}

void BM_OrderBoard(benchmark::State& state)
{
    const BenchStore& s = store();
    measureRows(state, s.connection, boardQuery(s.section, s.machine, s.date, s.shift));
}

void BM_ShiftList(benchmark::State& state)
{
    const BenchStore& s = store();
    measureRows(state, s.connection, shiftList(s.date, s.shift, s.section, s.machine));
}

void BM_MaxRollNumber(benchmark::State& state)
{
    const BenchStore& s = store();
    const Statement statement = maxRollQuery(s.machine, s.date);
    for (auto _ : state)
        readEveryRow(state, s.connection, statement);
}

// The usual weight of the machine's oldest running order: its rolls of the
// last seven job dates, newest first, as the order touch reads them.
void BM_UsualWeight(benchmark::State& state)
{
    const BenchStore& s = store();
    const std::optional<Statement> statement = knit::usualWeightStatement(s.machine, s.orderSerial, s.date);
    if (!statement) {
        state.SkipWithError("no usual weight statement for the bench order");
        return;
    }
    measureRows(state, s.connection, *statement);
}

NewRoll benchRoll(int n)
{
    const BenchStore& s = store();
    return NewRoll{s.date, s.machine, s.orderSerial, s.shift, QStringLiteral("BENCH-%1").arg(n), s.lot,
                   "24", "1500", "20.1", "20.02", "01", "E0001", "동일염색"};
}

// One roll insert with its trigger work, rolled back so the store stays as
// it was.
void BM_RollInsertRolledBack(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        RecordAccess access;
        access.SetConnection(store().connection);
        access.BeginTrans();
        if (!access.Execute(rollInsert(benchRoll(++n))))
            state.SkipWithError(access.lastError().toUtf8().constData());
        access.RollbackTrans();
    }
}

// The same, committed with unique roll numbers (a synchronous write each);
// the rolls are deleted again afterwards.
void BM_RollInsertCommitted(benchmark::State& state)
{
    static int n = 0;
    for (auto _ : state) {
        RecordAccess access;
        access.SetConnection(store().connection);
        access.BeginTrans();
        if (!access.Execute(rollInsert(benchRoll(++n))))
            state.SkipWithError(access.lastError().toUtf8().constData());
        access.CommitTrans();
    }
    // After the timed loop: the store goes back to what it was.
    QString error;
    store().connection->execute(QStringLiteral("DELETE FROM MK_DAYMAKE WHERE ROLL_NUM LIKE 'BENCH-%'"), &error);
}

void BM_OrderProgress(benchmark::State& state)
{
    ProgressFilter filter;
    filter.date = store().date;
    measureRows(state, store().connection, progressQuery(filter));
}

} // namespace

BENCHMARK(BM_OrderBoard)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShiftList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MaxRollNumber)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UsualWeight)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RollInsertRolledBack)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RollInsertCommitted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OrderProgress)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
