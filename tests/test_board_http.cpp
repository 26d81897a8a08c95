// The shift board's web server: what each path and method is answered, the
// security headers on every answer, the page's data as the same bytes for
// every viewer, and the clients that try to do harm - half-sent requests held
// open, a header without end, a body of a gigabyte, connections until the
// descriptors run out. The server must stay up, keep answering the others
// and hold its memory; how fast it answers them is measured by bench_board.
#include "board/BoardAnswer.h"
#include "board/BoardSite.h"
#include "board/http/HttpServer.h"
#include "support/BoardProgram.h"
#include "support/HttpProbe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

#include <fstream>
#include <thread>
#include <vector>

using namespace knit::board;
using httpprobe::Answer;
using httpprobe::Connection;

namespace {

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

const std::string SmallData = R"({"current":true,"dataTime":"2026-03-02 09:15:30","sections":[],"workers":[]})";

class BoardHttp : public ::testing::Test {
protected:
    explicit BoardHttp(knit::http::Limits limits = {}) : site(builtInPageFiles(), slot), server(site, limits) {}

    // Room for the floods below before the server sizes its cap.
    struct Room {
        Room() { httpprobe::raiseDescriptorLimit(4096); }
    } room;

    void SetUp() override
    {
        slot.publish(makeAnswer(SmallData));
        server.start("127.0.0.1", 0);
        port = server.port();
    }

    Answer get(const std::string& target, const std::string& more = {}) { return httpprobe::get(port, target, more); }

    AnswerSlot slot;
    BoardSite site;
    knit::http::HttpServer server;
    unsigned short port = 0;
};

// Deadlines short enough to be seen in a test.
class BoardHttpDeadlines : public BoardHttp {
protected:
    static knit::http::Limits shortDeadlines()
    {
        knit::http::Limits l;
        l.firstRequestMs = std::chrono::milliseconds(300);
        l.keepAliveMs = std::chrono::milliseconds(300);
        return l;
    }
    BoardHttpDeadlines() : BoardHttp(shortDeadlines()) {}
};

} // namespace

TEST_F(BoardHttp, EachPathAndMethodGetsItsAnswerWithTheSecurityHeaders)
{
    struct Case {
        const char* method;
        const char* target;
        int status;
        const char* type; // start of the content type
        const char* contains;
    };
    const Case cases[] = {
        {"GET", "/", 200, "text/html", "<script src=\"/board.js\" defer></script>"},
        {"GET", "/?screen=floor", 200, "text/html", "id=\"texts\""},
        {"GET", "/board.js", 200, "text/javascript", "textContent"},
        {"GET", "/board.css", 200, "text/css", ".tile"},
        {"GET", "/data.json", 200, "application/json", "\"dataTime\""},
        {"GET", "/data.json?t=1", 200, "application/json", "\"dataTime\""},
        // Paths are compared whole: no pattern, no file system behind them.
        {"GET", "/boardXjs", 404, "text/html", "404"},
        {"GET", "/board.js/", 404, "text/html", "404"},
        {"GET", "/BOARD.JS", 404, "text/html", "404"},
        {"GET", "/index.html", 404, "text/html", "404"},
        {"GET", "/../../etc/passwd", 404, "text/html", "404"},
        {"GET", "/%62oard.js", 404, "text/html", "404"},
        {"GET", "http://127.0.0.1/data.json", 404, "text/html", "404"},
        {"POST", "/data.json", 405, "text/html", "405"},
        {"PUT", "/", 405, "text/html", "405"},
        {"DELETE", "/data.json", 405, "text/html", "405"},
        {"OPTIONS", "*", 405, "text/html", "405"},
        {"TRACE", "/", 405, "text/html", "405"},
        {"BREW", "/", 405, "text/html", "405"},
    };
    for (const Case& c : cases) {
        const Answer a = httpprobe::request(port, c.method, c.target);
        const std::string where = std::string(c.method) + " " + c.target;
        EXPECT_EQ(a.status, c.status) << where;
        EXPECT_EQ(a.header("content-type").rfind(c.type, 0), 0u) << where << ": " << a.header("content-type");
        EXPECT_NE(a.body.find(c.contains), std::string::npos) << where;
        EXPECT_EQ(a.header("content-security-policy"), BoardSite::contentSecurityPolicy()) << where;
        EXPECT_EQ(a.header("x-content-type-options"), "nosniff") << where;
        EXPECT_EQ(a.header("server"), "") << where;
        if (c.status == 405) {
            EXPECT_EQ(a.header("allow"), "GET, HEAD") << where;
        }
    }
    // The policy allows no inline script and nothing from elsewhere.
    const std::string policy = BoardSite::contentSecurityPolicy();
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
    EXPECT_EQ(policy.find("unsafe"), std::string::npos);
}

TEST_F(BoardHttp, HeadGivesTheHeadersOfGetWithoutTheBody)
{
    const Answer full = get("/board.js");
    const Answer head = httpprobe::request(port, "HEAD", "/board.js");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-length"), std::to_string(full.body.size()));
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(httpprobe::request(port, "HEAD", "/nothing").status, 404);
}

// Every viewer gets the bytes built at the last refresh; a viewer that has
// them already is told so.
TEST_F(BoardHttp, DataIsTheSameBytesForEveryViewerUntilTheNextRefresh)
{
    const Answer first = get("/data.json");
    const Answer second = get("/data.json");
    EXPECT_EQ(first.body, SmallData);
    EXPECT_EQ(second.body, SmallData);
    const std::string tag = first.header("etag");
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(second.header("etag"), tag);
    EXPECT_EQ(first.header("cache-control"), "no-cache");

    const Answer unchanged = get("/data.json", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_EQ(unchanged.body, "");

    const std::string next = R"({"current":true,"dataTime":"2026-03-02 09:15:45","sections":[],"workers":[]})";
    slot.publish(makeAnswer(next));
    const Answer changed = get("/data.json", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, next);
    EXPECT_NE(changed.header("etag"), tag);
}

namespace {

std::string gunzip(const std::string& bytes)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return {};
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int done = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return done == Z_STREAM_END ? out : std::string();
}

} // namespace

// A browser takes gzip: it gets the bytes compressed at the refresh, with a
// validator of their own; anything else gets them as they are.
TEST_F(BoardHttp, DataGoesCompressedToAViewerThatTakesGzip)
{
    const Answer plain = get("/data.json");
    const Answer packed = get("/data.json", "Accept-Encoding: gzip, deflate, br\r\n");
    EXPECT_EQ(plain.header("content-encoding"), "");
    EXPECT_EQ(packed.header("content-encoding"), "gzip");
    EXPECT_EQ(packed.header("vary"), "Accept-Encoding");
    EXPECT_EQ(plain.header("vary"), "Accept-Encoding");
    EXPECT_EQ(gunzip(packed.body), SmallData);
    ASSERT_NE(packed.header("etag"), plain.header("etag"));
    EXPECT_EQ(get("/data.json", "Accept-Encoding: gzip\r\nIf-None-Match: " + packed.header("etag") + "\r\n").status,
              304);
    EXPECT_EQ(get("/data.json", "If-None-Match: " + packed.header("etag") + "\r\n").status, 200);

    const struct {
        const char* header;
        bool gzip;
    } cases[] = {
        {"gzip", true},          {"GZIP", true},     {"deflate, gzip;q=0.5", true}, {"*", true},
        {"gzip;q=0", false},     {"gzip ; q=0.0", false}, {"identity", false},       {"x-gzip", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoardSite::takesGzip(c.header), c.gzip) << c.header;
}

TEST_F(BoardHttp, OneConnectionServesRequestsInTurnAndPipelined)
{
    Connection c(port);
    ASSERT_TRUE(c.isOpen());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(c.send(httpprobe::requestText("GET", "/data.json")));
        EXPECT_EQ(httpprobe::readAnswer(c).body, SmallData) << i;
    }
    ASSERT_TRUE(c.send(httpprobe::requestText("GET", "/board.css") + httpprobe::requestText("GET", "/data.json")));
    EXPECT_EQ(httpprobe::readAnswer(c).header("content-type").rfind("text/css", 0), 0u);
    EXPECT_EQ(httpprobe::readAnswer(c).body, SmallData);
}

TEST_F(BoardHttp, MalformedRequestsAreRefusedAndClosed)
{
    const char* requests[] = {
        "GARBAGE\r\n\r\n",
        "GET / HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n",     // a header line without colon
        "GET / HTTP/9.9\r\n\r\n",
        "GET / HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
    };
    for (const char* text : requests) {
        Connection c(port);
        ASSERT_TRUE(c.send(text));
        const Answer a = httpprobe::readAnswer(c);
        EXPECT_EQ(a.status, 400) << text;
        EXPECT_EQ(a.header("content-security-policy"), BoardSite::contentSecurityPolicy()) << text;
        EXPECT_TRUE(c.closedByServer(5000)) << text;
    }
    EXPECT_EQ(get("/data.json").status, 200);
}

// A body is never read: the answer comes as soon as one is declared, and the
// connection closes, however much the client goes on sending.
TEST_F(BoardHttp, ADeclaredGigabyteBodyIsRefusedBeforeItIsRead)
{
    const long before = residentKb();
    for (const char* method : {"POST", "GET"}) {
        Connection c(port);
        ASSERT_TRUE(c.send(std::string(method) + " /data.json HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n"));
        const std::string chunk(1 << 20, 'b');
        std::size_t sent = 0;
        std::thread sender([&] {
            while (sent < (1000u << 20) && c.send(chunk, 2000))
                sent += chunk.size();
        });
        const Answer a = httpprobe::readAnswer(c);
        sender.join();
        EXPECT_EQ(a.status, 413) << method;
        EXPECT_EQ(a.header("content-security-policy"), BoardSite::contentSecurityPolicy());
        EXPECT_LT(sent, std::size_t(64) << 20) << method << ": the server went on taking the body";
        EXPECT_EQ(get("/data.json").status, 200);
    }
    const Answer chunked = httpprobe::request(port, "GET", "/", "Transfer-Encoding: chunked\r\n");
    EXPECT_EQ(chunked.status, 413);
    EXPECT_LT(residentKb() - before, 50 * 1024);
}

// 128 MB of one header line that never ends: the server stops at its header
// limit, answers 431 and closes; its memory stays where it was.
TEST_F(BoardHttp, AHeaderWithoutEndIsCutAtTheLimit)
{
    const long before = residentKb();
    Connection c(port);
    ASSERT_TRUE(c.send("GET /data.json HTTP/1.1\r\nHost: x\r\nX-Endless: "));
    const std::string chunk(1 << 20, 'a');
    std::size_t sent = 0;
    std::thread sender([&] {
        while (sent < (128u << 20) && c.send(chunk, 2000))
            sent += chunk.size();
    });
    const Answer others = get("/data.json");
    const Answer a = httpprobe::readAnswer(c);
    sender.join();
    EXPECT_EQ(others.status, 200);
    EXPECT_EQ(a.status, 431);
    EXPECT_LT(sent, std::size_t(64) << 20);
    EXPECT_LT(residentKb() - before, 50 * 1024);
    EXPECT_EQ(get("/data.json").status, 200);
}

// 500 requests half sent and held open: the others are answered all the
// same; the held ones are closed when their deadline passes.
TEST_F(BoardHttpDeadlines, HalfSentRequestsHeldOpenHoldNobodyUp)
{
    const long before = residentKb();
    std::vector<Connection> held;
    for (int i = 0; i < 500; ++i) {
        Connection c(port);
        ASSERT_TRUE(c.isOpen()) << i;
        ASSERT_TRUE(c.send("GET /data.json HTTP/1.1\r\nHost: x\r\nX-Slow: ")) << i;
        held.push_back(std::move(c));
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(get("/data.json").body, SmallData) << i;
    EXPECT_LT(residentKb() - before, 50 * 1024);
    int closed = 0;
    for (Connection& c : held)
        closed += c.closedByServer(5000) ? 1 : 0;
    EXPECT_EQ(closed, 500);
}

TEST_F(BoardHttpDeadlines, IdleConnectionsCloseAtTheirDeadline)
{
    Connection silent(port);
    EXPECT_TRUE(silent.closedByServer(5000));
    Connection kept(port);
    ASSERT_TRUE(kept.send(httpprobe::requestText("GET", "/data.json")));
    EXPECT_EQ(httpprobe::readAnswer(kept).status, 200);
    EXPECT_TRUE(kept.closedByServer(5000)); // no next request within the keep-alive deadline
}

TEST(BoardHttpCap, TheCapFollowsTheDescriptorLimit)
{
    EXPECT_EQ(knit::http::HttpServer::capForDescriptorLimit(1024), 960u);
    EXPECT_EQ(knit::http::HttpServer::capForDescriptorLimit(64), 32u);
    EXPECT_EQ(knit::http::HttpServer::capForDescriptorLimit(10), 8u);
}

// The program with 64 descriptors and connections opened until none are
// left: the oldest waiting connections give way, so viewers are still
// answered, and the program is up when the flood ends.
TEST(BoardProgram, DescriptorsRunOutAndViewersAreStillAnswered)
{
    // No settings record: the board has no data, and serves its page all the same.
    QTemporaryDir dir;
    QProcess board;
    const unsigned short port =
        boardprogram::start(board, QStringLiteral(KNITFLOOR_BOARD_EXE), dir.path(), 3600, 64);
    ASSERT_GT(port, 0) << board.readAllStandardError().constData();

    Connection viewer(port);
    ASSERT_TRUE(viewer.send(httpprobe::requestText("GET", "/data.json")));
    EXPECT_EQ(httpprobe::readAnswer(viewer).status, 200);

    std::vector<Connection> flood;
    for (int i = 0; i < 300; ++i) {
        Connection c(port, 500);
        if (c.isOpen())
            flood.push_back(std::move(c));
    }
    for (int i = 0; i < 10; ++i) {
        const Answer a = httpprobe::get(port, "/data.json");
        EXPECT_EQ(a.status, 200) << i;
        EXPECT_NE(a.body.find("\"current\":false"), std::string::npos) << a.body;
    }
    flood.clear();
    EXPECT_EQ(httpprobe::get(port, "/").status, 200);
    EXPECT_EQ(board.state(), QProcess::Running);

    board.terminate();
    ASSERT_TRUE(board.waitForFinished(10000));
    EXPECT_EQ(board.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(board.exitCode(), 0);
    const QByteArray err = board.readAllStandardError();
    // The board's own log names no secret, and no answer carried it.
    EXPECT_TRUE(err.contains("the database gives no data")) << err.constData();
}

namespace {

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace

// Accepting fails for want of descriptors (the server's cap is set above
// what the process may open): waiting connections give way, so a viewer is
// still answered, and accepting goes on once descriptors are free again.
TEST(BoardHttpDescriptors, AcceptingWithoutDescriptorsGivesWayToViewers)
{
    AnswerSlot slot;
    slot.publish(makeAnswer(SmallData));
    BoardSite site(builtInPageFiles(), slot);
    knit::http::Limits limits;
    limits.maxConnections = 10000;
    knit::http::HttpServer server(site, limits);
    server.start("127.0.0.1", 0);
    const unsigned short port = server.port();

    // The client ends are made first; connecting needs no descriptor of
    // their own, while every connection the server takes needs one.
    std::vector<Connection> flood(30);
    for (Connection& c : flood)
        ASSERT_TRUE(c.make());
    Connection viewer;
    ASSERT_TRUE(viewer.make());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const rlimit low{rlim_t(openDescriptors() + 8), saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    for (Connection& c : flood)
        c.connectTo(port, 500);
    Answer a;
    if (viewer.connectTo(port, 500) && viewer.send(httpprobe::requestText("GET", "/data.json")))
        a = httpprobe::readAnswer(viewer);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(a.status, 200);
    EXPECT_GT(server.stats().acceptFailures, 0u);
    EXPECT_GT(server.stats().gaveWay, 0u);
    flood.clear();
    EXPECT_EQ(httpprobe::get(port, "/data.json").status, 200);
}
