// Speed of the corrections of stored rolls on a store of realistic size (the
// demo mill with three years of production): a correction from the touch on
// BTNMOD to the home screen, a delete from BTNDEL to the home screen, and the
// reprint lookup by roll number. The questions are answered at once by the
// recording message service.
//
// Every roll is set up untimed and put back afterwards (the correction
// alternates between two counts, a deleted roll is inserted again), so each
// iteration meets the same store.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "ListedRolls.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/TickSource.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/widgets/TouchLabel.h"
#include "terminal/entry/EntryPanel.h"
#include "records/LabelReprint.h"
#include "records/RecordCorrection.h"
#include "startup/RecordAccess.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/RecordingMessageService.h"
#include "frmfac/FrmFac.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using Steady = std::chrono::steady_clock;

// The rolls of the busiest machine on the mill's last production day.
// The machine shift with the most rolls on the store's last day: job date,
// shift code, section code and machine code.
const QString BusiestShift = QStringLiteral(
    "SELECT A.JOB_DATE, A.DAY_GUBUN, E.FT_CODE, A.MACH_CODE FROM MK_DAYMAKE A "
    "JOIN MK_MACHINE E ON E.MACH_CODE = A.MACH_CODE WHERE A.JOB_DATE = (SELECT MAX(JOB_DATE) FROM MK_DAYMAKE) "
    "GROUP BY A.JOB_DATE, A.DAY_GUBUN, E.FT_CODE, A.MACH_CODE ORDER BY COUNT(*) DESC LIMIT 1");

struct Records {
    std::shared_ptr<knit::ManualClock> clock;
    std::shared_ptr<knit::db::DbConnection> connection;
    knit::RecordingMessageService messages;
    knit::ManualTickSource ticks;
    std::unique_ptr<knit::FrmFac> frm;
    std::vector<knit::ShiftListRow> rolls;
    QStringList rollNumbers; // of the whole history, for the lookup
};

Records& records()
{
    static Records* r = [] {
        auto* t = new Records;
        t->clock = std::make_shared<knit::ManualClock>(QDateTime(knit::bench::benchToday(), QTime(9, 30)));
        t->connection = knit::db::openEmbeddedStore(knit::bench::benchDatabasePath(), t->clock);
        knit::RecordAccess db;
        db.SetConnection(t->connection);
        t->rolls = knit::demo::listedRolls(db, knit::Statement(BusiestShift));
        if (t->rolls.empty())
            throw std::runtime_error("The benchmark store has no rolls on its last day.");
        // Every 997th roll number of the history: spread over the three years.
        if (db.OpenRecordset(QStringLiteral("SELECT ROLL_NUM FROM MK_DAYMAKE")))
            for (int i = 0; !db.IsEof(); db.MoveNext(), ++i)
                if (i % 997 == 0)
                    t->rollNumbers << db.FieldText(0);
        db.CloseRecordset();

        t->frm = std::make_unique<knit::FrmFac>(t->connection, t->messages, t->ticks);
        t->frm->setQuit([](int) {});
        t->frm->setListedRolls([t](int row) -> const knit::ShiftListRow* {
            return row >= 1 && row <= int(t->rolls.size()) ? &t->rolls[size_t(row - 1)] : nullptr;
        });
        t->frm->resize(1024, 768);
        t->frm->show();
        t->frm->Form_Activate();
        t->ticks.tick();
        QApplication::processEvents();
        t->messages.setDefaultAnswer(knit::MsgAnswer::Yes);
        return t;
    }();
    return *r;
}

// From the touch on BTNMOD to the home screen: question, both statements,
// commit, message, panels.
void BM_CorrectionToHome(benchmark::State& state)
{
    Records& r = records();
    int row = 0;
    int i = 0;
    for (auto _ : state) {
        row = row % int(r.rolls.size()) + 1;
        r.frm->correction().SS1_Click(1, row);
        // Alternate the count, so that every correction changes the roll.
        r.frm->entry().LBLROLL_COUNT->setCaption((i++ % 2) ? QStringLiteral("1480") : QStringLiteral("1500"));
        r.messages.clear();
        const Steady::time_point start = Steady::now();
        r.frm->correction().BTNMOD_Click();
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
        if (r.messages.shown().size() != 2 || r.messages.shown()[1].icon != knit::MsgIcon::Information) {
            state.SkipWithError("the correction was not done");
            break;
        }
    }
}
BENCHMARK(BM_CorrectionToHome)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// From the touch on BTNDEL to the home screen; the roll is put back untimed.
void BM_DeleteToHome(benchmark::State& state)
{
    Records& r = records();
    knit::RecordAccess db;
    db.SetConnection(r.connection);
    int row = 0;
    for (auto _ : state) {
        row = row % int(r.rolls.size()) + 1;
        const QString number = r.rolls[size_t(row - 1)].rollNum;
        knit::Statement copy(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS SAVED_ROLL AS SELECT * FROM MK_DAYMAKE WHERE 0; "
                                            "DELETE FROM SAVED_ROLL; INSERT INTO SAVED_ROLL SELECT * FROM MK_DAYMAKE WHERE ROLL_NUM = '"));
        copy.text(number) << "'";
        if (!db.Execute(copy)) {
            state.SkipWithError(db.lastError().toUtf8().constData());
            break;
        }
        r.frm->correction().SS1_Click(1, row);
        r.messages.clear();
        const Steady::time_point start = Steady::now();
        r.frm->correction().BTNDEL_Click();
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
        const bool deleted = r.messages.shown().size() == 2 && r.messages.shown()[1].icon == knit::MsgIcon::Information;
        if (!deleted || !db.Execute(QStringLiteral("INSERT INTO MK_DAYMAKE SELECT * FROM SAVED_ROLL"))) {
            state.SkipWithError("the roll was not deleted and put back");
            break;
        }
    }
}
BENCHMARK(BM_DeleteToHome)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The barcode panel's lookup of a typed roll number, spread over the history.
void BM_ReprintLookup(benchmark::State& state)
{
    Records& r = records();
    knit::RecordAccess db;
    db.SetConnection(r.connection);
    int i = 0;
    for (auto _ : state) {
        const QString& number = r.rollNumbers[i++ % r.rollNumbers.size()];
        const knit::ReprintLookup found = knit::lookupReprintRoll(db, number);
        if (!found.ok || !found.roll) {
            state.SkipWithError("the roll was not found");
            break;
        }
        benchmark::DoNotOptimize(found.roll->weight);
    }
}
BENCHMARK(BM_ReprintLookup)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return knit::bench::runWithApplication(argc, argv);
}
