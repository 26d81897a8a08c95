// The shift board's logic on hand-made rows: its settings, the idle and
// progress verdicts at their edges, the comparison with the previous shift at
// the same time into it, the hours of the chart, the workers, and the page's
// data as JSON (texts from the database stay strings).
#include "board/BoardFigures.h"
#include "board/BoardJson.h"
#include "board/BoardSettings.h"
#include "board/BoardTexts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace knit::board;

namespace {

QDateTime at(int d, int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, d), QTime(h, m, s));
}

MachineRow machine(const char* section, const char* code, QDateTime last = {})
{
    MachineRow m;
    m.sectionCode = QString::fromLatin1(section);
    m.sectionName = QStringLiteral("과 ") + m.sectionCode;
    m.machineCode = QString::fromLatin1(code);
    m.machineName = QStringLiteral("N-") + m.machineCode;
    if (last.isValid()) {
        m.lastRollNo = m.machineCode + QStringLiteral("-1");
        m.lastRollTime = last;
    }
    return m;
}

RollRow roll(const char* code, int day, char shift, double kg, QDateTime savedAt, const char* worker = "W1")
{
    return {QString::fromLatin1(code), QDate(2026, 3, day), QLatin1Char(shift), kg, QString::fromLatin1(worker),
            QStringLiteral("작업자 ") + QString::fromLatin1(worker), savedAt};
}

QJsonObject parse(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return doc.object();
}

} // namespace

TEST(BoardSettings, ReadFromTheBoardSectionWithDefaultsForWhatCannotBeRead)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("knitfloor.ini"));
    struct Case {
        const char* text;
        const char* listen;
        int refresh, idle, rotate;
        const char* record; // relative to the folder
        int problems;
    };
    const Case cases[] = {
        {"", "127.0.0.1:8080", 15, 60, 20, "ZELCONF_VIET.DAT", 0},
        {"[board]\nlisten=0.0.0.0:9000\nrefresh_seconds=5\nidle_minutes=30\nrotate_seconds=8\n", "0.0.0.0:9000", 5,
         30, 8, "ZELCONF_VIET.DAT", 0},
        {"[board]\nlisten=[::1]:8081\nsettings=board/BOARD.DAT\n", "[::1]:8081", 15, 60, 20, "board/BOARD.DAT", 0},
        {"[board]\nlisten=127.0.0.1:0\n", "127.0.0.1:0", 15, 60, 20, "ZELCONF_VIET.DAT", 0},
        // A host name, a port too large, an IPv6 address without brackets: the default stays.
        {"[board]\nlisten=office-pc:8080\n", "127.0.0.1:8080", 15, 60, 20, "ZELCONF_VIET.DAT", 1},
        {"[board]\nlisten=127.0.0.1:70000\n", "127.0.0.1:8080", 15, 60, 20, "ZELCONF_VIET.DAT", 1},
        {"[board]\nlisten=::1:8080\n", "127.0.0.1:8080", 15, 60, 20, "ZELCONF_VIET.DAT", 1},
        {"[board]\nrefresh_seconds=0\nidle_minutes=ten\nrotate_seconds=1\n", "127.0.0.1:8080", 15, 60, 20,
         "ZELCONF_VIET.DAT", 3},
        // Only [board] counts.
        {"[screen]\nlisten=0.0.0.0:1\nrefresh_seconds=2\n", "127.0.0.1:8080", 15, 60, 20, "ZELCONF_VIET.DAT", 0},
    };
    for (const Case& c : cases) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        const BoardSettings s = BoardSettings::loadFile(ini);
        EXPECT_EQ(s.listen.text(), QString::fromLatin1(c.listen)) << c.text;
        EXPECT_EQ(s.refreshSeconds, c.refresh) << c.text;
        EXPECT_EQ(s.idleMinutes, c.idle) << c.text;
        EXPECT_EQ(s.rotateSeconds, c.rotate) << c.text;
        EXPECT_EQ(s.settingsRecord, QDir(dir.path()).filePath(QString::fromLatin1(c.record))) << c.text;
        EXPECT_EQ(s.problems().size(), c.problems) << c.text << s.problems().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(BoardFigures, IdleStateAtItsEdges)
{
    // "Longer than" the limit: the limit itself is still running.
    EXPECT_EQ(idleStateFor(0, 60), IdleState::Running);
    EXPECT_EQ(idleStateFor(60, 60), IdleState::Running);
    EXPECT_EQ(idleStateFor(61, 60), IdleState::Amber);
    EXPECT_EQ(idleStateFor(120, 60), IdleState::Amber);
    EXPECT_EQ(idleStateFor(121, 60), IdleState::Red);
    EXPECT_EQ(idleStateFor(std::nullopt, 60), IdleState::Red); // never a roll
}

TEST(BoardFigures, ProgressInTheTerminalsTerms)
{
    EXPECT_EQ(progressFor(500, -332), Progress::Open);
    EXPECT_EQ(progressFor(15, 0), Progress::Reached);
    EXPECT_EQ(progressFor(20, 23), Progress::Over);
    EXPECT_EQ(progressFor(20, 0.1), Progress::Over);
    // No ordered weight known: the database's figure says nothing.
    EXPECT_EQ(progressFor(0, 0), Progress::Unknown);
    EXPECT_EQ(progressFor(std::nullopt, 5), Progress::Unknown);
    EXPECT_EQ(progressFor(100, std::nullopt), Progress::Unknown);
}

TEST(BoardFigures, ThisShiftAgainstThePreviousAtTheSameTime)
{
    // 09:15:30 of the day shift: 3 h 15 min 30 s in; the evening shift before
    // began at 22:00 the day before, so its rolls up to 01:15:30 compare.
    BoardInput in;
    in.serverTime = at(2, 9, 15, 30);
    in.machines = {machine("01", "M1", at(2, 9, 5)), machine("02", "M2")};
    in.rolls = {
        roll("M1", 2, 'D', 20, at(2, 6, 0)),          // first second of the shift: hour 1
        roll("M1", 2, 'D', 10, at(2, 5, 58)),         // saved before the start, booked to it: hour 1
        roll("M1", 2, 'D', 5, {}),                    // no stamp: counted, in no hour
        roll("M1", 1, 'V', 7, at(2, 1, 15, 30)),      // exactly as far into its shift: compared
        roll("M1", 1, 'V', 3, at(2, 1, 15, 31)),      // a second later: not compared, but charted
        roll("M1", 1, 'V', 4, at(2, 5, 59, 59)),      // its last hour
        roll("M1", 1, 'V', 9, {}),                    // no stamp: neither compared nor charted
        roll("M1", 1, 'N', 100, at(1, 15, 0)),        // two shifts ago
        roll("M2", 2, 'D', 8, at(2, 14, 30)),         // saved after the shift's end: its last hour
        roll("M7", 2, 'D', 50, at(2, 8, 0)),          // a machine not in use
    };
    const BoardFigures f = computeBoard(in, 60);

    EXPECT_EQ(f.shift.code, QLatin1Char('D'));
    EXPECT_EQ(f.previous.code, QLatin1Char('V'));
    EXPECT_EQ(f.previous.workingDate, QDate(2026, 3, 1));
    EXPECT_EQ(f.minutesIntoShift, 195);
    ASSERT_EQ(f.sections.size(), 2u);
    const SectionFigures& one = f.sections[0];
    EXPECT_EQ(one.totals.rolls, 3);
    EXPECT_DOUBLE_EQ(one.totals.kg, 35);
    EXPECT_EQ(one.totals.previousRolls, 1);
    EXPECT_DOUBLE_EQ(one.totals.previousKg, 7);
    EXPECT_EQ(one.hourly, (HourlyKg{30, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(one.previousHourly, (HourlyKg{0, 0, 0, 10, 0, 0, 0, 4}));
    EXPECT_EQ(f.sections[1].hourly, (HourlyKg{0, 0, 0, 0, 0, 0, 0, 8}));
    EXPECT_EQ(f.floor.rolls, 4);
    EXPECT_DOUBLE_EQ(f.floor.kg, 43);
    EXPECT_EQ(f.floor.previousRolls, 1);
}

TEST(BoardFigures, TilesTakeTheNewestRollAndTheLastOrder)
{
    BoardInput in;
    in.serverTime = at(2, 9, 15, 30);
    MachineRow withOrder = machine("01", "M1", at(2, 7, 0));
    withOrder.styleNo = QStringLiteral("HB-2403");
    withOrder.colourName = QStringLiteral("NAVY");
    withOrder.orderedKg = 500;
    withOrder.overKg = -332;
    MachineRow sample = machine("01", "M2", at(2, 9, 20)); // a stamp after the server's time
    sample.styleNo = QStringLiteral("샘플");
    sample.sampleStyleNo = QStringLiteral("SG-77");
    sample.orderedKg = 0;
    sample.overKg = 0;
    MachineRow twice = sample; // the same machine again (two rolls with its last stamp)
    twice.styleNo = QStringLiteral("OTHER");
    in.machines = {withOrder, sample, twice, machine("01", "M3")};
    in.rolls = {roll("M1", 2, 'D', 10, at(2, 9, 5)), roll("M1", 2, 'D', 12, at(2, 6, 30))};
    const BoardFigures f = computeBoard(in, 60);

    ASSERT_EQ(f.sections.size(), 1u);
    ASSERT_EQ(f.sections[0].machines.size(), 3u);
    const MachineTile& m1 = f.sections[0].machines[0];
    EXPECT_EQ(m1.rolls, 2);
    EXPECT_DOUBLE_EQ(m1.kg, 22);
    EXPECT_EQ(m1.lastRoll, at(2, 9, 5)); // this shift's newest roll is newer than the row's
    EXPECT_EQ(m1.idleMinutes, 10);
    EXPECT_EQ(m1.idle, IdleState::Running);
    EXPECT_TRUE(m1.hasOrder);
    EXPECT_DOUBLE_EQ(m1.producedKg, 168);
    EXPECT_EQ(m1.progress, Progress::Open);
    const MachineTile& m2 = f.sections[0].machines[1];
    EXPECT_EQ(m2.style, QStringLiteral("SG-77"));
    EXPECT_EQ(m2.idleMinutes, 0);
    EXPECT_EQ(m2.progress, Progress::Unknown);
    const MachineTile& m3 = f.sections[0].machines[2];
    EXPECT_FALSE(m3.hasOrder);
    EXPECT_FALSE(m3.lastRoll.isValid());
    EXPECT_EQ(m3.idle, IdleState::Red);
}

TEST(BoardFigures, WorkersOfThisShiftMostKilogramsFirst)
{
    BoardInput in;
    in.serverTime = at(2, 9, 0);
    in.machines = {machine("01", "M1")};
    in.rolls = {roll("M1", 2, 'D', 10, at(2, 7, 0), "W1"), roll("M1", 2, 'D', 30, at(2, 7, 0), "W2"),
                roll("M1", 2, 'D', 15, at(2, 8, 0), "W1"), roll("M1", 1, 'V', 99, at(2, 1, 0), "W3")};
    in.rolls[1].workerName.clear(); // an unknown worker is shown by code
    const BoardFigures f = computeBoard(in, 60);
    ASSERT_EQ(f.workers.size(), 2u);
    EXPECT_EQ(f.workers[0].name, QStringLiteral("W2"));
    EXPECT_DOUBLE_EQ(f.workers[0].kg, 30);
    EXPECT_EQ(f.workers[1].name, QStringLiteral("작업자 W1"));
    EXPECT_EQ(f.workers[1].rolls, 2);
    EXPECT_DOUBLE_EQ(f.workers[1].kg, 25);
}

TEST(BoardJson, FiguresAsDataWithTextsKeptAsStrings)
{
    BoardInput in;
    in.serverTime = at(2, 9, 15, 30);
    MachineRow m = machine("01", "M1", at(2, 9, 5));
    m.machineName = QStringLiteral("</script><b>\"A01\"");
    in.machines = {m};
    in.rolls = {roll("M1", 2, 'D', 10.04, at(2, 9, 5), "W2")};
    in.rolls[0].workerName = QStringLiteral("<script>alert(1)</script>");
    const BoardFigures f = computeBoard(in, 45);
    const QJsonObject o = parse(boardJson(&f, true, {15, 20}));

    EXPECT_TRUE(o.value(QStringLiteral("current")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("dataTime")).toString(), QStringLiteral("2026-03-02 09:15:30"));
    EXPECT_EQ(o.value(QStringLiteral("idleMinutes")).toInt(), 45);
    EXPECT_EQ(o.value(QStringLiteral("shift")).toObject().value(QStringLiteral("start")).toString(),
              QStringLiteral("2026-03-02 06:00:00"));
    // The terminal's colours: missing weight open &HC0, reached &H80FF, over-produced &H8080FF.
    const QJsonObject colours = o.value(QStringLiteral("colours")).toObject();
    EXPECT_EQ(colours.value(QStringLiteral("open")).toString(), QStringLiteral("#c00000"));
    EXPECT_EQ(colours.value(QStringLiteral("reached")).toString(), QStringLiteral("#ff8000"));
    EXPECT_EQ(colours.value(QStringLiteral("over")).toString(), QStringLiteral("#ff8080"));
    const QJsonObject tile = o.value(QStringLiteral("sections")).toArray().at(0).toObject()
                                 .value(QStringLiteral("machines")).toArray().at(0).toObject();
    EXPECT_EQ(tile.value(QStringLiteral("name")).toString(), m.machineName);
    EXPECT_EQ(tile.value(QStringLiteral("kg")).toDouble(), 10.0); // one decimal
    EXPECT_EQ(tile.value(QStringLiteral("idle")).toString(), QStringLiteral("running"));
    EXPECT_TRUE(tile.value(QStringLiteral("order")).isNull());
    EXPECT_EQ(o.value(QStringLiteral("workers")).toArray().at(0).toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("<script>alert(1)</script>"));

    // Kept figures while the database gives none: not current, the same data time.
    const QJsonObject stale = parse(boardJson(&f, false, {15, 20}));
    EXPECT_FALSE(stale.value(QStringLiteral("current")).toBool());
    EXPECT_EQ(stale.value(QStringLiteral("dataTime")).toString(), QStringLiteral("2026-03-02 09:15:30"));
    // No figures ever: nothing to show, and no time.
    const QJsonObject none = parse(boardJson(nullptr, true, {15, 20}));
    EXPECT_FALSE(none.value(QStringLiteral("current")).toBool());
    EXPECT_TRUE(none.value(QStringLiteral("dataTime")).isNull());
    EXPECT_TRUE(none.value(QStringLiteral("sections")).toArray().isEmpty());
}

TEST(BoardTexts, EveryTextHasBothLinesAndItsNumberPlaces)
{
    const QJsonObject texts = parse(pageTextsJson());
    EXPECT_EQ(texts.size(), qsizetype(pageTexts().size())); // keys are unique
    for (const PageText& t : pageTexts()) {
        const QJsonObject o = texts.value(QString::fromLatin1(t.key)).toObject();
        EXPECT_FALSE(o.value(QStringLiteral("ko")).toString().isEmpty()) << t.key;
        EXPECT_EQ(o.value(QStringLiteral("second")).toString(), QString::fromUtf8(t.english)) << t.key;
        EXPECT_EQ(QString::fromUtf8(t.korean).contains(QStringLiteral("%1")),
                  QString::fromUtf8(t.english).contains(QStringLiteral("%1")))
            << t.key;
    }
}
