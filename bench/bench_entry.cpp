// Speed of registering a roll on a store of realistic size (the demo mill
// with three years of production): from the touch on the save button to the
// label handed to the printer - the checks, the insert with its trigger-kept
// sums, the commit, the label record and the label window up to the printer.
// The label window's three-second display is skipped; the printer records
// the label. A second figure runs the whole touch, until the screen is home.
//
// Each roll is set up untimed (order chosen, count and weight in place) and
// deleted again after its save, so every roll meets the same store and the
// store stays as it was.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "BenchTerminal.h"
#include "platform/Clock.h"
#include "platform/LabelPrinter.h"
#include "platform/MessageService.h"
#include "platform/SerialPort.h"
#include "platform/TickSource.h"
#include "platform/VbColor.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "production/OrderSelection.h"
#include "frmfac/RollEntryWiring.h"
#include "production/RollRegistration.h"
#include "terminal/entry/EntryPanel.h"
#include "records/LabelWindow.h"
#include "startup/RecordAccess.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/RecordingLabelPrinter.h"
#include "support/RecordingMessageService.h"
#include "frmfac/FrmFac.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/machines/MachineSelection.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using Steady = std::chrono::steady_clock;

// Records the label and the moment it reached the printer.
class TimedPrinter final : public knit::LabelPrinter {
public:
    void setText(knit::LabelLine line, const QString& text) override { m_inner.setText(line, text); }
    void begin() override { m_inner.begin(); }
    void print() override
    {
        m_inner.print();
        printedAt = Steady::now();
        ++labels;
    }

    Steady::time_point printedAt;
    int labels = 0;

private:
    knit::RecordingLabelPrinter m_inner;
};

// The terminal on the benchmark store, the clock in the day shift of the
// mill's last production day, a busy machine's board open.
struct Entry {
    std::shared_ptr<knit::ManualClock> clock;
    std::shared_ptr<knit::db::DbConnection> connection;
    knit::RecordingMessageService messages;
    knit::ManualTickSource ticks;
    std::unique_ptr<knit::FrmFac> frm;
    TimedPrinter* printer = nullptr;
    int machineSlot = 0;
    int order = 0;

    bool openBoard(const QString& machine, int section)
    {
        machineSlot = knit::bench::openMachineBoard(*frm, machine, section);
        return machineSlot != 0 && frm->board().SS->maxRows() > 0;
    }

    // One roll ready to save: machine touched, order chosen, count and
    // weight in place. False when the entry panel did not open.
    bool prepareRoll()
    {
        frm->machines().BTN_HO_Click(machineSlot);
        frm->orderSelection().BTNORD_Click(order);
        frm->entry().LBLROLL_COUNT->setCaption(QStringLiteral("1480"));
        frm->entry().LBLWEIGHT->setCaption(QStringLiteral("18.37 kg"));
        messages.clear();
        return !frm->entry().SP4->isHidden();
    }

    // Deletes the roll just stored, so every roll meets the same store (and
    // the order never becomes over-produced). False when none was stored.
    bool removeRoll()
    {
        if (!messages.shown().empty())
            return false;
        knit::RecordAccess db;
        db.SetConnection(connection);
        knit::Statement s(QStringLiteral("DELETE FROM MK_DAYMAKE WHERE ROLL_NUM = '"));
        s.text(frm->labelRecord().ROLL_NUM) << "'";
        return db.Execute(s);
    }
};

Entry& entry()
{
    static Entry* e = [] {
        auto* t = new Entry;
        t->clock = std::make_shared<knit::ManualClock>();
        t->connection = knit::db::openEmbeddedStore(knit::bench::benchDatabasePath(), t->clock);
        const QString date = knit::bench::lastProductionDay(t->connection);
        t->clock->set(QDateTime(QDate::fromString(date, QStringLiteral("yyyy/MM/dd")), QTime(9, 30)));

        auto printer = std::make_unique<TimedPrinter>();
        t->printer = printer.get();
        t->frm = knit::bench::startTerminal(t->connection, t->messages, t->ticks, std::move(printer),
                                            QStringLiteral("192.168.10.163"));

        // The machines of that day's shift, those with the most rolls that
        // day first; the first with an order that is not over-produced.
        for (const knit::bench::SectionMachine& m : knit::bench::dayShiftMachinesBusiestFirst(t->connection, date)) {
            if (!t->openBoard(m.code, m.section))
                continue;
            for (int k = 1; k <= std::min(5, t->frm->board().SS->maxRows()) && t->order == 0; ++k)
                if (t->frm->board().panel(k).BTNORD->backColor() != knit::colors::OverProduced.toQColor())
                    t->order = k;
            if (t->order != 0)
                break;
        }
        if (t->order == 0)
            throw std::runtime_error("The benchmark store has no order to register a roll on.");
        t->messages.clear();
        return t;
    }();
    return *e;
}

// From the touch on BTNSAVE to the label handed to the printer.
void BM_SaveToLabel(benchmark::State& state)
{
    Entry& e = entry();
    for (auto _ : state) {
        if (!e.prepareRoll()) {
            state.SkipWithError("the order did not open");
            break;
        }
        const int before = e.printer->labels;
        const Steady::time_point start = Steady::now();
        e.frm->registration().BTNSAVE_Click();
        if (e.printer->labels != before + 1 || !e.removeRoll()) {
            state.SkipWithError("the roll was not stored and labelled");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(e.printer->printedAt - start).count());
    }
}
BENCHMARK(BM_SaveToLabel)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The whole touch: stored, labelled, label window closed, screen home.
void BM_SaveWholeTouch(benchmark::State& state)
{
    Entry& e = entry();
    for (auto _ : state) {
        if (!e.prepareRoll()) {
            state.SkipWithError("the order did not open");
            break;
        }
        const Steady::time_point start = Steady::now();
        e.frm->registration().BTNSAVE_Click();
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
        if (!e.removeRoll()) {
            state.SkipWithError("the roll was not stored");
            break;
        }
    }
}
BENCHMARK(BM_SaveWholeTouch)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return knit::bench::runWithApplication(argc, argv);
}
