// Speed of the order progress search:
//  - the search button to the filled grid (subtotal rows, totals) on a mill
//    whose order book lists 10,000 open order lines on the query date;
//  - the procedure FZMQ0107_4 alone on the three-year benchmark store, for
//    every order line of the day and for one customer.
// The 10,000-line mill is built once into the benchmarks' build folder.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "support/ManualClock.h"
#include "support/RecordingMessageService.h"
#include "platform/db/EmbeddedStore.h"
#include "query/Fzmq0107.h"
#include "query/ProgressGrid.h"
#include "query/ProgressQuery.h"

#include <QFileInfo>

namespace {

using knit::bench::benchToday;

constexpr int OrderLines = 10000;

// The lookup dialog is not part of a search.
class NoFinder final : public knit::CodeFinderService {
public:
    bool run(const knit::CodeFinderRequest&, knit::TextBox&, knit::TextBox*) override { return false; }
};

struct Store {
    std::shared_ptr<knit::ManualClock> clock;
    std::shared_ptr<knit::db::DbConnection> connection;
};

Store openStore(const QString& path)
{
    Store s;
    s.clock = std::make_shared<knit::ManualClock>(QDateTime(benchToday(), QTime(9, 30)));
    s.connection = knit::db::openEmbeddedStore(path, s.clock);
    return s;
}

const Store& bigOrderBook()
{
    static const Store store = [] {
        const QString path = QStringLiteral(KNIT_BENCH_DIR "/bench_progress_10k.db");
        if (!QFileInfo::exists(path)) {
            knit::demo::DemoOptions options;
            options.seed = 1;
            options.today = benchToday();
            options.extraOrderLines = OrderLines;
            knit::demo::buildDemoStore(path, options);
        }
        return openStore(path);
    }();
    return store;
}

const Store& threeYears()
{
    static const Store store = openStore(knit::bench::benchDatabasePath());
    return store;
}

knit::ProgressFilter day()
{
    knit::ProgressFilter f;
    f.date = benchToday().toString(QStringLiteral("yyyy/MM/dd"));
    return f;
}

void BM_SearchToFilledGrid(benchmark::State& state)
{
    const Store& store = bigOrderBook();
    knit::RecordingMessageService messages;
    NoFinder finder;
    knit::Fzmq0107 window(store.connection, messages, finder, store.clock);
    int lines = 0;
    for (auto _ : state) {
        window.Data_Query();
        lines = 0;
        for (const knit::ProgressRow& r : window.grid().rows().rows())
            lines += r.kind == knit::ProgressRowKind::Line;
    }
    if (!messages.shown().empty())
        state.SkipWithError(messages.shown().front().text.toUtf8().constData());
    if (lines < OrderLines)
        state.SkipWithError("fewer order lines than the benchmark needs");
    state.counters["lines"] = lines;
    state.counters["rows"] = window.grid().rows().rowCount();
}
BENCHMARK(BM_SearchToFilledGrid)->Unit(benchmark::kMillisecond);

void BM_ProcedureOnThreeYears(benchmark::State& state)
{
    knit::bench::measureRows(state, threeYears().connection, knit::progressStatement(day()));
}
BENCHMARK(BM_ProcedureOnThreeYears)->Unit(benchmark::kMillisecond);

void BM_ProcedureOneCustomerOnThreeYears(benchmark::State& state)
{
    knit::ProgressFilter f = day();
    f.customer = QStringLiteral("0001");
    knit::bench::measureRows(state, threeYears().connection, knit::progressStatement(f));
}
BENCHMARK(BM_ProcedureOneCustomerOnThreeYears)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return knit::bench::runWithApplication(argc, argv);
}
