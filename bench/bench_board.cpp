// Speed of the shift board, on the demo mill with three years of history
// (about 100 machines, BenchDatabase.h), the server's clock at 10:30 of the
// day shift:
//  - BoardAnswer: one refresh: the server time, the machines' and the two
//    shifts' statements, the figures and the page's JSON (goal: 20 ms);
//  - BoardJson: the JSON alone, from figures already computed;
//  - PollingViewers: 200 viewers on loopback polling /data.json all at the
//    same moment, every second for 10 s, while the board reads the database
//    every second: latency of their answers (goal: 99 % within 50 ms) and the
//    database reads per interval (goal: at most one);
//  - HostileClients/...: the same viewers (4 rounds of 200) while 500
//    half-sent requests are held open, while one client sends a 128 MB header
//    without end, while one sends a body of a declared 1 GB, and while the
//    program (a process of its own with 64 descriptors) is flooded with 300
//    connections: their latency, the server's CPU during the attack and the
//    growth of its memory (goals: 50 ms, no busy CPU, at most 50 MB).
#include "BenchDatabase.h"
#include "BoardLoad.h"
#include "board/BoardFigures.h"
#include "board/BoardJson.h"
#include "board/BoardReader.h"
#include "board/BoardService.h"
#include "board/BoardStatements.h"
#include "platform/db/EmbeddedStore.h"
#include "startup/SettingsWriter.h"
#include "support/BoardProgram.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace {

using knit::bench::benchToday;
using knit::bench::Latencies;
using namespace knit::board;

std::shared_ptr<knit::ManualClock> benchClock()
{
    return std::make_shared<knit::ManualClock>(QDateTime(benchToday(), QTime(10, 30)));
}

long statusKb(int pid, const char* field)
{
    std::ifstream status("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return 0;
}

// The machine's load average over the last minute: how much else it had to do.
double loadAverage()
{
    std::ifstream load("/proc/loadavg");
    double value = 0;
    load >> value;
    return value;
}

// CPU seconds the process has used (user and system).
double cpuSeconds(int pid)
{
    std::ifstream stat("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/stat");
    const std::string s((std::istreambuf_iterator<char>(stat)), {});
    std::size_t at = s.rfind(')') + 2;
    for (int field = 3; field < 14; ++field)
        at = s.find(' ', at) + 1;
    const double user = std::atof(s.c_str() + at);
    const double system = std::atof(s.c_str() + s.find(' ', at) + 1);
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

// CPU seconds of the process's thread with this name ("board http": the
// server's answering thread), 0 when there is none.
double threadCpuSeconds(const std::string& name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm(tasks.filePath(tid + QStringLiteral("/comm")).toStdString());
        std::string line;
        std::getline(comm, line);
        if (line != name)
            continue;
        std::ifstream stat(tasks.filePath(tid + QStringLiteral("/stat")).toStdString());
        const std::string s((std::istreambuf_iterator<char>(stat)), {});
        std::size_t at = s.rfind(')') + 2;
        for (int field = 3; field < 14; ++field)
            at = s.find(' ', at) + 1;
        return (std::atof(s.c_str() + at) + std::atof(s.c_str() + s.find(' ', at) + 1)) / double(sysconf(_SC_CLK_TCK));
    }
    return 0;
}

// Share of one core the process used over the next `seconds`.
double cpuShare(int pid, double seconds)
{
    const double before = cpuSeconds(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return (cpuSeconds(pid) - before) / seconds;
}

void report(benchmark::State& state, const Latencies& l)
{
    state.counters["answers"] = double(l.ms.size());
    state.counters["failed"] = l.failures;
    state.counters["p50_ms"] = l.quantile(0.50);
    state.counters["p99_ms"] = l.quantile(0.99);
    state.counters["max_ms"] = l.max();
}

BoardSettings serviceSettings(int refreshSeconds)
{
    BoardSettings s;
    s.listen.port = 0;
    s.refreshSeconds = refreshSeconds;
    return s;
}

// The board on the three-year store, reading it every refreshSeconds.
std::unique_ptr<BoardService> benchBoard(int refreshSeconds)
{
    const QString path = knit::bench::benchDatabasePath();
    auto clock = benchClock();
    auto board = std::make_unique<BoardService>(
        [path, clock] { return knit::db::openEmbeddedStore(path, clock); }, serviceSettings(refreshSeconds), nullptr);
    board->start();
    board->refreshNow();
    return board;
}

void BoardAnswer(benchmark::State& state)
{
    auto connection = knit::db::openEmbeddedStore(knit::bench::benchDatabasePath(), benchClock());
    std::size_t bytes = 0;
    int machines = 0;
    for (auto _ : state) {
        const BoardFigures f = computeBoard(readBoardInput(connection), 60);
        const QByteArray json = boardJson(&f, true, {});
        bytes = std::size_t(json.size());
        machines = 0;
        for (const SectionFigures& s : f.sections)
            machines += int(s.machines.size());
        benchmark::DoNotOptimize(json.data());
    }
    state.counters["machines"] = machines;
    state.counters["json_bytes"] = double(bytes);
}
BENCHMARK(BoardAnswer)->Unit(benchmark::kMillisecond);

// The answer's two statements alone: 0 the machines with their last roll and
// order, 1 the rolls of this shift and the one before.
void BoardStatement(benchmark::State& state)
{
    auto connection = knit::db::openEmbeddedStore(knit::bench::benchDatabasePath(), benchClock());
    const knit::Shift shift = knit::shiftAt(QDateTime(benchToday(), QTime(10, 30)));
    const knit::Statement statement =
        state.range(0) == 0 ? boardMachinesStatement() : boardRollsStatement(shift, knit::previousShift(shift));
    knit::bench::measureRows(state, connection, statement);
}
BENCHMARK(BoardStatement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BoardJson(benchmark::State& state)
{
    auto connection = knit::db::openEmbeddedStore(knit::bench::benchDatabasePath(), benchClock());
    const BoardFigures f = computeBoard(readBoardInput(connection), 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(boardJson(&f, true, {}).data());
}
BENCHMARK(BoardJson)->Unit(benchmark::kMillisecond);

void PollingViewers(benchmark::State& state)
{
    auto board = benchBoard(1);
    for (auto _ : state) {
        const qint64 readsBefore = board->databaseReads();
        const double serverCpu = threadCpuSeconds("board http");
        const auto start = std::chrono::steady_clock::now();
        const Latencies l = knit::bench::pollingViewers(board->port(), 200, std::chrono::seconds(1), 10);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        report(state, l);
        // What one answer costs the answering thread, whatever else the machine does.
        state.counters["server_cpu_us_per_answer"] =
            l.ms.empty() ? 0 : 1e6 * (threadCpuSeconds("board http") - serverCpu) / double(l.ms.size());
        state.counters["load_average"] = loadAverage();
        state.counters["db_reads"] = double(board->databaseReads() - readsBefore);
        state.counters["reads_per_interval"] = double(board->databaseReads() - readsBefore) / seconds;
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(PollingViewers)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Four rounds of 200 viewers polling at once, half a second apart.
Latencies others(unsigned short port)
{
    return knit::bench::pollingViewers(port, 200, std::chrono::milliseconds(500), 4);
}

void HalfSentRequests(benchmark::State& state)
{
    auto board = benchBoard(1);
    for (auto _ : state) {
        const long rss = statusKb(0, "VmRSS");
        std::vector<httpprobe::Connection> held(500);
        for (auto& c : held)
            if (c.open(board->port()))
                c.send("GET /data.json HTTP/1.1\r\nHost: x\r\nX-Slow: ");
        const double cpu = cpuShare(0, 2.0); // the board's refreshes included
        state.counters["held_open"] = double(board->server().stats().open);
        report(state, others(board->port()));
        state.counters["cpu_share"] = cpu;
        state.counters["rss_growth_mb"] = double(statusKb(0, "VmRSS") - rss) / 1024;
    }
}
BENCHMARK(HalfSentRequests)->Iterations(1)->Unit(benchmark::kSecond);

// One client sends `total` bytes after `start`, as fast as the server takes them.
void flood(benchmark::State& state, const std::string& start, std::size_t total)
{
    auto board = benchBoard(1);
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts from here
        const long rss = statusKb(0, "VmRSS");
        httpprobe::Connection c(board->port());
        c.send(start);
        std::size_t sent = 0;
        std::thread sender([&] {
            const std::string chunk(1 << 20, 'x');
            while (sent < total && c.send(chunk, 2000))
                sent += chunk.size();
        });
        const Latencies l = others(board->port());
        const httpprobe::Answer a = httpprobe::readAnswer(c, 2000);
        sender.join();
        report(state, l);
        state.counters["status"] = a.status;
        state.counters["taken_mb"] = double(sent >> 20);
        state.counters["peak_rss_growth_mb"] = double(statusKb(0, "VmHWM") - rss) / 1024;
    }
}

void EndlessHeader(benchmark::State& state)
{
    flood(state, "GET /data.json HTTP/1.1\r\nHost: x\r\nX-Endless: ", std::size_t(128) << 20);
}
BENCHMARK(EndlessHeader)->Iterations(1)->Unit(benchmark::kSecond);

void GigabyteBody(benchmark::State& state)
{
    flood(state, "POST /data.json HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n", std::size_t(1000) << 20);
}
BENCHMARK(GigabyteBody)->Iterations(1)->Unit(benchmark::kSecond);

// The program itself, with 64 descriptors, on a copy of the settings that
// names the three-year store.
void DescriptorsRunOut(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile::link(knit::bench::benchDatabasePath(), dir.filePath(QStringLiteral("mill.db")));
    knit::SettingsRecord record;
    record.server = QStringLiteral("(embedded)");
    record.userId = QStringLiteral("board");
    record.database = QStringLiteral("mill.db");
    QString error;
    if (!knit::writeSettingsFile(dir.filePath(QStringLiteral("ZELCONF_VIET.DAT")), record, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QProcess program;
    const unsigned short port = boardprogram::start(program, QStringLiteral(KNITFLOOR_BOARD_EXE), dir.path(), 1, 64);
    if (!port) {
        state.SkipWithError("the program did not start");
        return;
    }
    const int pid = int(program.processId());
    std::this_thread::sleep_for(std::chrono::seconds(2)); // its first reads
    for (auto _ : state) {
        const long rss = statusKb(pid, "VmRSS");
        std::vector<httpprobe::Connection> flood;
        for (int i = 0; i < 300; ++i) {
            httpprobe::Connection c;
            if (c.open(port, 500))
                flood.push_back(std::move(c));
        }
        const double cpu = cpuShare(pid, 2.0);
        const Latencies l = knit::bench::newViewers(port, 200);
        report(state, l);
        state.counters["cpu_share"] = cpu;
        state.counters["rss_growth_mb"] = double(statusKb(pid, "VmRSS") - rss) / 1024;
        state.counters["running"] = program.state() == QProcess::Running;
    }
    program.terminate();
    program.waitForFinished(10000);
}
BENCHMARK(DescriptorsRunOut)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // 500 held requests and 200 viewers take 1400 descriptors in this process.
    httpprobe::raiseDescriptorLimit(4096);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
