// Speed of the floor terminal window on a store of realistic size (the demo
// mill with three years of production): one clock tick (the server time and
// the idle logic), one machine touch (date and shift, the board
// statement, its result, the five order panels and the hidden grid SS) and
// one order touch (the entry panel filled from SS, the next roll number and
// the order's usual roll weight).
// The store is the file named by KNITFLOOR_BENCH_DB, or the one the store
// benchmark builds once into the build folder.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/TickSource.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "production/OrderSelection.h"
#include "production/WeightCheck.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/RecordingMessageService.h"
#include "frmfac/FrmFac.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/machines/MachineSelection.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// The terminal on the benchmark store, its clock standing in the shift of
// the busiest day order board, that machine's section chosen.
struct Terminal {
    std::shared_ptr<knit::ManualClock> clock;
    std::shared_ptr<knit::db::DbConnection> connection;
    knit::RecordingMessageService messages;
    knit::ManualTickSource ticks;
    std::unique_ptr<knit::FrmFac> frm;
    int machineSlot = 0;
    int orders = 0;
    int openOrder = 0; // an order button that opens the entry without a question
};

Terminal& terminal()
{
    static Terminal* t = [] {
        const QString path = knit::bench::benchDatabasePath();
        auto* term = new Terminal;
        term->clock = std::make_shared<knit::ManualClock>();
        term->connection = knit::db::openEmbeddedStore(path, term->clock);

        // The machine, date and shift with the most day orders.
        const QStringList busiest = knit::bench::firstRow(term->connection, QStringLiteral(
            "SELECT B.MACH_CODE, B.ORDER_DATE, B.DAY_GUBUN, E.FT_CODE, COUNT(*) FROM MK_DAY_ORDER B "
            "JOIN MK_MACHINE E ON E.MACH_CODE = B.MACH_CODE WHERE E.USE_YN = 'Y' "
            "GROUP BY B.MACH_CODE, B.ORDER_DATE, B.DAY_GUBUN, E.FT_CODE "
            "ORDER BY COUNT(*) DESC, B.ORDER_DATE DESC, B.MACH_CODE"));
        if (busiest.size() < 5)
            throw std::runtime_error("The benchmark store has no day orders.");
        const QDate date = QDate::fromString(busiest[1], QStringLiteral("yyyy/MM/dd"));
        const QTime time = busiest[2] == QLatin1String("D")   ? QTime(9, 30)
                           : busiest[2] == QLatin1String("N") ? QTime(16, 30)
                                                              : QTime(23, 30);
        term->clock->set(QDateTime(date, time));

        term->frm = std::make_unique<knit::FrmFac>(term->connection, term->messages, term->ticks);
        term->frm->setQuit([](int) {});
        // The weight check on, as the demo mill's knitfloor.ini switches it on.
        term->frm->weightCheck().setTolerance(knit::WeightTolerance::suggested());
        term->frm->resize(1024, 768);
        term->frm->show();
        term->frm->Form_Activate();
        term->ticks.tick();
        const int section = busiest[3].toInt();
        term->frm->machines().BTN_S_Click(section);
        for (int j = 1; j <= 70; ++j)
            if (term->frm->machines().machineButton(j)->tag() == busiest[0]
                && !term->frm->machines().machineButton(j)->isHidden())
                term->machineSlot = j;
        if (term->machineSlot == 0)
            throw std::runtime_error("The busiest machine has no button.");
        term->frm->machines().BTN_HO_Click(term->machineSlot);
        term->orders = term->frm->board().SS->maxRows();
        if (!term->messages.shown().empty())
            throw std::runtime_error(("A box came up: " + term->messages.shown()[0].text).toStdString());
        // An order of that board that opens the entry panel straight away.
        for (int k = 1; k <= term->orders && term->openOrder == 0; ++k) {
            term->frm->orderSelection().BTNORD_Click(k);
            if (term->messages.shown().empty())
                term->openOrder = k;
            term->messages.clear();
        }
        if (term->openOrder == 0)
            throw std::runtime_error("No order of the busiest board opens without a question.");
        term->frm->machines().BTN_HO_Click(term->machineSlot);
        QApplication::processEvents();
        std::fprintf(stderr, "Order touch: machine %s, order %d, usual weight %s\n", qPrintable(busiest[0]),
                     term->openOrder,
                     term->frm->weightCheck().usual() ? qPrintable(term->frm->weightCheck().usual()->text()) : "none");
        return term;
    }();
    return *t;
}

// One tick of Timer1 while an entry is open: the server time is asked and
// the idle count stands still, as it does most of a shift.
void BM_Tick(benchmark::State& state)
{
    Terminal& t = terminal();
    t.frm->state().EntryBusy = 1;
    for (auto _ : state)
        t.ticks.tick();
    t.frm->state().EntryBusy = 0;
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

// One tick with the idle count running (it never reaches the return here).
void BM_TickIdleCounting(benchmark::State& state)
{
    Terminal& t = terminal();
    for (auto _ : state) {
        t.frm->state().IdleMillis = 0;
        t.ticks.tick();
    }
}
BENCHMARK(BM_TickIdleCounting)->Unit(benchmark::kMicrosecond);

// Touching the machine button: date and shift from the server, the board
// statement on three years of production, the panels and SS filled.
void BM_MachineTouch(benchmark::State& state)
{
    Terminal& t = terminal();
    for (auto _ : state)
        t.frm->machines().BTN_HO_Click(t.machineSlot);
    state.counters["orders"] = t.orders;
    if (t.frm->board().SS->maxRows() != t.orders || !t.messages.shown().empty())
        state.SkipWithError("the board changed while measuring");
}
BENCHMARK(BM_MachineTouch)->Unit(benchmark::kMillisecond);

// The same touch with the window painted afterwards, as the operator sees it.
void BM_MachineTouchPainted(benchmark::State& state)
{
    Terminal& t = terminal();
    for (auto _ : state) {
        t.frm->machines().BTN_HO_Click(t.machineSlot);
        t.frm->repaint();
    }
}
BENCHMARK(BM_MachineTouchPainted)->Unit(benchmark::kMillisecond);

// Between two touches the program's event loop runs (the layout and paint
// requests a touch posts); outside the measured time. Without it, the posted
// requests of thousands of touches pile up and every later touch slows down.
void settle(benchmark::State& state)
{
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
}

// Touching an order button on the board: the entry panel filled from the
// order's row, the next roll number and the order's usual roll weight read.
void BM_OrderTouch(benchmark::State& state)
{
    Terminal& t = terminal();
    for (auto _ : state) {
        t.frm->orderSelection().BTNORD_Click(t.openOrder);
        settle(state);
    }
    if (!t.messages.shown().empty())
        state.SkipWithError("a box came up while measuring");
}
BENCHMARK(BM_OrderTouch)->Unit(benchmark::kMicrosecond);

// The same touch with the weight check switched off (tolerance 0): the touch
// as it was before the usual weight was read, for comparison.
void BM_OrderTouchWithoutWeightCheck(benchmark::State& state)
{
    Terminal& t = terminal();
    knit::WeightCheck& check = t.frm->weightCheck();
    const knit::WeightTolerance tolerance = check.tolerance();
    check.setTolerance(knit::WeightTolerance::fromHundredths(0));
    for (auto _ : state) {
        t.frm->orderSelection().BTNORD_Click(t.openOrder);
        settle(state);
    }
    check.setTolerance(tolerance);
    if (!t.messages.shown().empty())
        state.SkipWithError("a box came up while measuring");
}
BENCHMARK(BM_OrderTouchWithoutWeightCheck)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return knit::bench::runWithApplication(argc, argv);
}
