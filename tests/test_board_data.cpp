// The shift board's figures read from a fixture mill, on the embedded store
// and over FreeTDS against the SQL Server stand-in; a roll saved through the
// terminal's own save path showing at the next refresh; the database going
// away and coming back.
#include "board/BoardFigures.h"
#include "board/BoardJson.h"
#include "board/BoardReader.h"
#include "board/BoardRefresher.h"
#include "platform/db/OdbcConnection.h"
#include "support/BatchCheck.h"
#include "support/BoardMill.h"
#include "support/FixtureStore.h"
#include "support/standin/SqlServerStandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

using namespace knit::board;
using knit::standin::SqlServerStandIn;

namespace {

const MachineTile* tileOf(const BoardFigures& f, const char* name)
{
    for (const SectionFigures& s : f.sections)
        for (const MachineTile& t : s.machines)
            if (t.name == QLatin1String(name))
                return &t;
    return nullptr;
}

QJsonObject answerObject(const AnswerSlot& slot)
{
    const auto answer = slot.current();
    return answer ? QJsonDocument::fromJson(QByteArray::fromStdString(answer->json)).object() : QJsonObject();
}

int rollsOnTile(const QJsonObject& data, const char* name)
{
    for (const QJsonValue s : data.value(QStringLiteral("sections")).toArray())
        for (const QJsonValue m : s.toObject().value(QStringLiteral("machines")).toArray())
            if (m.toObject().value(QStringLiteral("name")).toString() == QLatin1String(name))
                return m.toObject().value(QStringLiteral("rolls")).toInt();
    return -1;
}

class BoardData : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(store.build(boardtest::boardMill(), &error)) << error.toStdString();
    }

    storetest::FixtureStore store;
};

// The mill's figures as BoardMill.h gives them, on one backend.
void expectFixtureFigures(const BoardFigures& f)
{
    EXPECT_EQ(f.shift.workingDate, QDate(2026, 3, 2));
    EXPECT_EQ(f.shift.code, QLatin1Char('D'));
    EXPECT_EQ(f.floor.rolls, 6);
    EXPECT_DOUBLE_EQ(f.floor.kg, 131);
    EXPECT_EQ(f.floor.previousRolls, 3);
    EXPECT_DOUBLE_EQ(f.floor.previousKg, 52);

    ASSERT_EQ(f.sections.size(), 2u);
    const SectionFigures& one = f.sections[0];
    EXPECT_EQ(one.code, QStringLiteral("01"));
    EXPECT_EQ(one.name, QStringLiteral("편직1과"));
    EXPECT_EQ(one.totals.rolls, 4);
    EXPECT_DOUBLE_EQ(one.totals.kg, 86);
    EXPECT_EQ(one.totals.previousRolls, 2);
    EXPECT_DOUBLE_EQ(one.totals.previousKg, 42);
    EXPECT_EQ(one.hourly, (HourlyKg{45, 21.5, 0, 19.5, 0, 0, 0, 0}));
    EXPECT_EQ(one.previousHourly, (HourlyKg{20, 0, 0, 22, 0, 25, 0, 0}));
    const SectionFigures& two = f.sections[1];
    EXPECT_EQ(two.name, QStringLiteral("편직2과"));
    EXPECT_EQ(two.totals.rolls, 2);
    EXPECT_DOUBLE_EQ(two.totals.kg, 45);
    EXPECT_EQ(two.totals.previousRolls, 1);
    EXPECT_EQ(two.hourly, (HourlyKg{0, 0, 30, 15, 0, 0, 0, 0}));
    EXPECT_EQ(two.previousHourly, (HourlyKg{0, 10, 0, 0, 0, 0, 0, 0}));

    struct Tile {
        const char* name;
        int rolls;
        double kg;
        int idleMinutes;
        IdleState idle;
        const char* colour;
        double ordered, produced;
        Progress progress;
    };
    const Tile tiles[] = {
        {"A01", 3, 61, 10, IdleState::Running, "NAVY", 500, 218, Progress::Open},
        {"A02", 1, 25, 185, IdleState::Red, "BLACK", 20, 43, Progress::Over},
        {"A03", 0, 0, 0, IdleState::Red, "", 0, 0, Progress::Unknown},
        {"B01", 1, 30, 75, IdleState::Amber, "NAVY", 500, 218, Progress::Open},
        {"B02", 1, 15, 15, IdleState::Running, "WHITE", 15, 15, Progress::Reached},
    };
    for (const Tile& t : tiles) {
        const MachineTile* m = tileOf(f, t.name);
        ASSERT_NE(m, nullptr) << t.name;
        EXPECT_EQ(m->rolls, t.rolls) << t.name;
        EXPECT_DOUBLE_EQ(m->kg, t.kg) << t.name;
        EXPECT_EQ(m->idleMinutes, t.idleMinutes) << t.name;
        EXPECT_EQ(m->idle, t.idle) << t.name;
        EXPECT_EQ(m->colour, QString::fromLatin1(t.colour)) << t.name;
        EXPECT_DOUBLE_EQ(m->orderedKg, t.ordered) << t.name;
        EXPECT_DOUBLE_EQ(m->producedKg, t.produced) << t.name;
        EXPECT_EQ(m->progress, t.progress) << t.name;
        EXPECT_EQ(m->hasOrder, t.progress != Progress::Unknown) << t.name;
    }
    EXPECT_EQ(tileOf(f, "A01")->style, QStringLiteral("HB-2403"));
    EXPECT_EQ(tileOf(f, "A09"), nullptr); // not in use

    ASSERT_EQ(f.workers.size(), 3u);
    EXPECT_EQ(f.workers[0].name, QStringLiteral("Trần Văn An"));
    EXPECT_DOUBLE_EQ(f.workers[0].kg, 45);
    EXPECT_EQ(f.workers[1].name, boardtest::HostileWorker);
    EXPECT_DOUBLE_EQ(f.workers[1].kg, 44.5);
    EXPECT_EQ(f.workers[2].name, QStringLiteral("김민수"));
    EXPECT_EQ(f.workers[2].rolls, 2);
}

} // namespace

TEST_F(BoardData, FiguresOfTheFixtureMillOnTheEmbeddedStore)
{
    expectFixtureFigures(computeBoard(readBoardInput(store.connection), 60));
}

// The same statements through the real FreeTDS driver: the stand-in takes
// only T-SQL and answers with SQL Server's types.
TEST_F(BoardData, FiguresOfTheFixtureMillOverTheSqlServerStandIn)
{
    ASSERT_EQ(SqlServerStandIn::freeTdsDriverMissing(), QString()); // never skipped
    SqlServerStandIn server;
    server.start(store.path, store.clock);
    BatchCheck batches(server); // the board's batches, held to the terminal's rules
    expectFixtureFigures(computeBoard(readBoardInput(knit::db::openOdbc(server.connectionString())), 60));
    batches.verify();
}

// The terminal saves a roll in a process of its own, through its real save
// path; the board shows it at its next read, not before.
TEST_F(BoardData, ARollSavedByTheTerminalShowsAtTheNextRefresh)
{
    AnswerSlot slot;
    BoardRefresher refresher([this] { return knit::db::openEmbeddedStore(store.path, store.clock); }, {15, 60, 20},
                             slot, {});
    refresher.refresh();
    EXPECT_EQ(rollsOnTile(answerObject(slot), "A01"), 3);

    QProcess saver;
    saver.start(QStringLiteral(KNIT_ROLL_SAVER), {store.path, QStringLiteral("M01"), QStringLiteral("1")});
    ASSERT_TRUE(saver.waitForFinished(60000));
    const QString said = QString::fromUtf8(saver.readAllStandardOutput());
    ASSERT_TRUE(said.startsWith(QStringLiteral("saved A01-26030204 "))) << said.toStdString();
    EXPECT_EQ(rollsOnTile(answerObject(slot), "A01"), 3); // the answer is only rebuilt by a read

    refresher.refresh();
    const QJsonObject data = answerObject(slot);
    EXPECT_EQ(rollsOnTile(data, "A01"), 4);
    EXPECT_EQ(data.value(QStringLiteral("floor")).toObject().value(QStringLiteral("rolls")).toInt(), 7);
    EXPECT_EQ(refresher.reads(), 2);
}

// The link to SQL Server is cut: the board keeps the last figures, says they
// are not current (with their time), and reads again by itself once the
// server is back, on a new connection.
TEST_F(BoardData, TheDatabaseGoneKeepsTheLastFiguresUntilItIsBack)
{
    ASSERT_EQ(SqlServerStandIn::freeTdsDriverMissing(), QString());
    auto server = std::make_unique<SqlServerStandIn>();
    server->start(store.path, store.clock);
    const quint16 port = server->port();
    const QString connection = server->connectionString();
    QStringList said;
    int opened = 0;
    AnswerSlot slot;
    BoardRefresher refresher(
        [&] {
            ++opened;
            return knit::db::openOdbc(connection);
        },
        {15, 60, 20}, slot, [&](const QString& line) { said << line; });

    refresher.refresh();
    EXPECT_TRUE(answerObject(slot).value(QStringLiteral("current")).toBool());

    server.reset(); // the server goes: every session ends
    store.clock->advanceMs(60'000);
    for (int i = 0; i < 2; ++i) {
        refresher.refresh();
        const QJsonObject data = answerObject(slot);
        EXPECT_FALSE(data.value(QStringLiteral("current")).toBool());
        EXPECT_EQ(data.value(QStringLiteral("dataTime")).toString(), QStringLiteral("2026-03-02 09:15:30"));
        EXPECT_EQ(rollsOnTile(data, "A01"), 3);
    }
    ASSERT_EQ(said.size(), 1) << said.join(QLatin1Char('\n')).toStdString(); // told once
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("the database gives no data"))) << said[0].toStdString();
    // The reason goes to the log only: no answer names the server or the failure.
    const std::string json = slot.current()->json;
    EXPECT_EQ(json.find(QStringLiteral("127.0.0.1,%1").arg(port).toStdString()), std::string::npos);
    EXPECT_EQ(json.find("FreeTDS"), std::string::npos);
    EXPECT_EQ(json.find("KNIT"), std::string::npos);

    server = std::make_unique<SqlServerStandIn>();
    server->start(store.path, store.clock, port);
    refresher.refresh();
    const QJsonObject back = answerObject(slot);
    EXPECT_TRUE(back.value(QStringLiteral("current")).toBool());
    EXPECT_EQ(back.value(QStringLiteral("dataTime")).toString(), QStringLiteral("2026-03-02 09:16:30"));
    EXPECT_EQ(said.size(), 2);
    EXPECT_GE(opened, 2); // a new connection after the cut
    EXPECT_EQ(refresher.reads(), 4);
}
