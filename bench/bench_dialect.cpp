// What the embedded store's dialect layer costs and saves: translating the
// order board statement (done once per statement text, then cached), the
// server-time query the clock sends twice a second, and the order board with
// its per-shift sums grouped from MK_DAYMAKE_MAIN on every run, to set beside
// BM_OrderBoard, which reads them from MK_DAYMAKE_SHIFT.
//
// The store is the file named by KNITFLOOR_BENCH_DB, or the demo mill of
// bench_store in the build folder (built here when missing).
#include "BenchDatabase.h"
#include "platform/Clock.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/db/TsqlDialect.h"
#include "platform/db/UnicodeLiterals.h"
#include "support/StoreStatements.h"


#include <benchmark/benchmark.h>

#include <memory>

using knit::Statement;
using knit::bench::firstRow;
using knit::bench::measureRows;
using knit::bench::readEveryRow;

namespace {

struct Store {
    std::shared_ptr<knit::db::DbConnection> connection;
    Statement board;
};

Store openStore()
{
    const QString path = knit::bench::benchDatabasePath();
    Store store;
    store.connection = knit::db::openEmbeddedStore(path, std::make_shared<knit::SystemClock>());
    // The machine with the most rolls on the last production day.
    const QString date = firstRow(store.connection, QStringLiteral("SELECT MAX(JOB_DATE) FROM MK_DAYMAKE")).value(0);
    const QString machine = firstRow(store.connection, QStringLiteral("SELECT MACH_CODE FROM MK_DAYMAKE WHERE JOB_DATE = '")
                                                           + date + QStringLiteral("' GROUP BY MACH_CODE ORDER BY COUNT(*) DESC"))
                                .value(0);
    const QString section = firstRow(store.connection, QStringLiteral("SELECT FT_CODE FROM MK_MACHINE WHERE MACH_CODE = '")
                                                           + machine + QStringLiteral("'"))
                                .value(0);
    store.board = knit::storetext::boardQuery(section, machine, date, QStringLiteral("D"));
    return store;
}

Store& store()
{
    static Store instance = openStore();
    return instance;
}

void BM_TranslateOrderBoard(benchmark::State& state)
{
    const QString sql = store().board.sql();
    const knit::db::TsqlDialect dialect;
    for (auto _ : state)
        benchmark::DoNotOptimize(dialect.translate(sql));
    state.counters["chars"] = static_cast<double>(sql.size());
}

// On the SQL Server path every batch has its text literals made Unicode
// before it is sent, on every touch (no cache): the order board is the
// longest batch with the most literals.
void BM_UnicodeLiteralsOrderBoard(benchmark::State& state)
{
    const QString sql = store().board.sql();
    for (auto _ : state)
        benchmark::DoNotOptimize(knit::db::unicodeLiterals(sql));
    state.counters["chars"] = static_cast<double>(sql.size());
}

void BM_ServerTime(benchmark::State& state)
{
    for (auto _ : state)
        readEveryRow(state, store().connection, QStringLiteral(" SELECT GETDATE() "));
}

// The board with its derived table written in another column order, which
// the store does not replace by MK_DAYMAKE_SHIFT.
void BM_OrderBoardGroupedSubquery(benchmark::State& state)
{
    QString sql = store().board.sql();
    const QString derived = QStringLiteral("GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN)");
    if (!sql.contains(derived)) {
        state.SkipWithError("The board statement has no per-shift subquery.");
        return;
    }
    sql.replace(derived, QStringLiteral("GROUP BY MACH_CODE, JOB_DATE, ORD_SERL, DAY_GUBUN)"));
    measureRows(state, store().connection, sql);
}

void BM_OrderBoardShiftTable(benchmark::State& state)
{
    measureRows(state, store().connection, store().board.sql());
}

} // namespace

BENCHMARK(BM_TranslateOrderBoard);
BENCHMARK(BM_UnicodeLiteralsOrderBoard);
BENCHMARK(BM_ServerTime);
BENCHMARK(BM_OrderBoardShiftTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderBoardGroupedSubquery)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
