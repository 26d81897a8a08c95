// The shift board's page in a real browser: Debian's Chromium without a
// screen loads it from the running board (the server and database thread of
// the program, on a fixture mill) and the test reads the rendered page: the
// tiles and their figures, a roll saved by the terminal appearing after a
// refresh, the worker named like a script shown as text, the "no data since"
// state, the big screen turning through the sections, the second line in
// Vietnamese.
#include "board/BoardAnswer.h"
#include "board/BoardRefresher.h"
#include "board/BoardService.h"
#include "board/BoardSite.h"
#include "board/http/HttpServer.h"
#include "platform/OperatorLanguage.h"
#include "support/BoardMill.h"
#include "support/FailingConnection.h"
#include "support/FixtureStore.h"
#include "support/HeadlessChromium.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>

using namespace knit::board;

namespace {

// The part of the page that belongs to one machine's tile.
QString tile(const QString& dom, const char* machineCode)
{
    const QString start = QStringLiteral("data-machine=\"%1\"").arg(QLatin1String(machineCode));
    const qsizetype from = dom.indexOf(start);
    if (from < 0)
        return {};
    qsizetype to = dom.indexOf(QStringLiteral("data-machine=\""), from + start.size());
    if (to < 0)
        to = dom.indexOf(QStringLiteral("</main>"), from);
    return dom.mid(from, to - from);
}

// The class list of a machine's tile ("tile red").
QString tileClass(const QString& dom, const char* machineCode)
{
    const QRegularExpression re(QStringLiteral("<div class=\"([^\"]*)\" data-machine=\"%1\"").arg(QLatin1String(machineCode)));
    return re.match(dom).captured(1);
}

QString spanText(const QString& html, const char* cls)
{
    const QRegularExpression re(QStringLiteral("<span class=\"%1\">([^<]*)</span>").arg(QLatin1String(cls)));
    return re.match(html).captured(1);
}

void requireChromium()
{
    ASSERT_FALSE(chromium::program().isEmpty()) << "chromium is not installed (scripts/setup.sh installs it)";
}

BoardSettings testSettings()
{
    BoardSettings s;
    s.listen.port = 0;
    s.refreshSeconds = 3600; // the tests read the database when they choose
    s.idleMinutes = 60;
    s.rotateSeconds = 3;
    return s;
}

class BoardPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        requireChromium();
        QString error;
        ASSERT_TRUE(store.build(boardtest::boardMill(), &error)) << error.toStdString();
        failing = std::make_shared<storetest::FailingConnection>(store.connection);
        board = std::make_unique<BoardService>([this] { return failing; }, testSettings(), nullptr);
        board->start();
        board->refreshNow();
    }
    void TearDown() override
    {
        if (board)
            board->stop();
    }

    QString url(const QString& path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(board->port()).arg(path);
    }

    chromium::Page load(const QString& path = QStringLiteral("/"), int budgetMs = 3000)
    {
        chromium::Page page = chromium::load(url(path), budgetMs);
        EXPECT_TRUE(page.ran) << page.log.toStdString();
        // The page works under its own security policy: nothing was refused.
        EXPECT_FALSE(page.log.contains(QStringLiteral("Content Security Policy"))) << page.log.toStdString();
        EXPECT_FALSE(page.log.contains(QStringLiteral("Uncaught"))) << page.log.toStdString();
        return page;
    }

    storetest::FixtureStore store;
    std::shared_ptr<storetest::FailingConnection> failing;
    std::unique_ptr<BoardService> board;
};

} // namespace

TEST_F(BoardPage, TheFloorAsTheBrowserShowsIt)
{
    const QString dom = load().dom;

    // The floor and the two sections: this shift against the evening before at 01:15:30.
    EXPECT_TRUE(dom.contains(QStringLiteral("편직 현황판")));
    EXPECT_TRUE(dom.contains(QStringLiteral("Shift board")));
    EXPECT_TRUE(dom.contains(QStringLiteral("2026/03/02")));
    const QString floor = dom.mid(dom.indexOf(QStringLiteral("id=\"floor\"")), 1200);
    EXPECT_EQ(spanText(floor, "kg"), QStringLiteral("131.0"));
    EXPECT_EQ(spanText(floor, "rolls"), QStringLiteral("6"));
    EXPECT_EQ(spanText(floor, "previous-kg"), QStringLiteral("52.0"));
    EXPECT_EQ(spanText(floor, "previous-rolls"), QStringLiteral("3"));
    EXPECT_TRUE(dom.contains(QStringLiteral("편직1과")));
    EXPECT_TRUE(dom.contains(QStringLiteral("편직2과")));

    struct Tile {
        const char* code;
        const char* rolls;
        const char* kg;
        const char* state;
        const char* shows; // order, idle time or progress as the tile writes it
    };
    const Tile tiles[] = {
        {"M01", "3", "61.0", "tile running", "HB-2403 · NAVY"},
        {"M02", "1", "25.0", "tile red", "43.0 / 20.0 kg"},
        {"M03", "0", "0.0", "tile red", "롤 없음"},
        {"M11", "1", "30.0", "tile amber", "75분 전"},
        {"M12", "1", "15.0", "tile running", "15.0 / 15.0 kg"},
    };
    for (const Tile& t : tiles) {
        const QString html = tile(dom, t.code);
        ASSERT_FALSE(html.isEmpty()) << t.code;
        EXPECT_EQ(spanText(html, "rolls"), QString::fromLatin1(t.rolls)) << t.code;
        EXPECT_EQ(spanText(html, "kg"), QString::fromLatin1(t.kg)) << t.code;
        EXPECT_EQ(tileClass(dom, t.code), QString::fromLatin1(t.state)) << t.code;
        EXPECT_TRUE(html.contains(QString::fromUtf8(t.shows))) << t.code << ": " << html.toStdString();
    }
    EXPECT_TRUE(tile(dom, "M09").isEmpty()); // not in use
    // The terminal's colours: the over-produced order's figure, the reached one's.
    EXPECT_TRUE(tile(dom, "M02").contains(QStringLiteral("rgb(255, 128, 128)")));
    EXPECT_TRUE(tile(dom, "M12").contains(QStringLiteral("rgb(255, 128, 0)")));

    // The chart: eight hours of this shift and of the one before, per section.
    EXPECT_EQ(dom.count(QStringLiteral("<svg")), 2);
    EXPECT_EQ(dom.count(QStringLiteral("class=\"bar previous\"")), 16);

    // The workers, most kilograms first.
    const qsizetype an = dom.indexOf(QStringLiteral("Trần Văn An"));
    const qsizetype kim = dom.indexOf(QStringLiteral("김민수"));
    EXPECT_GT(an, 0);
    EXPECT_GT(kim, an);

    // Nothing the board sent was a change.
    EXPECT_GT(failing->queries, 0);
    EXPECT_TRUE(failing->executed.empty());
}

// A worker named like a script is shown as that text: the page holds it
// escaped, and the only scripts are the page's own two.
TEST_F(BoardPage, AWorkerNamedLikeAScriptIsShownAsText)
{
    const QString dom = load().dom;
    EXPECT_TRUE(dom.contains(QStringLiteral("<td class=\"name\">&lt;script&gt;alert(1)&lt;/script&gt;</td>")))
        << dom.toStdString();
    EXPECT_FALSE(dom.contains(boardtest::HostileWorker));
    EXPECT_EQ(dom.count(QStringLiteral("<script")), 2); // the texts' data block and board.js
}

// The terminal saves a roll (its own save path, a process of its own); after
// the board's next read the page shows it.
TEST_F(BoardPage, ARollSavedByTheTerminalAppearsAfterARefresh)
{
    const qint64 reads = board->databaseReads();
    EXPECT_EQ(spanText(tile(load().dom, "M01"), "rolls"), QStringLiteral("3"));

    QProcess saver;
    saver.start(QStringLiteral(KNIT_ROLL_SAVER), {store.path, QStringLiteral("M01"), QStringLiteral("1")});
    ASSERT_TRUE(saver.waitForFinished(60000));
    ASSERT_TRUE(saver.readAllStandardOutput().startsWith("saved A01-26030204 "));

    board->refreshNow();
    const QString dom = load().dom;
    const QString a01 = tile(dom, "M01");
    EXPECT_EQ(spanText(a01, "rolls"), QStringLiteral("4"));
    EXPECT_TRUE(a01.contains(QStringLiteral("0분 전"))) << a01.toStdString();
    EXPECT_EQ(spanText(dom.mid(dom.indexOf(QStringLiteral("id=\"floor\"")), 1200), "rolls"), QStringLiteral("7"));
    EXPECT_EQ(board->databaseReads(), reads + 1); // viewers never cause a read
}

// The database stops answering: the page keeps the last figures and says
// since when it has none.
TEST_F(BoardPage, NoDataSinceWhenTheDatabaseStopsAnswering)
{
    failing->failQueriesWith(QStringLiteral("SELECT"));
    store.clock->advanceMs(5 * 60'000);
    board->refreshNow();
    const QString dom = load().dom;
    const QRegularExpression stale(QStringLiteral("<div id=\"status\" role=\"status\" class=\"stale\">(.*?)</div>"));
    const QString status = stale.match(dom).captured(1);
    EXPECT_TRUE(status.contains(QStringLiteral("2026-03-02 09:15:30 이후 자료 없음"))) << dom.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("No data since 2026-03-02 09:15:30")));
    EXPECT_EQ(spanText(tile(dom, "M01"), "rolls"), QStringLiteral("3")); // the last figures stay

    failing->failQueriesWith(QString());
    board->refreshNow();
    EXPECT_FALSE(load().dom.contains(QStringLiteral("class=\"stale\"")));
}

TEST_F(BoardPage, TheBigScreenTurnsThroughTheSections)
{
    const QString first = load(QStringLiteral("/?screen=floor"), 2000).dom;
    EXPECT_TRUE(first.contains(QStringLiteral("class=\"floor-screen\"")));
    EXPECT_FALSE(tile(first, "M01").isEmpty());
    EXPECT_TRUE(tile(first, "M11").isEmpty());
    EXPECT_TRUE(first.contains(QStringLiteral("1 / 2")));
    EXPECT_FALSE(first.contains(QStringLiteral("<table"))); // no worker list on the big screen

    // rotate_seconds=3: after one turn the second section.
    const QString second = load(QStringLiteral("/?screen=floor"), 4000).dom;
    EXPECT_TRUE(tile(second, "M01").isEmpty());
    EXPECT_FALSE(tile(second, "M11").isEmpty());
    EXPECT_TRUE(second.contains(QStringLiteral("2 / 2")));
}

// The page's own polling: it asks again every refresh interval and draws what
// it gets; when the board cannot be reached, or its data's time stands still,
// it keeps the last figures and says since when it has none.
namespace {

class ScriptedSite final : public knit::http::Site {
public:
    ScriptedSite(const knit::http::Site& real, std::vector<std::shared_ptr<const BoardAnswer>> data)
        : m_real(real), m_data(std::move(data))
    {
    }
    knit::http::Reply answer(const knit::http::Request& request) const override
    {
        if (request.path != "/data.json")
            return m_real.answer(request);
        const std::size_t n = m_served++;
        if (n >= m_data.size() || !m_data[n])
            return m_real.refusal(500); // the board cannot answer
        knit::http::Reply r;
        r.contentType = "application/json";
        r.body = std::make_shared<const std::string>(m_data[n]->json);
        return r;
    }
    knit::http::Reply refusal(unsigned status) const override { return m_real.refusal(status); }
    std::vector<knit::http::Header> commonHeaders() const override { return m_real.commonHeaders(); }
    std::size_t served() const { return m_served; }

private:
    const knit::http::Site& m_real;
    std::vector<std::shared_ptr<const BoardAnswer>> m_data;
    mutable std::atomic<std::size_t> m_served{0};
};

} // namespace

TEST(BoardPagePolling, ThePageAsksAgainAndSaysWhenItsDataStopsComing)
{
    requireChromium();
    storetest::FixtureStore store;
    QString error;
    ASSERT_TRUE(store.build(boardtest::boardMill(), &error)) << error.toStdString();
    AnswerSlot slot;
    // Answers as the refresher builds them, asking the page to come back every second.
    BoardRefresher refresher([&] { return store.connection; }, {1, 60, 20}, slot, {});
    refresher.refresh();
    const auto before = slot.current();
    QProcess saver;
    saver.start(QStringLiteral(KNIT_ROLL_SAVER), {store.path, QStringLiteral("M01"), QStringLiteral("1")});
    ASSERT_TRUE(saver.waitForFinished(60000));
    refresher.refresh();
    const auto after = slot.current();

    BoardSite real(builtInPageFiles(), slot);
    ScriptedSite site(real, {before, after, nullptr});
    knit::http::HttpServer server(site);
    server.start("127.0.0.1", 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());

    // Within 1.5 s: the first answer, then the second with the new roll.
    chromium::Page page = chromium::load(url, 1500);
    ASSERT_TRUE(page.ran) << page.log.toStdString();
    EXPECT_EQ(spanText(tile(page.dom, "M01"), "rolls"), QStringLiteral("4"));
    EXPECT_FALSE(page.dom.contains(QStringLiteral("class=\"stale\"")));

    // Within 2.5 s the third poll fails: the figures stay, the state is said.
    ScriptedSite failing(real, {after, nullptr});
    knit::http::HttpServer second(failing);
    second.start("127.0.0.1", 0);
    page = chromium::load(QStringLiteral("http://127.0.0.1:%1/").arg(second.port()), 1500);
    ASSERT_TRUE(page.ran);
    EXPECT_GE(failing.served(), 2u);
    EXPECT_EQ(spanText(tile(page.dom, "M01"), "rolls"), QStringLiteral("4"));
    EXPECT_TRUE(page.dom.contains(QStringLiteral("class=\"stale\"")));
    EXPECT_TRUE(page.dom.contains(QStringLiteral("2026-03-02 09:15:30 이후 자료 없음"))) << page.dom.toStdString();

    // The board answers, but its data's time stands still (its reading has
    // stopped): after three intervals the page no longer calls it current.
    ScriptedSite still(real, std::vector<std::shared_ptr<const BoardAnswer>>(8, after));
    knit::http::HttpServer third(still);
    third.start("127.0.0.1", 0);
    const QString thirdUrl = QStringLiteral("http://127.0.0.1:%1/").arg(third.port());
    page = chromium::load(thirdUrl, 2500);
    ASSERT_TRUE(page.ran);
    EXPECT_FALSE(page.dom.contains(QStringLiteral("class=\"stale\""))) << "stale after 2 s";
    page = chromium::load(thirdUrl, 4500);
    ASSERT_TRUE(page.ran);
    EXPECT_TRUE(page.dom.contains(QStringLiteral("class=\"stale\""))) << "not stale after 4 s";
}

// [board] language=vi: the second line of every text in Vietnamese, from the
// same translation files as the terminal's.
TEST_F(BoardPage, TheSecondLineInVietnamese)
{
    board->stop();
    board.reset();
    const knit::OperatorLanguage vi(QStringLiteral("vi"), {knit::OperatorLanguage::BuiltInFolder});
    ASSERT_EQ(vi.problem(), QString());
    board = std::make_unique<BoardService>([this] { return failing; }, testSettings(), nullptr);
    board->start();
    board->refreshNow();
    const QString dom = load().dom;
    EXPECT_TRUE(dom.contains(QStringLiteral("편직 현황판")));
    EXPECT_TRUE(dom.contains(QString::fromUtf8("Bảng sản xuất theo ca"))) << dom.left(3000).toStdString();
    EXPECT_FALSE(dom.contains(QStringLiteral("Shift board")));
}
