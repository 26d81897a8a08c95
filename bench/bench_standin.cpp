// The floor's touches over a slow link to SQL Server: the SQL Server stand-in
// serves a copy of the three-year demo store with every answer held 20 ms
// (a round trip of a mill's long or busy network), the terminal reaches it
// through ConnectionHost, OdbcConnection and the FreeTDS driver, and each
// touch is timed until the window is painted: a machine, an order, the save
// (to the home screen after the label), the order closing, the query
// window's search, the shift list and a correction of a listed roll. The
// counter round_trips is the number of requests the terminal sent per touch.
// Goal: every touch under 100 ms, a save under 150 ms.
//
// Each touch is timed in both forms of transaction control (the argument):
// 0 batch text, as on FreeTDS; 1 the driver's calls (manual-commit mode and
// SQLEndTran), as on Microsoft's drivers, here played by FreeTDS, which
// sends a request of its own for the switch into manual-commit mode and one
// for the switch back that Microsoft documents its drivers to fold into the
// next statement: its counts are an upper bound of what a Microsoft driver
// sends.
//
// Changes are put back untimed (a saved roll deleted, a closed order opened
// again, a corrected count set back), straight in the copy, so every
// iteration meets the same store. The counter done says how many of the
// changes the terminal reported done (1: all).
//
// The order matters: the shift list's statement sets NOCOUNT for the
// session, as the mill's server keeps it, so the closing is measured before
// the first list.
#include "BenchApplication.h"
#include "BenchDatabase.h"
#include "BenchTerminal.h"
#include "platform/Clock.h"
#include "platform/LabelPrinter.h"
#include "platform/MessageService.h"
#include "platform/TickSource.h"
#include "platform/VbColor.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "production/OrderClosing.h"
#include "production/OrderSelection.h"
#include "frmfac/RollEntryWiring.h"
#include "production/RollRegistration.h"
#include "terminal/entry/EntryPanel.h"
#include "query/Fzmq0107.h"
#include "query/ProgressGrid.h"
#include "records/LabelWindow.h"
#include "records/RecordCorrection.h"
#include "records/list/ShiftListPanel.h"
#include "startup/ConnectionHost.h"
#include "startup/RecordAccess.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/RecordingLabelPrinter.h"
#include "support/RecordingMessageService.h"
#include "support/standin/SqlServerStandIn.h"
#include "frmfac/FrmFac.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/machines/MachineSelection.h"
#include "terminal/shell/ShellView.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using Steady = std::chrono::steady_clock;

// The round trip of the slow link; KNIT_BENCH_ROUND_TRIP_MS sets another
// (0: what the touches cost without the link's delay).
int roundTripMs()
{
    bool given = false;
    const int ms = qEnvironmentVariableIntValue("KNIT_BENCH_ROUND_TRIP_MS", &given);
    return given ? ms : 20;
}

class NoFinder final : public knit::CodeFinderService {
public:
    bool run(const knit::CodeFinderRequest&, knit::TextBox&, knit::TextBox*) override { return false; }
};

void touch(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The terminal's connection, recording what each touch asks of the server
// (queries, changes, begin, commit, rollback) so that KNIT_BENCH_TRACE=1
// prints one touch's requests: the place to look for statements that could
// share a batch.
class TracingConnection final : public knit::db::DbConnection {
public:
    explicit TracingConnection(std::shared_ptr<knit::db::DbConnection> inner) : m_inner(std::move(inner)) {}

    bool query(const QString& sql, knit::db::ResultSet& out, QString* error) override
    {
        trace << QStringLiteral("query   ") + sql.simplified();
        return m_inner->query(sql, out, error);
    }
    bool execute(const QString& sql, QString* error) override
    {
        trace << QStringLiteral("execute ") + sql.simplified();
        return m_inner->execute(sql, error);
    }
    bool queryWithin(int seconds, const QString& sql, knit::db::ResultSet& out, QString* error) override
    {
        trace << QStringLiteral("query   ") + sql.simplified();
        return m_inner->queryWithin(seconds, sql, out, error);
    }
    bool runTogether(const std::vector<knit::db::Step>& steps, std::vector<knit::db::StepResult>& out,
                     QString* error) override
    {
        trace << QStringLiteral("together") + together(steps);
        return m_inner->runTogether(steps, out, error);
    }
    bool commitWith(const std::vector<knit::db::Step>& steps, std::vector<knit::db::StepResult>& out,
                    QString* error) override
    {
        trace << QStringLiteral("together") + together(steps) << QStringLiteral("  and   commit");
        return m_inner->commitWith(steps, out, error);
    }
    qint64 changedRows() const override { return m_inner->changedRows(); }
    bool begin(QString* error) override
    {
        trace << QStringLiteral("begin");
        return m_inner->begin(error);
    }
    bool commit(QString* error) override
    {
        trace << QStringLiteral("commit");
        return m_inner->commit(error);
    }
    bool rollback(QString* error) override
    {
        trace << QStringLiteral("rollback");
        return m_inner->rollback(error);
    }
    bool lastFailureWasDeadlock() const override { return m_inner->lastFailureWasDeadlock(); }
    bool lastFailureWasDuplicateKey() const override { return m_inner->lastFailureWasDuplicateKey(); }
    QString description() const override { return m_inner->description(); }

    QStringList trace;

private:
    static QString together(const std::vector<knit::db::Step>& steps)
    {
        QString text;
        for (const knit::db::Step& step : steps)
            text += (step.kind == knit::db::Step::Kind::Read ? QStringLiteral("\n    read    ")
                                                              : QStringLiteral("\n    change  "))
                + step.sql.simplified();
        return text;
    }

    std::shared_ptr<knit::db::DbConnection> m_inner;
};

// The terminal over FreeTDS on a copy of the benchmark store, the clock in
// the day shift of the mill's last production day, on a busy machine with
// at least two orders that are not over-produced.
struct SlowLink {
    QTemporaryDir dir;
    QString store;
    std::shared_ptr<knit::ManualClock> clock;
    std::shared_ptr<knit::db::DbConnection> local; // straight to the copy, for set-up and putting back
    knit::standin::SqlServerStandIn server;
    std::unique_ptr<knit::ConnectionHost> host;
    std::shared_ptr<TracingConnection> connection; // the host's, traced
    knit::RecordingMessageService messages;
    knit::ManualTickSource ticks;
    std::unique_ptr<knit::FrmFac> frm;
    knit::RecordingLabelPrinter* printer = nullptr;
    NoFinder finder;
    std::unique_ptr<knit::Fzmq0107> query;
    QString machine;
    int section = 0;
    int machineSlot = 0;
    int order = 0;

    // The machine's board, untimed.
    void board() { frm->machines().BTN_HO_Click(machineSlot); }

    bool putBack(const QString& sql)
    {
        QString error;
        return local->execute(sql, &error);
    }
};

// Made by the first benchmark of each form, closed by main() before the
// application ends (their copies of the store go with them).
std::unique_ptr<SlowLink> slowLinks[2];

knit::db::TransactionControl formOf(int argument)
{
    return argument == 1 ? knit::db::TransactionControl::DriverCalls : knit::db::TransactionControl::BatchText;
}

SlowLink& link(int form)
{
    std::unique_ptr<SlowLink>& slowLink = slowLinks[form == 1 ? 1 : 0];
    if (!slowLink) {
        slowLink = std::make_unique<SlowLink>();
        SlowLink* t = slowLink.get();
        t->store = t->dir.filePath(QStringLiteral("standin.db"));
        if (!QFile::copy(knit::bench::benchDatabasePath(), t->store))
            throw std::runtime_error("The benchmark store could not be copied.");
        t->clock = std::make_shared<knit::ManualClock>();
        t->local = knit::db::openEmbeddedStore(t->store, t->clock);
        const QString date = knit::bench::lastProductionDay(t->local);
        t->clock->set(QDateTime(QDate::fromString(date, QStringLiteral("yyyy/MM/dd")), QTime(9, 30)));

        t->server.start(t->store, t->clock);
        t->host = std::make_unique<knit::ConnectionHost>();
        t->host->setServer(t->server.server());
        t->host->setDatabase(QStringLiteral("KNIT"));
        t->host->setUserID(QStringLiteral("floor"));
        t->host->setPassword(QStringLiteral("floor"));
        knit::db::OdbcOptions options;
        options.transactions = formOf(form);
        t->host->setOdbcOptions(options);
        t->host->OpenConnection();
        t->connection = std::make_shared<TracingConnection>(t->host->Connection());

        auto printer = std::make_unique<knit::RecordingLabelPrinter>();
        t->printer = printer.get();
        t->frm = knit::bench::startTerminal(t->connection, t->messages, t->ticks, std::move(printer),
                                            QStringLiteral("192.168.10.63"));
        t->messages.setDefaultAnswer(knit::MsgAnswer::Yes);

        // The busiest machine of that day's shift with two orders, the
        // first not over-produced.
        for (const knit::bench::SectionMachine& m : knit::bench::dayShiftMachinesBusiestFirst(t->local, date)) {
            t->machineSlot = knit::bench::openMachineBoard(*t->frm, m.code, m.section);
            if (t->machineSlot == 0 || t->frm->board().SS->maxRows() < 2)
                continue;
            if (t->frm->board().panel(1).BTNORD->backColor() != knit::colors::OverProduced.toQColor()) {
                t->machine = m.code;
                t->section = m.section;
                t->order = 1;
                break;
            }
        }
        if (t->order == 0)
            throw std::runtime_error("The benchmark store has no machine with two orders to work on.");
        t->query = std::make_unique<knit::Fzmq0107>(t->connection, t->messages, t->finder, t->clock);
        t->server.setRoundTripDelay(roundTripMs());
        t->messages.clear();
    }
    return *slowLink;
}

// Which part of a touch is timed. A touch that asks a question first is two
// touches on the floor: the button until the question is up, and the answer
// until the window is painted.
enum class Segment { Whole, ToQuestion, FromAnswer };

// Times one touch until the window is painted, with the round trips it
// took (touchName names it in the trace); `before` runs untimed ahead of it, `after` untimed behind it and
// says whether the touch did its work. The clock ticks once, untimed, just
// before the touch, as the terminal's timer does twice a second on the floor.
void measureTouch(benchmark::State& state, const char* touchName, const std::function<void()>& before,
                  const std::function<void()>& theTouch, QWidget* painted, const std::function<bool()>& after,
                  Segment segment = Segment::Whole)
{
    SlowLink& s = link(int(state.range(0)));
    qint64 roundTrips = 0;
    int done = 0;
    int iterations = 0;
    // The moment the first Yes/No box is up (and answered at once), and the
    // round trips and requests until then.
    std::optional<Steady::time_point> asked;
    qint64 roundTripsToQuestion = 0;
    qsizetype requestsToQuestion = 0;
    s.messages.setOnShow([&](const knit::Message& m) {
        if (m.buttons != knit::MsgButtons::YesNo || asked)
            return;
        painted->repaint();
        asked = Steady::now();
        roundTripsToQuestion = s.server.totalRoundTrips();
        requestsToQuestion = s.connection->trace.size();
    });
    for (auto _ : state) {
        before();
        s.ticks.tick();
        s.messages.clear();
        s.server.resetRoundTrips();
        s.connection->trace.clear();
        asked.reset();
        const Steady::time_point start = Steady::now();
        theTouch();
        painted->repaint();
        const Steady::time_point end = Steady::now();
        qint64 trips = s.server.totalRoundTrips();
        QStringList requests = s.connection->trace;
        Steady::time_point from = start;
        Steady::time_point to = end;
        if (segment != Segment::Whole) {
            if (!asked)
                throw std::runtime_error("The touch asked no question.");
            if (segment == Segment::ToQuestion) {
                to = *asked;
                trips = roundTripsToQuestion;
                requests = requests.mid(0, requestsToQuestion);
            } else {
                from = *asked;
                trips -= roundTripsToQuestion;
                requests = requests.mid(requestsToQuestion);
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(to - from).count());
        roundTrips += trips;
        if (iterations == 0 && qEnvironmentVariableIntValue("KNIT_BENCH_TRACE") == 1)
            std::fprintf(stderr, "%s, %s: %lld round trips\n  %s\n", touchName,
                         state.range(0) == 1 ? "the driver's calls" : "batch text", static_cast<long long>(trips),
                         qPrintable(requests.join(QStringLiteral("\n  "))));
        done += after() ? 1 : 0;
        ++iterations;
    }
    s.messages.setOnShow({});
    state.counters["round_trips"] = iterations ? double(roundTrips) / iterations : 0.0;
    state.counters["done"] = iterations ? double(done) / iterations : 0.0;
}

// The machine's button: its board with the orders' figures.
void BM_MachineTouch(benchmark::State& state)
{
    SlowLink& s = link(int(state.range(0)));
    measureTouch(
        state, "machine", [&] { s.frm->machines().BTN_S_Click(s.section); },
        [&] { touch(s.frm->machines().machineButton(s.machineSlot)); }, s.frm.get(),
        [&] { return !s.frm->shell().SP3->isHidden() && s.messages.shown().empty(); });
}

// An order's button on the board: the entry panel with the roll's number.
void BM_OrderTouch(benchmark::State& state)
{
    SlowLink& s = link(int(state.range(0)));
    measureTouch(
        state, "order", [&] { s.board(); }, [&] { touch(s.frm->board().panel(s.order).BTNORD); }, s.frm.get(),
        [&] { return !s.frm->shell().SP4->isHidden() && s.messages.shown().empty(); });
}

// BTNSAVE with count and weight in place: stored, labelled, home.
void BM_SaveTouch(benchmark::State& state)
{
    SlowLink& s = link(int(state.range(0)));
    int labels = 0;
    measureTouch(
        state, "save",
        [&] {
            s.board();
            s.frm->orderSelection().BTNORD_Click(s.order);
            s.frm->entry().LBLROLL_COUNT->setCaption(QStringLiteral("1480"));
            s.frm->entry().LBLWEIGHT->setCaption(QStringLiteral("18.37 kg"));
            labels = int(s.printer->printed().size());
        },
        [&] { touch(s.frm->registration().BTNSAVE); }, s.frm.get(),
        [&] {
            const bool stored = int(s.printer->printed().size()) == labels + 1 && s.messages.shown().empty();
            return stored
                && s.putBack(QStringLiteral("DELETE FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'").arg(s.frm->labelRecord().ROLL_NUM));
        });
}

// BTNEND of the first order (the board holds two): the question; answered
// Yes: hidden, the board read again.
void orderClosing(benchmark::State& state, const char* touchName, Segment segment)
{
    SlowLink& s = link(int(state.range(0)));
    QString serial;
    measureTouch(
        state, touchName,
        [&] {
            s.board();
            serial = s.frm->board().orders().at(1).orderSerial();
        },
        [&] { touch(s.frm->board().panel(1).BTNEND); }, s.frm.get(),
        [&] {
            const bool closed = s.messages.shown().size() == 1;
            return s.putBack(QStringLiteral("UPDATE MK_ROLL_ORDER SET HIDE_YN = 'N' WHERE MACH_CODE = '%1' AND SERL = %2")
                                 .arg(s.machine, serial))
                && closed;
        },
        segment);
}

void BM_OrderClosingTouch(benchmark::State& state)
{
    orderClosing(state, "order closing, to the question", Segment::ToQuestion);
}

void BM_OrderClosingAnswer(benchmark::State& state)
{
    orderClosing(state, "order closing, the answer", Segment::FromAnswer);
}

// The query window's search on the working date: the grid filled.
void BM_QuerySearchTouch(benchmark::State& state)
{
    SlowLink& s = link(int(state.range(0)));
    QWidget* search = s.query->findChild<QWidget*>(QStringLiteral("BTNQUERY"));
    measureTouch(
        state, "query search", [] {}, [&] { touch(search); }, s.query.get(),
        [&] { return s.messages.shown().empty() && s.query->grid().rows().rowCount() > 1; });
    state.counters["rows"] = s.query->grid().rows().rowCount();
}

// BTNSNOW on the machine's board: this shift's rolls listed.
void BM_ShiftListTouch(benchmark::State& state)
{
    SlowLink& s = link(int(state.range(0)));
    measureTouch(
        state, "shift list", [&] { s.board(); }, [&] { touch(s.frm->board().BTNSNOW); }, s.frm.get(),
        [&] { return !s.frm->shell().SP6->isHidden() && s.messages.shown().empty(); });
    state.counters["rolls"] = s.frm->shiftList().rows().size();
}

// BTNMOD on the first listed roll with a new count, answered Yes: stored,
// home. The count is set back straight in the store.
void correction(benchmark::State& state, const char* touchName, Segment segment)
{
    SlowLink& s = link(int(state.range(0)));
    QString roll, count;
    measureTouch(
        state, touchName,
        [&] {
            s.board();
            touch(s.frm->board().BTNSNOW);
            roll = s.frm->shiftList().rows().row(1).rollNum;
            s.frm->correction().SS1_Click(1, 1);
            count = s.frm->entry().LBLROLL_COUNT->caption();
            s.frm->entry().LBLROLL_COUNT->setCaption(count == QLatin1String("1481") ? QStringLiteral("1482")
                                                                                     : QStringLiteral("1481"));
        },
        [&] { touch(s.frm->correction().BTNMOD); }, s.frm.get(),
        [&] {
            const bool corrected = s.messages.shown().size() == 2 && s.messages.shown()[1].icon == knit::MsgIcon::Information;
            return s.putBack(QStringLiteral("UPDATE MK_DAYMAKE SET THIS_COUNT = %1 WHERE ROLL_NUM = '%2'").arg(count, roll))
                && corrected;
        },
        segment);
}

void BM_CorrectionTouch(benchmark::State& state)
{
    correction(state, "correction, to the question", Segment::ToQuestion);
}

void BM_CorrectionAnswer(benchmark::State& state)
{
    correction(state, "correction, the answer", Segment::FromAnswer);
}

// A fixed number of touches: at 20 ms a round trip, each one takes long.
#define SLOW_LINK_TOUCH(name)                                                                                          \
    BENCHMARK(name)->ArgName("driver_calls")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)          \
        ->Iterations(15)->Repetitions(3)->ReportAggregatesOnly(true)
SLOW_LINK_TOUCH(BM_MachineTouch);
SLOW_LINK_TOUCH(BM_OrderTouch);
SLOW_LINK_TOUCH(BM_SaveTouch);
SLOW_LINK_TOUCH(BM_OrderClosingTouch);
SLOW_LINK_TOUCH(BM_OrderClosingAnswer);
SLOW_LINK_TOUCH(BM_QuerySearchTouch);
SLOW_LINK_TOUCH(BM_ShiftListTouch);
SLOW_LINK_TOUCH(BM_CorrectionTouch);
SLOW_LINK_TOUCH(BM_CorrectionAnswer);

} // namespace

int main(int argc, char** argv)
{
    return knit::bench::runWithApplication(argc, argv, [] {
        for (std::unique_ptr<SlowLink>& slowLink : slowLinks)
            slowLink.reset();
    });
}
