#include "platform/ErrorTrap.h"
#include "platform/VbColor.h"
#include "platform/db/DbConnection.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"
#include "terminal/IdleClock.h"
#include "terminal/MachineQuery.h"
#include "terminal/ServerClock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace knit;

namespace {

// A connection that answers every query with one prepared result (or a
// rejection), records what it was asked, and can lose its link.
class FakeConnection final : public db::DbConnection {
public:
    db::ResultSet result;
    bool rejects = false;
    bool lost = false;
    QString lastSql;

    void answerRows(const std::vector<QStringList>& rows, QStringList columns = {})
    {
        result.rows = rows;
        result.columns = std::move(columns);
    }

    bool query(const QString& sql, db::ResultSet& out, QString* error) override
    {
        lastSql = sql;
        if (lost)
            throw db::DbError(QStringLiteral("Communication link failure"));
        if (rejects) {
            *error = QStringLiteral("Statement rejected");
            return false;
        }
        out = result;
        return true;
    }
    bool execute(const QString&, QString*) override { return true; }
    bool begin(QString*) override { return true; }
    bool commit(QString*) override { return true; }
    bool rollback(QString*) override { return true; }
    QString description() const override { return QStringLiteral("fake"); }
};

} // namespace

// ---------------------------------------------------------------- server clock

TEST(ServerClock, AsksTheServerAndReadsItsTime)
{
    auto conn = std::make_shared<FakeConnection>();
    conn->answerRows({{QStringLiteral("2026-01-01 00:30:00")}});
    ServerClock clock(conn);

    EXPECT_EQ(clock.fnServerTime(), QStringLiteral("2026-01-01 00:30:00"));
    EXPECT_EQ(conn->lastSql, QStringLiteral(" SELECT GETDATE() "));
    const QDateTime t = clock.now();
    EXPECT_EQ(t.date(), QDate(2026, 1, 1));
    EXPECT_EQ(t.time(), QTime(0, 30));
    EXPECT_EQ(shiftAt(t).workingDate, QDate(2025, 12, 31));
}

TEST(ServerClock, ParsesTheServersDateTimeForms)
{
    struct Case { const char* text; QDateTime expected; };
    const QDateTime t(QDate(2026, 3, 10), QTime(14, 5, 9));
    const Case cases[] = {
        {"2026-03-10 14:05:09", t},
        {" 2026-03-10 14:05:09 ", t},
        {"2026-03-10T14:05:09", t},
        {"2026-03-10 14:05:09.123", t.addMSecs(123)},
        {"2026-03-10 14:05:09.1234567", t.addMSecs(123)},
        {"", QDateTime()},
        {"   ", QDateTime()},
        {"2026-03-10", QDateTime()},
        {"10/03/2026 2:05:09 PM", QDateTime()},
        {"2026-02-30 14:05:09", QDateTime()},
        {"2026-03-10 25:05:09", QDateTime()},
        {"2026-03-10 14:05:09 PM", QDateTime()},
        {"2026-03-10x14:05:09", QDateTime()},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> got = parseServerTime(QString::fromUtf8(c.text));
        if (c.expected.isValid()) {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(got->date(), c.expected.date()) << c.text;
            EXPECT_EQ(got->time(), c.expected.time()) << c.text;
        } else {
            EXPECT_FALSE(got.has_value()) << c.text;
        }
    }
}

TEST(ServerClock, NoTimeFromTheServerIsOneKindOfError)
{
    struct Case { const char* what; std::function<void(FakeConnection&)> setUp; QString expectedText; };
    const std::vector<Case> cases = {
        {"no row", [](FakeConnection& c) { c.answerRows({}); }, QStringLiteral("The database server gave no time.")},
        {"NULL", [](FakeConnection& c) { c.answerRows({{QString()}}); }, QStringLiteral("The database server gave no time.")},
        {"rejected", [](FakeConnection& c) { c.rejects = true; }, QStringLiteral("Statement rejected")},
        {"link lost", [](FakeConnection& c) { c.lost = true; }, QStringLiteral("Communication link failure")},
        {"not a time", [](FakeConnection& c) { c.answerRows({{QStringLiteral("soon")}}); },
         QStringLiteral("The database server's time \"soon\" is not a date and time.")},
    };
    for (const Case& c : cases) {
        auto conn = std::make_shared<FakeConnection>();
        c.setUp(*conn);
        ServerClock clock(conn);
        try {
            clock.now();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ServerTimeError& e) {
            EXPECT_EQ(e.message(), c.expectedText) << c.what;
            // The same box as any other failure of the server clock.
            EXPECT_EQ(e.box(), generalErrorMessage(c.expectedText)) << c.what;
            EXPECT_EQ(e.box().title, QStringLiteral("자료 관리"));
            EXPECT_EQ(e.box().icon, MsgIcon::Exclamation);
        }
        EXPECT_THROW(clock.fnShiftCheck(shiftlabel::Day), ServerTimeError) << c.what;
    }
}

TEST(ServerClock, NoConnectionIsAServerTimeError)
{
    ServerClock clock(nullptr);
    EXPECT_THROW(clock.now(), ServerTimeError);
}

TEST(ServerClock, ShiftCheckComparesWithTheShownLabel)
{
    struct Case { const char* now; QString shown; bool same; };
    const Case cases[] = {
        {"2026-03-10 05:59:59", shiftlabel::Evening, true},
        // Just after a shift change, the label still shows the shift before.
        {"2026-03-10 06:00:00", shiftlabel::Evening, false},
        {"2026-03-10 14:00:01", shiftlabel::Day, false},
        {"2026-03-10 22:00:00", shiftlabel::Night, false},
        {"2026-03-10 22:00:00", shiftlabel::Evening, true},
        {"2026-03-10 10:00:00", QString(), false},
    };
    for (const Case& c : cases) {
        auto conn = std::make_shared<FakeConnection>();
        conn->answerRows({{QString::fromUtf8(c.now)}});
        ServerClock clock(conn);
        EXPECT_EQ(clock.fnShiftCheck(c.shown), c.same) << c.now << " " << c.shown.toStdString();
    }
}

// ------------------------------------------------------------------ idle clock

TEST(IdleClock, RefreshesExactlyOnTheHundredAndTwentiethTick)
{
    FormState state;
    IdleClock idle(state);
    for (int i = 1; i < 120; ++i)
        ASSERT_FALSE(idle.tick()) << "tick " << i;
    EXPECT_EQ(state.IdleMillis, 59500);
    EXPECT_TRUE(idle.tick());
    EXPECT_EQ(state.IdleMillis, 0);
    // ... and again 120 ticks later, not before.
    for (int i = 1; i < 120; ++i)
        ASSERT_FALSE(idle.tick()) << "second round, tick " << i;
    EXPECT_TRUE(idle.tick());
}

TEST(IdleClock, StandsStillWhileAnEntryIsOpen)
{
    FormState state;
    state.EntryBusy = 1;
    state.IdleMillis = 30000;
    IdleClock idle(state);
    for (int i = 0; i < 10000; ++i)
        ASSERT_FALSE(idle.tick());
    EXPECT_EQ(state.IdleMillis, 30000);

    // Once the entry is closed the count goes on from where it stood.
    state.EntryBusy = 0;
    for (int i = 1; i < 60; ++i)
        ASSERT_FALSE(idle.tick());
    EXPECT_TRUE(idle.tick());
}

TEST(IdleClock, ActivationRefreshesOnTheNextTick)
{
    FormState state;
    state.EntryBusy = 1;  // in the middle of an entry when the operator left for another window
    state.IdleMillis = 1500;
    IdleClock idle(state);
    idle.activate();
    EXPECT_EQ(state.IdleMillis, FormState::IdleLimitMillis);
    EXPECT_EQ(state.EntryBusy, 0);
    EXPECT_TRUE(idle.tick());
    EXPECT_EQ(state.IdleMillis, 0);
}

TEST(IdleClock, AnOperatorActionStartsTheCountAgain)
{
    FormState state;
    IdleClock idle(state);
    for (int i = 0; i < 119; ++i)
        idle.tick();
    state.IdleMillis = 0;  // what every handler of an operator action does
    for (int i = 1; i < 120; ++i)
        ASSERT_FALSE(idle.tick());
    EXPECT_TRUE(idle.tick());
}

// --------------------------------------------------------------------- colours

TEST(VbColor, ConvertsBlueGreenRedAndSystemColours)
{
    EXPECT_EQ(VbColor(0x8080FF).toQColor(QPalette()), QColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(VbColor(0xC0).toQColor(QPalette()), QColor(0xC0, 0, 0));
    EXPECT_EQ(VbColor(0x80FF).toQColor(QPalette()), QColor(0xFF, 0x80, 0));
    EXPECT_EQ(colors::MachineUnselected.toQColor(QPalette()), QColor(0xEC, 0xEB, 0xD2));

    QPalette pal;
    pal.setColor(QPalette::ButtonText, QColor(1, 2, 3));
    EXPECT_TRUE(colors::ButtonText.isSystem());
    EXPECT_FALSE(colors::OverProduced.isSystem());
    EXPECT_EQ(colors::ButtonText.toQColor(pal), QColor(1, 2, 3));
}

// ------------------------------------------------------------ machine selection

TEST(MachineQuery, StatementForASection)
{
    const QString expected = QStringLiteral(
        " SELECT \r\n"
        " MACH_CODE, MACH_NAME AS MACH_NAME \r\n"
        " From MK_MACHINE \r\n"
        " WHERE USE_YN = 'Y' \r\n"
        " AND FT_CODE = '03' \r\n"
        " ORDER BY MACH_NAME \r\n");
    EXPECT_EQ(machineQueryStatement(QStringLiteral("3")).sql(), expected);
    EXPECT_EQ(machineQueryStatement(QStringLiteral(" 3 ")).sql(), expected);
    EXPECT_TRUE(machineQueryStatement(QStringLiteral("12")).sql().contains(QStringLiteral("FT_CODE = '12' ")));
    // Only two characters of the section reach the statement, quoted safely.
    EXPECT_TRUE(machineQueryStatement(QStringLiteral("x'")).sql().contains(QStringLiteral("FT_CODE = 'x''' ")));
}

namespace {

std::vector<QStringList> machines(int n)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')),
                        QStringLiteral("%1호기").arg(i, 3, 10, QLatin1Char('0'))});
    return rows;
}

} // namespace

TEST(MachineQuery, FillsUpToSeventyButtonsAndReportsTheRest)
{
    struct Case { int rows; size_t shown; QString error; };
    const Case cases[] = {
        {0, 0, QString()},
        {1, 1, QString()},
        {70, 70, QString()},
        {71, 70, QStringLiteral("Control array element 71 doesn't exist.")},
        {95, 70, QStringLiteral("Control array element 71 doesn't exist.")},
    };
    for (const Case& c : cases) {
        auto conn = std::make_shared<FakeConnection>();
        conn->answerRows(machines(c.rows));
        RecordAccess db;
        db.SetConnection(conn);
        const MachineList list = fnMachineQuery(db, QStringLiteral("2"));
        EXPECT_TRUE(list.ok);
        ASSERT_EQ(list.machines.size(), c.shown) << c.rows;
        EXPECT_EQ(list.overflowError, c.error) << c.rows;
        if (c.shown > 0) {
            EXPECT_EQ(list.machines.front(), (MachineButton{QStringLiteral("M001"), QStringLiteral("001호기")}));
            EXPECT_EQ(list.machines.back().code, QStringLiteral("M%1").arg(c.shown, 3, 10, QLatin1Char('0')));
        }
        EXPECT_EQ(db.RecordCount(), 0) << "result closed";
    }
}

TEST(MachineQuery, ARejectedStatementIsReportedAsServerError)
{
    auto conn = std::make_shared<FakeConnection>();
    conn->rejects = true;
    RecordAccess db;
    db.SetConnection(conn);
    const MachineList list = fnMachineQuery(db, QStringLiteral("1"));
    EXPECT_FALSE(list.ok);
    EXPECT_TRUE(list.machines.empty());
}

TEST(MachineQuery, ButtonsFillColumnsTopToBottom)
{
    struct Case { int j; int column; int row; int left; int top; };
    const Case cases[] = {
        {1, 0, 0, 30, 990},      {10, 0, 9, 30, 990 + 9 * 720}, {11, 1, 0, 1035, 990},
        {30, 2, 9, 2040, 7470},  {31, 3, 0, 11370, 990},        {61, 6, 0, 14385, 990},
        {70, 6, 9, 14385, 7470},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(machineColumn(c.j), c.column) << c.j;
        EXPECT_EQ(machineRow(c.j), c.row) << c.j;
        EXPECT_EQ(machineButtonRect(c.j), QRect(c.left, c.top, 945, 705)) << c.j;
    }
    // The blocks mirror each other and keep clear of the central panels.
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(MachineColumnLeft[col] + MachineColumnLeft[6 - col] + 945, 15360) << col;
    EXPECT_LT(machineButtonRect(21).right(), 3070);
    EXPECT_THROW(machineButtonRect(71), std::out_of_range);
    EXPECT_THROW(machineButtonRect(0), std::out_of_range);
}
