// Speed of the shift records on a store of realistic size (the demo mill with
// three years of production): from the touch on BTNSNOW to the painted
// production list of the busiest machine, and from the touch on the lot and
// on the worker of an open entry to the painted pick list (the order with
// more than 60 lots; the team with more than 80 workers).
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "BenchTerminal.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/TickSource.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/TouchLabel.h"
#include "production/OrderSelection.h"
#include "terminal/entry/EntryPanel.h"
#include "production/lots/LotPanel.h"
#include "records/list/ShiftListPanel.h"
#include "records/workers/WorkerPanel.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/RecordingMessageService.h"
#include "frmfac/FrmFac.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/machines/MachineSelection.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

struct Terminal {
    std::shared_ptr<knit::ManualClock> clock;
    std::shared_ptr<knit::db::DbConnection> connection;
    knit::RecordingMessageService messages;
    knit::ManualTickSource ticks;
    std::unique_ptr<knit::FrmFac> frm;

    // Opens the board of a machine (its code) in its section.
    void openBoard(const QString& section, const QString& machine)
    {
        if (knit::bench::openMachineBoard(*frm, machine, section.toInt()) == 0)
            throw std::runtime_error("no button for machine " + machine.toStdString());
    }
};

Terminal& terminal()
{
    static Terminal* t = [] {
        auto* term = new Terminal;
        term->clock = std::make_shared<knit::ManualClock>(QDateTime(knit::bench::benchToday(), QTime(9, 30)));
        term->connection = knit::db::openEmbeddedStore(knit::bench::benchDatabasePath(), term->clock);
        term->frm = std::make_unique<knit::FrmFac>(term->connection, term->messages, term->ticks);
        term->frm->setQuit([](int) {});
        term->frm->resize(1024, 768);
        term->frm->show();
        term->frm->Form_Activate();
        term->ticks.tick();
        QApplication::processEvents();
        return term;
    }();
    return *t;
}

void touch(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// BTNSNOW on the machine with the most rolls in a whole day shift (the day
// before the bench day, whose shifts are over).
void BM_ShiftListTouch(benchmark::State& state)
{
    Terminal& t = terminal();
    const QDate day = knit::bench::benchToday().addDays(-1);
    const QStringList busiest = knit::bench::firstRow(t.connection, QStringLiteral(
        "SELECT A.MACH_CODE, E.FT_CODE, COUNT(*) FROM MK_DAYMAKE A JOIN MK_MACHINE E ON E.MACH_CODE = A.MACH_CODE "
        "WHERE A.JOB_DATE = '%1' AND A.DAY_GUBUN = 'D' GROUP BY A.MACH_CODE, E.FT_CODE ORDER BY COUNT(*) DESC")
        .arg(day.toString(QStringLiteral("yyyy/MM/dd"))));
    t.clock->set(QDateTime(day, QTime(9, 30)));
    t.openBoard(busiest.value(1), busiest.value(0));
    t.clock->set(QDateTime(knit::bench::benchToday(), QTime(9, 30)));
    t.messages.clear();
    for (auto _ : state) {
        touch(t.frm->board().BTNSNOW);
        t.frm->repaint();
    }
    state.counters["rolls"] = t.frm->shiftList().rows().size();
    if (t.frm->shiftList().rows().size() == 0 || !t.messages.shown().empty())
        state.SkipWithError("no list, or a box came up");
}
BENCHMARK(BM_ShiftListTouch)->Unit(benchmark::kMillisecond);

// The entry of the order that allows the most lots; the touch on the lot.
void BM_LotListTouch(benchmark::State& state)
{
    Terminal& t = terminal();
    const QStringList most = knit::bench::firstRow(t.connection, QStringLiteral(
        "SELECT R.MACH_CODE, E.FT_CODE, COUNT(*) FROM MK_ROLL_ORDER R "
        "JOIN MK_MACHINE E ON E.MACH_CODE = R.MACH_CODE "
        "JOIN MK_LOT L ON L.COM_CODE = R.COM_CODE AND L.PO_NO = R.PO_NO AND L.WS_SERL = R.WS_SERL "
        "AND L.NAME_NO = R.NAME_NO WHERE IFNULL(R.HIDE_YN, 'N') <> 'Y' AND E.USE_YN = 'Y' "
        "GROUP BY R.MACH_CODE, R.SERL, E.FT_CODE ORDER BY COUNT(*) DESC"));
    t.openBoard(most.value(1), most.value(0));
    t.messages.setDefaultAnswer(knit::MsgAnswer::Yes);
    t.frm->orderSelection().BTNORD_Click(1);
    t.messages.clear();
    knit::ui::TouchLabel* lot = t.frm->entry().LBLLOT_NO;
    for (auto _ : state) {
        touch(lot);
        t.frm->repaint();
        state.PauseTiming();
        t.frm->lotList().btnLot_Close_Click();
        state.ResumeTiming();
    }
    state.counters["lots"] = double(t.frm->lotList().lots().lots().size());
}
BENCHMARK(BM_LotListTouch)->Unit(benchmark::kMillisecond);

// The entry of a machine of the section whose team has more than 80
// workers; the touch on the worker.
void BM_WorkerListTouch(benchmark::State& state)
{
    Terminal& t = terminal();
    const QStringList machine = knit::bench::firstRow(t.connection, QStringLiteral(
        "SELECT R.MACH_CODE, E.FT_CODE FROM MK_ROLL_ORDER R JOIN MK_MACHINE E ON E.MACH_CODE = R.MACH_CODE "
        "WHERE E.FT_CODE = '01' AND E.USE_YN = 'Y' AND IFNULL(R.HIDE_YN, 'N') <> 'Y' ORDER BY R.MACH_CODE"));
    t.openBoard(machine.value(1), machine.value(0));
    t.messages.setDefaultAnswer(knit::MsgAnswer::Yes);
    t.frm->orderSelection().BTNORD_Click(1);
    knit::ui::TouchLabel* worker = t.frm->entry().LBLWORKER;
    for (auto _ : state) {
        touch(worker);
        t.frm->repaint();
        state.PauseTiming();
        t.frm->workerList().BTNCLOSE_Click();
        state.ResumeTiming();
    }
    state.counters["workers"] = double(t.frm->workerList().workers().workers().size());
}
BENCHMARK(BM_WorkerListTouch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return knit::bench::runWithApplication(argc, argv);
}
