/*
 * Tests of the terminal's logic without a database server or window: the shift clock read from the
 * server, the idle count that drives refreshes, colour conversion, the machine button list and its
 * layout, and the order board from its statement to the panels' texts and colours. FakeConnection
 * answers every read with the one result set in its fields, or a rejection, or a thrown link
 * failure, and records the last statement and a query count. Tests hand it to ServerClock directly
 * or through RecordAccess::SetConnection, then check the statement the code sent and what it made
 * of the answer. IdleClock works on a FormState the test also writes, so the test can play the
 * part of the form's handlers.
 */
#include "platform/ErrorTrap.h"
#include "platform/VbColor.h"
#include "platform/db/DbConnection.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"
#include "terminal/IdleClock.h"
#include "terminal/MachineQuery.h"
#include "terminal/OrderBoardQuery.h"
#include "terminal/OrderPanelModel.h"
#include "terminal/OrderRows.h"
#include "terminal/ServerClock.h"
#include "support/ManualClock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace knit;

namespace {

// A connection that answers every query with one prepared result (or a
// rejection), records what it was asked, and can lose its link.
class FakeConnection final : public db::DbConnection {
public:
    // Returned by every successful query, whatever the statement; answerRows replaces its rows and
    // columns.
    db::ResultSet result;
    // When set, query returns false with "Statement rejected" as its error; lost is checked first,
    // so a lost link wins over a rejection.
    bool rejects = false;
    bool lost = false;
    // lastSql and queries are set before the lost and rejects checks, so failed reads are recorded
    // and counted too.
    QString lastSql;
    int queries = 0;
    // Stays -1 until queryWithin is called, so a test can tell a limited read from a plain one.
    int lastTimeoutSeconds = -1; // of the last read with a limit of its own

    // Columns default to empty; the tests here read by position, so only the rows matter to them.
    void answerRows(const std::vector<QStringList>& rows, QStringList columns = {})
    {
        result.rows = rows;
        result.columns = std::move(columns);
    }

    // Order of steps: record the statement, then throw on a lost link, then refuse, and only then
    // copy out the prepared result.
    bool query(const QString& sql, db::ResultSet& out, QString* error) override
    {
        lastSql = sql;
        ++queries;
        if (lost)
            throw db::DbError(QStringLiteral("Communication link failure"));
        if (rejects) {
            *error = QStringLiteral("Statement rejected");
            return false;
        }
        out = result;
        return true;
    }
    // Records the limit, then runs the plain query, so a limited read also updates lastSql and
    // queries.
    bool queryWithin(int seconds, const QString& sql, db::ResultSet& out, QString* error) override
    {
        lastTimeoutSeconds = seconds;
        return query(sql, out, error);
    }
    // Writes and transactions always succeed and change nothing; the code tested here only reads.
    bool execute(const QString&, QString*) override { return true; }
    qint64 changedRows() const override { return 0; }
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
    // Compared exactly, spaces included, so any change to the clock's statement text shows here.
    EXPECT_EQ(conn->lastSql, QStringLiteral(" SELECT GETDATE() "));
    const QDateTime t = clock.now();
    EXPECT_EQ(t.date(), QDate(2026, 1, 1));
    EXPECT_EQ(t.time(), QTime(0, 30));
    // Half past midnight on 1 January belongs to the working date before, 31 December, so a shift
    // that runs past midnight keeps its starting day.
    EXPECT_EQ(shiftAt(t).workingDate, QDate(2025, 12, 31));
}

TEST(ServerClock, ParsesTheServersDateTimeForms)
{
    // Only date() and time() are compared, so the parsed value's time spec does not decide a case.
    struct Case { const char* text; QDateTime expected; };
    const QDateTime t(QDate(2026, 3, 10), QTime(14, 5, 9));
    // Accepted: surrounding spaces, a 'T' between date and time, and fractions cut to milliseconds
    // (.1234567 gives 123 ms). Refused: empty or blank text, a date alone, other layouts, an
    // impossible date or hour, trailing text, and any other separator.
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
    // Each way of getting no usable time ends in the same ServerTimeError; only the message
    // differs, and it is the connection's own text where there is one.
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
        // Each case gets a fresh connection and clock, so no reading from an earlier case can
        // serve.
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
        // The shift check reads the same clock, so it fails with the same error rather than giving
        // a verdict.
        EXPECT_THROW(clock.fnShiftCheck(shiftlabel::Day), ServerTimeError) << c.what;
    }
}

TEST(ServerClock, NoConnectionIsAServerTimeError)
{
    // A clock built without a connection fails on use with the usual error rather than at
    // construction.
    ServerClock clock(nullptr);
    EXPECT_THROW(clock.now(), ServerTimeError);
}

// A stamp takes the time from a reading of the last second (the tick's) moved
// on by the time gone since on this PC's steady clock, without a query of its
// own; an older reading, or none, is read afresh.
TEST(ServerClock, ARecentReadingServesWithoutAQuery)
{
    auto conn = std::make_shared<FakeConnection>();
    conn->answerRows({{QStringLiteral("2026-03-10 13:59:59")}});
    auto steady = std::make_shared<ManualSteadyClock>();
    // The steady clock is set by hand, so the age of a reading is exact to the millisecond.
    ServerClock clock(conn, steady);

    const QDateTime first = clock.recent();
    EXPECT_EQ(conn->queries, 1);
    EXPECT_EQ(first, QDateTime(QDate(2026, 3, 10), QTime(13, 59, 59)));

    // The server's clock moved on; the reading still serves, moved on by
    // the time gone on this PC.
    conn->answerRows({{QStringLiteral("2026-03-10 14:00:01")}});
    // Exactly RecentReadingMs old still serves: 13:59:59 moves on by that much and no second query
    // is made.
    steady->advanceMs(ServerClock::RecentReadingMs);
    EXPECT_EQ(clock.recent(), first.addMSecs(ServerClock::RecentReadingMs));
    EXPECT_EQ(conn->queries, 1);

    // One millisecond more and the reading is too old, so the server is asked again and its
    // 14:00:01 comes back as it is.
    steady->advanceMs(1);
    EXPECT_EQ(clock.recent(), QDateTime(QDate(2026, 3, 10), QTime(14, 0, 1)));
    EXPECT_EQ(conn->queries, 2);

    // A lost link with no recent reading is the clock's usual error.
    steady->advanceMs(ServerClock::RecentReadingMs + 1);
    conn->lost = true;
    EXPECT_THROW(clock.recent(), ServerTimeError);
}

// The clock's read is the terminal's watch on its link: it waits a few
// seconds at most, whatever the statements' own limit.
TEST(ServerClock, ReadsWithAShortLimitOfItsOwn)
{
    auto conn = std::make_shared<FakeConnection>();
    conn->answerRows({{QStringLiteral("2026-03-10 13:59:59")}});
    ServerClock clock(conn);
    // now() goes through queryWithin, so the limit recorded is the clock's own ReadTimeoutSeconds.
    clock.now();
    EXPECT_EQ(conn->lastTimeoutSeconds, ServerClock::ReadTimeoutSeconds);
}

TEST(ServerClock, ShiftCheckComparesWithTheShownLabel)
{
    struct Case { const char* now; QString shown; bool same; };
    // These cases put 05:59:59 and 22:00:00 under the Evening label, 06:00:00 outside it, 14:00:01
    // outside Day, and 22:00:00 outside Night; an empty label matches no time.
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
        // One connection and clock per case, so each check reads its own time.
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
    // 119 ticks leave 59500 ms, so each tick adds 500 ms; the 120th crosses the limit, reports
    // true and sets the count back to 0.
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
    // Any nonzero EntryBusy freezes the count: neither the milliseconds nor the refresh move on.
    state.EntryBusy = 1;
    state.IdleMillis = 30000;
    IdleClock idle(state);
    for (int i = 0; i < 10000; ++i)
        ASSERT_FALSE(idle.tick());
    EXPECT_EQ(state.IdleMillis, 30000);

    // Once the entry is closed the count goes on from where it stood.
    state.EntryBusy = 0;
    // From 30000 ms, 59 more ticks reach 59500 and the 60th crosses the limit, the same place a
    // fresh count reaches on its 120th tick.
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
    // activate sets the count to the limit and clears EntryBusy, so even an entry left open does
    // not hold back the next tick's refresh.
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
    // Setting the count to zero from outside is the whole reset; IdleClock keeps no count of its
    // own, so the next refresh is a full 120 ticks away.
    state.IdleMillis = 0;  // what every handler of an operator action does
    for (int i = 1; i < 120; ++i)
        ASSERT_FALSE(idle.tick());
    EXPECT_TRUE(idle.tick());
}

// --------------------------------------------------------------------- colours

TEST(VbColor, ConvertsBlueGreenRedAndSystemColours)
{
    // The value is read as 0xBBGGRR: 0x8080FF gives red FF, green 80, blue 80, and 0x80FF gives
    // red FF, green 80, blue 0.
    EXPECT_EQ(VbColor(0x8080FF).toQColor(QPalette()), QColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(VbColor(0xC0).toQColor(QPalette()), QColor(0xC0, 0, 0));
    EXPECT_EQ(VbColor(0x80FF).toQColor(QPalette()), QColor(0xFF, 0x80, 0));
    EXPECT_EQ(colors::MachineUnselected.toQColor(QPalette()), QColor(0xEC, 0xEB, 0xD2));

    QPalette pal;
    pal.setColor(QPalette::ButtonText, QColor(1, 2, 3));
    // A system colour takes its value from the palette passed in, here ButtonText set to (1, 2,
    // 3); a fixed colour ignores the palette.
    EXPECT_TRUE(colors::ButtonText.isSystem());
    EXPECT_FALSE(colors::OverProduced.isSystem());
    EXPECT_EQ(colors::ButtonText.toQColor(pal), QColor(1, 2, 3));
}

// ------------------------------------------------------------ machine selection

TEST(MachineQuery, StatementForASection)
{
    // The statement keeps CRLF line ends and a space before each clause, and is compared exactly.
    const QString expected = QStringLiteral(
        " SELECT \r\n"
        " MACH_CODE, MACH_NAME AS MACH_NAME \r\n"
        " From MK_MACHINE \r\n"
        " WHERE USE_YN = 'Y' \r\n"
        " AND FT_CODE = '03' \r\n"
        " ORDER BY MACH_NAME \r\n");
    EXPECT_EQ(machineQueryStatement(QStringLiteral("3")).sql(), expected);
    // The section is trimmed and padded to two digits, so "3" and " 3 " both give '03'.
    EXPECT_EQ(machineQueryStatement(QStringLiteral(" 3 ")).sql(), expected);
    EXPECT_TRUE(machineQueryStatement(QStringLiteral("12")).sql().contains(QStringLiteral("FT_CODE = '12' ")));
    // Only two characters of the section reach the statement, quoted safely.
    EXPECT_TRUE(machineQueryStatement(QStringLiteral("x'")).sql().contains(QStringLiteral("FT_CODE = 'x''' ")));
}

namespace {

// Machine n gets the code "M" plus n in three digits and a name beginning with the same three
// digits, so the first is M001.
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
    // Up to 70 machines fill buttons; beyond that the list stops at 70 and the error names element
    // 71 however many more there were, while the read still counts as ok.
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
        // The result set is closed after the read, whether or not the machines fitted.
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
    // A rejected statement gives ok false and no machines, with no overflow involved.
    EXPECT_FALSE(list.ok);
    EXPECT_TRUE(list.machines.empty());
}

TEST(MachineQuery, ButtonsFillColumnsTopToBottom)
{
    // Buttons go down a column of ten, then on to the next: column (j-1)/10, row (j-1)%10, top 990
    // plus 720 per row. For j = 30: column 2, row 9, top 7470.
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
    // Button 21 tops column 2 at left 2040, so its right edge is 2040 + 945 - 1 = 2984, clear of
    // 3070.
    EXPECT_LT(machineButtonRect(21).right(), 3070);
    // Positions are counted from 1 to 70; 0 and 71 throw rather than land off the grid.
    EXPECT_THROW(machineButtonRect(71), std::out_of_range);
    EXPECT_THROW(machineButtonRect(0), std::out_of_range);
}

// ------------------------------------------------------------------ order board

TEST(OrderBoardQuery, StatementAsTheServerReceivesIt)
{
    // CRLF line ends, spacing and the Korean literals are all part of the comparison.
    const QString expected = QStringLiteral(
        " SELECT A.NAME_NO,  '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(H.STYLE_NO, '') + ' ' + ISNULL(G.WS_NAME, '') + '(' + I.CLASS_NAME  + ')' + ' - ' +  ISNULL(J.GUBUN_NAME, '') ELSE Y.WS_NAME + ' - ' +  ISNULL(C.GUBUN_NAME, '')  END SNAME,  CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(G.ORDER_KG, 0) ELSE  ISNULL(B.ORDER_KG, 0) END AS ORDER_KG, \r\n"
        " A.LOT_NO,  isnull(X.WEIGHT, 0) as weight,  E.FT_CODE, A.MACH_CODE, Z.STYLE_NO, A.COM_CODE,  CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME + '(' + I.CLASS_NAME  + ')' ELSE Y.WS_NAME END AS WS_NAME, A.NAME_NO,  B.DAY_GUBUN, A.SERL, B.TG_CODE, A.CHIM_SU, B.TGT_RPM, B.RPM, B.THIS_COUNT,  A.UNITCOUNT, A.ROLL_KG, B.ROLL_CNT, A.WORK_TIME, A.CHG_RATE, B.ORDER_DATE,  B.ORDER_ID, B.WORK_ID, B.MACH_STATUS, D.EMP_KNAME, E.MACH_NAME, F.SNAME, \r\n"
        " C.GUBUN_NAME, DBO.MAKE_JAN(A.COM_CODE, A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, '')) as Title,  ' [' + '생산잔량 : '  +  CONVERT(VARCHAR(11),  DBO.MAKE_JAN(A.COM_CODE, A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, ''))) + ' KG]' AS SNAME1 \r\n"
        ", A.PO_NO, A.WS_SERL, A.SMP_NO, ISNULL(A.BODY_GUBUN, '') AS BODY_GUBUN, A.PASS_COM From MK_ROLL_ORDER A  LEFT OUTER JOIN MK_DAY_ORDER B ON  A.MACH_CODE = B.MACH_CODE And A.PO_NO = B.PO_NO  AND A.COM_CODE = B.COM_CODE AND A.WS_SERL = B.WS_SERL  AND A.NAME_NO = B.NAME_NO AND A.SERL = B.ORD_SERL  AND B.ORDER_DATE = '2026/03/10'  AND B.DAY_GUBUN = 'N' \r\n"
        " INNER JOIN MK_JSTYLE Z ON A.PO_NO = Z.PO_NO AND A.COM_CODE = Z.COM_CODE  LEFT OUTER JOIN MK_WORKSHEET Y ON A.PO_NO = Y.PO_NO AND A.COM_CODE = Y.COM_CODE AND A.WS_SERL = Y.WS_SERL  LEFT OUTER JOIN MK_WS_PATTERN C  ON A.PO_NO = C.PO_NO AND A.COM_CODE = C.COM_CODE  AND A.WS_SERL = C.WS_SERL AND A.NAME_NO = C.NAME_NO  LEFT OUTER JOIN  ( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS WEIGHT          From MK_DAYMAKE_MAIN          GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN) X  ON B.ORDER_DATE = X.JOB_DATE AND B.MACH_CODE = X.MACH_CODE    AND B.ORD_SERL = X.ORD_SERL AND B.DAY_GUBUN = X.DAY_GUBUN LEFT OUTER JOIN TCFUSER D ON B.WORK_ID = D.EMP_CODE  LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE  LEFT OUTER JOIN TSL15 F ON A.COM_CODE = F.CODE  LEFT OUTER JOIN SMP_REQ G ON A.SMP_NO = G.SMP_NO AND A.BODY_GUBUN = G.BODY_GUBUN AND A.NAME_NO = G.SERL\r\n"
        " LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO LEFT OUTER JOIN TCF011 I ON I.UPMUGU_CODE = '30' AND I.BULRU_CODE = '20' AND I.CLASS_CODE = G.BODY_GUBUN \r\n"
        " LEFT OUTER JOIN SMP_PATTERN J ON A.SMP_NO = J.SMP_NO AND A.BODY_GUBUN = J.BODY_GUBUN AND A.NAME_NO = J.SERL \r\n"
        " WHERE E.FT_CODE = '02' AND A.MACH_CODE =  'K-07'  AND (A.HIDE_YN IS NULL OR A.HIDE_YN = 'N' OR A.HIDE_YN <> 'Y')  ORDER BY A.INS_DATE \r\n");

    // Date and machine code are trimmed (" K-07 " becomes 'K-07'), and the Night label becomes
    // DAY_GUBUN 'N'.
    const Statement s = orderBoardStatement(QStringLiteral(" 2026/03/10 "), shiftlabel::Night, QStringLiteral("02"),
                                            QStringLiteral(" K-07 "));
    ASSERT_TRUE(s.isValid());
    EXPECT_EQ(s.sql(), expected);
    // Sent as built: no padding to a fixed length.
    EXPECT_FALSE(s.sql().endsWith(QLatin1Char(' ')));
}

TEST(OrderBoardQuery, ShiftConditionFollowsTheShownLabel)
{
    struct Case { QString label; const char* condition; };
    // An empty label takes the same 'V' as the Evening label, and each statement carries one
    // DAY_GUBUN condition.
    const Case cases[] = {
        {shiftlabel::Day, " AND B.DAY_GUBUN = 'D' \r\n"},
        {shiftlabel::Night, " AND B.DAY_GUBUN = 'N' \r\n"},
        {shiftlabel::Evening, " AND B.DAY_GUBUN = 'V' \r\n"},
        {QString(), " AND B.DAY_GUBUN = 'V' \r\n"},
    };
    for (const Case& c : cases) {
        const QString sql = orderBoardStatement(QStringLiteral("2026/03/10"), c.label, QStringLiteral("01"),
                                                QStringLiteral("K1")).sql();
        EXPECT_TRUE(sql.contains(QStringLiteral(" AND B.ORDER_DATE = '2026/03/10' ") + QString::fromUtf8(c.condition)))
            << c.label.toStdString();
        EXPECT_EQ(sql.count(QStringLiteral("B.DAY_GUBUN = '")), 1);
    }
}

TEST(OrderBoardQuery, QuotesInValuesStayInsideTheirLiterals)
{
    // Each value is trimmed and its quotes doubled: " K'7; DELETE FROM MK_DAYMAKE -- " becomes
    // 'K''7; DELETE FROM MK_DAYMAKE --', one literal with the rest of the text inside it.
    const QString sql = orderBoardStatement(QStringLiteral("2026/03/10' OR '1'='1"), shiftlabel::Day,
                                            QStringLiteral("01' --"), QStringLiteral(" K'7; DELETE FROM MK_DAYMAKE -- "))
                            .sql();
    EXPECT_TRUE(sql.contains(QStringLiteral(" AND B.ORDER_DATE = '2026/03/10'' OR ''1''=''1' ")));
    EXPECT_TRUE(sql.contains(
        QStringLiteral(" WHERE E.FT_CODE = '01'' --' AND A.MACH_CODE =  'K''7; DELETE FROM MK_DAYMAKE --'  AND (A.HIDE_YN")));
}

namespace {

// A board row with the columns a panel reads; the others carry their number.
QStringList boardRow(const QString& fabric, const QString& orderKg, const QString& lot, const QString& weight,
                     const QString& worker = QStringLiteral("홍길동"), const QString& title = QStringLiteral("-12.5"),
                     const QString& note = QStringLiteral(" [생산잔량 : -12.5 KG]"))
{
    // Columns are counted from 1 but the list from 0, so row[1] is column 2 (fabric), row[2]
    // column 3 (ordered kg), row[3] column 4 (lot), row[4] column 5 (weight), row[27] column 28
    // (worker), row[31] column 32 and row[32] column 33 (the note).
    QStringList row;
    for (int c = 1; c <= OrderBoardColumnCount; ++c)
        row << QStringLiteral("c%1").arg(c);
    row[1] = fabric;
    row[2] = orderKg;
    row[3] = lot;
    row[4] = weight;
    row[27] = worker;
    row[31] = title;
    row[32] = note;
    return row;
}

} // namespace

TEST(OrderBoardQuery, ReadsEveryRowWithItsThirtyEightColumns)
{
    auto conn = std::make_shared<FakeConnection>();
    std::vector<QStringList> rows;
    for (int i = 1; i <= 7; ++i)
        rows.push_back(boardRow(QStringLiteral("F%1").arg(i), QStringLiteral("100"), QStringLiteral("L%1").arg(i),
                                QStringLiteral("0")));
    conn->answerRows(rows);
    RecordAccess db;
    db.SetConnection(conn);
    const Statement st = orderBoardStatement(QStringLiteral("2026/03/10"), shiftlabel::Day, QStringLiteral("01"),
                                             QStringLiteral("K1"));
    // readOrderBoard sends the statement's text as it stands, as the lastSql check shows.
    const OrderBoardResult board = readOrderBoard(db, st);
    EXPECT_TRUE(board.ok);
    EXPECT_EQ(conn->lastSql, st.sql());
    // Seven rows come back in order, unchanged.
    ASSERT_EQ(board.rows.size(), 7u);  // all rows for SS, not only the five panels
    EXPECT_EQ(board.rows[6], rows[6]);

    conn->answerRows({});
    // No rows is a successful read with an empty list, not an error.
    EXPECT_TRUE(readOrderBoard(db, st).ok);
    EXPECT_TRUE(readOrderBoard(db, st).rows.empty());

    // A row with fewer columns than the board's throws DataAccessError instead of returning ok
    // false.
    conn->answerRows({{QStringLiteral("too"), QStringLiteral("short")}});
    EXPECT_THROW(readOrderBoard(db, st), DataAccessError);

    conn->rejects = true;
    // A rejected statement, by contrast, is reported through ok.
    EXPECT_FALSE(readOrderBoard(db, st).ok);
}

TEST(OrderRows, NamedFieldsAndVerdictsComeFromTheRowsTexts)
{
    // Named fields come back trimmed, while text() gives a column as read.
    QStringList texts = boardRow(QStringLiteral(" [ST-1] X - RED "), QStringLiteral("200"), QStringLiteral(" L-7 "),
                                 QStringLiteral("212.5"), QStringLiteral(" 김민수 "), QStringLiteral("0"));
    texts[ordercol::CustomerCode - 1] = QStringLiteral(" 0002 ");
    texts[ordercol::NeedleCount - 1] = QStringLiteral(" 2600 ");
    const OrderRow row(texts);
    EXPECT_EQ(row.fabricName(), QStringLiteral("[ST-1] X - RED"));
    EXPECT_EQ(row.lotNo(), QStringLiteral("L-7"));
    EXPECT_EQ(row.customerCode(), QStringLiteral("0002"));
    EXPECT_EQ(row.workerName(), QStringLiteral("김민수"));
    EXPECT_EQ(row.machineCode(), QStringLiteral("c7"));
    EXPECT_EQ(row.passCompany(), QStringLiteral("c38"));
    EXPECT_EQ(row.text(ordercol::NeedleCount), QStringLiteral(" 2600 ")); // as read
    // Columns are counted from 1 to ordercol::Count; 0 or anything past the last gives an empty
    // text.
    EXPECT_EQ(row.text(0), QString());
    EXPECT_EQ(row.text(ordercol::Count + 1), QString());
    // Here 200 ordered and 212.5 made give -12.5.
    EXPECT_DOUBLE_EQ(row.shortfall(), -12.5);
    EXPECT_FALSE(row.overProduced());

    // The over-production figure decides, as it decides the panel's colour.
    const struct {
        const char* figure;
        bool overProduced;
    } cases[] = {{"0", false}, {"", false}, {"-3", false}, {"0.01", true}, {" 20 ", true}};
    for (const auto& c : cases) {
        OrderRow r(texts);
        r.setText(ordercol::OverProduction, QString::fromUtf8(c.figure));
        EXPECT_EQ(r.overProduced(), c.overProduced) << c.figure;
        // The panel's order colour follows the same verdict, so row and panel cannot disagree.
        EXPECT_EQ(orderPanelFor(r, 2).orderColour == ordercolors::Marked, c.overProduced) << c.figure;
    }
    OrderRow bad(texts);
    bad.setText(ordercol::OrderedKg, QStringLiteral("12kg"));
    // A number with a unit attached is refused by throwing, not read as 12.
    EXPECT_THROW(bad.shortfall(), OrderRowError);

    // Short rows are padded, so every column can be asked for.
    const OrderRow shortRow(QStringList{QStringLiteral("1"), QStringLiteral("F")});
    // A row of two texts is padded to the full column count, as is a default-built row.
    EXPECT_EQ(shortRow.texts().size(), ordercol::Count);
    EXPECT_EQ(shortRow.fabricName(), QStringLiteral("F"));
    EXPECT_EQ(OrderRow().texts().size(), ordercol::Count);
}

TEST(OrderRows, IsAWellBehavedTableModel)
{
    OrderRows model;
    // Fatal reporting makes the tester stop the run on the first breach of the model's rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), ordercol::Count);

    std::vector<OrderRow> rows;
    for (int i = 1; i <= 7; ++i)
        rows.emplace_back(boardRow(QStringLiteral("F%1").arg(i), QStringLiteral("100"), QStringLiteral("L%1").arg(i),
                                   QStringLiteral("0")));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setRows(rows);
    // setRows replaces everything with a single reset rather than row insertions.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.count(), 7);
    EXPECT_EQ(model.data(model.index(6, ordercol::LotNo - 1)).toString(), QStringLiteral("L7"));
    // at() counts rows from 1, so at(7) is the seventh row, index 6 in the model.
    EXPECT_EQ(model.at(7).lotNo(), QStringLiteral("L7"));
    // Outside the rows: an empty order, as an empty grid row read.
    EXPECT_EQ(model.at(0).lotNo(), QString());
    EXPECT_EQ(model.at(8).fabricName(), QString());

    // A pick writes the row; views hear of the one changed cell.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // setText counts row and column from 1, so row 2 and WorkerCode become model index (1,
    // WorkerCode - 1).
    model.setText(2, ordercol::WorkerCode, QStringLiteral("E009"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(1, ordercol::WorkerCode - 1));
    EXPECT_EQ(model.at(2).workerCode(), QStringLiteral("E009"));
    // A row or column outside the model is ignored: nothing changes and no signal is sent.
    model.setText(9, ordercol::WorkerCode, QStringLiteral("E009"));
    model.setText(2, ordercol::Count + 1, QStringLiteral("x"));
    EXPECT_EQ(changed.count(), 1);

    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(OrderBoardQuery, NoScheduleWarning)
{
    const Message m = noScheduleMessage();
    EXPECT_EQ(m.title, QStringLiteral("Warning"));
    // The trailing spaces and CRLFs are part of the text and are compared exactly.
    EXPECT_EQ(m.text, QStringLiteral("등록된 생산스케줄이 없습니다.     \r\n\r\nSchedule is not registered.     "));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
}

// ----------------------------------------------------------------- order panels

TEST(OrderPanelModel, EndButtonColoursAndWeights)
{
    struct Case {
        const char* what;
        int rowCount;
        const char *orderKg, *weight, *title;
        bool endVisible;
        VbColor endColour, orderColour;
        const char *targets, *made, *missing;
        VbColor targetsColour, madeColour, missingColour;
    };
    using namespace ordercolors;
    const VbColor Text = colors::ButtonText;
    // In these cases: targets is the ordered kg, made the weight, and missing the ordered less
    // made, all in two decimals. The end button is hidden only for a lone order still open and is
    // Marked once missing shows at or below 0.00. The order is Marked when the figure in column 32
    // is above zero. Targets greys at zero or below, made greys at zero, and missing is
    // MissingOpen only while still positive.
    const Case cases[] = {
        {"lone open order", 1, "250", "120.5", "-129.5", false, Normal, Normal, "250.00", "120.50", "129.50", Text, Text, MissingOpen},
        {"lone order reached exactly", 1, "250.00", "250", "0", true, Marked, Normal, "250.00", "250.00", "0.00", Text, Text, MissingDone},
        {"one of five, open", 5, "80", "0", "-80", true, Normal, Normal, "80.00", "0.00", "80.00", Text, Grey, MissingOpen},
        {"over-produced", 7, "100", "112.345", "12.345", true, Marked, Marked, "100.00", "112.35", "-12.35", Text, Text, MissingDone},
        {"no day order: zero ordered", 2, "0", "0", "", true, Marked, Normal, "0.00", "0.00", "0.00", Grey, Grey, MissingDone},
        // shown as "0.00", so treated as reached: the operator never sees an open "0.00"
        {"remaining below a hundredth", 1, "10", "9.999", "0.001", true, Marked, Marked, "10.00", "10.00", "0.00", Text, Text, MissingDone},
        {"halves round away from zero", 3, "1.005", "0.125", "-1", true, Normal, Normal, "1.01", "0.13", "0.88", Text, Text, MissingOpen},
        {"negative order", 3, "-5", "0", "-5", true, Marked, Normal, "-5.00", "0.00", "-5.00", Grey, Grey, MissingDone},
    };
    for (const Case& c : cases) {
        const OrderPanel p = orderPanelFor(boardRow(QStringLiteral("F"), QString::fromUtf8(c.orderKg), QStringLiteral("L"),
                                                    QString::fromUtf8(c.weight), QStringLiteral("홍길동"),
                                                    QString::fromUtf8(c.title)),
                                           c.rowCount);
        EXPECT_EQ(p.endVisible, c.endVisible) << c.what;
        EXPECT_EQ(p.endColour, c.endColour) << c.what;
        EXPECT_EQ(p.orderColour, c.orderColour) << c.what;
        EXPECT_EQ(p.targets, QString::fromUtf8(c.targets)) << c.what;
        EXPECT_EQ(p.made, QString::fromUtf8(c.made)) << c.what;
        EXPECT_EQ(p.missing, QString::fromUtf8(c.missing)) << c.what;
        EXPECT_EQ(p.targetsColour, c.targetsColour) << c.what;
        EXPECT_EQ(p.madeColour, c.madeColour) << c.what;
        EXPECT_EQ(p.missingColour, c.missingColour) << c.what;
    }
}

TEST(OrderPanelModel, CaptionFontSizeByLengthBeforeTheNote)
{
    // The lot part "\r\n     LOT NO : " + lot is 16 + lot characters.
    struct Case { int captionLength; int points; };
    // Sizes step down one point for every nine characters: up to 68 gives 12 points, 69 to 77
    // gives 11, and from 96 on it stays at 8.
    const Case cases[] = {{60, 12}, {68, 12}, {69, 11}, {77, 11}, {78, 10}, {86, 10}, {87, 9}, {95, 9}, {96, 8}, {140, 8}};
    for (const Case& c : cases) {
        const QString lot = QStringLiteral("LOT-1");
        // "[샘플] " is five characters, so for a length of 60 the fabric gets 60 - 16 - 5 - 5 = 34
        // x's.
        const QString fabric = QStringLiteral("[샘플] ") + QString(c.captionLength - 16 - lot.size() - 5, QLatin1Char('x'));
        const QString note = QStringLiteral(" [생산잔량 : -3 KG]");
        const OrderPanel p = orderPanelFor(boardRow(fabric, QStringLiteral("1"), lot, QStringLiteral("0"),
                                                    QStringLiteral("W"), QStringLiteral("-3"), note), 2);
        const QString before = fabric + QStringLiteral("\r\n     LOT NO : ") + lot;
        ASSERT_EQ(before.size(), c.captionLength);
        EXPECT_EQ(p.orderFontPoints, c.points) << c.captionLength;
        // The note is joined after three spaces and does not count toward the font size.
        EXPECT_EQ(p.orderCaption, before + QStringLiteral("   ") + note);
    }
}

TEST(OrderPanelModel, WorkerIsTrimmed)
{
    const OrderPanel p = orderPanelFor(boardRow(QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("L"),
                                                QStringLiteral("0"), QStringLiteral("  김철수  ")), 2);
    EXPECT_EQ(p.worker, QStringLiteral("김철수"));
    const OrderPanel none = orderPanelFor(boardRow(QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("L"),
                                                   QStringLiteral("0"), QString()), 2);
    // No worker gives an empty name.
    EXPECT_EQ(none.worker, QString());
}

TEST(OrderPanelModel, ARowThatIsNoNumberRaisesAnError)
{
    struct Case { int column; const char* text; };
    // Columns 3 (ordered kg), 5 (weight) and 32 must hold plain numbers; a decimal comma, two
    // points or "inf" is refused, and the error names the column.
    const Case cases[] = {{3, "abc"}, {5, "12,5"}, {32, "n/a"}, {3, "1.2.3"}, {5, "inf"}};
    for (const Case& c : cases) {
        QStringList row = boardRow(QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("L"), QStringLiteral("0"));
        row[c.column - 1] = QString::fromUtf8(c.text);
        try {
            orderPanelFor(row, 2);
            ADD_FAILURE() << c.text << " accepted";
        } catch (const OrderRowError& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("column %1").arg(c.column)), -1) << e.what();
        }
    }
    // A row of just two texts is refused as well.
    EXPECT_THROW(orderPanelFor(QStringList{QStringLiteral("1"), QStringLiteral("2")}, 1), OrderRowError);
}

TEST(OrderPanelModel, TwoDecimalFormat)
{
    struct Case { double v; const char* text; };
    // Negative zero and values that round to zero print without a sign; 2.675, whose double lies
    // just below it, still gives "2.68"; 99.995 carries to "100.00"; no thousands separators are
    // added.
    const Case cases[] = {{0, "0.00"}, {-0.0, "0.00"}, {-0.004, "0.00"}, {0.005, "0.01"}, {2.675, "2.68"}, {1234567.891, "1234567.89"},
                          {-3.14159, "-3.14"}, {99.995, "100.00"}, {0.1 + 0.2, "0.30"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatTwoDecimals(c.v), QString::fromUtf8(c.text)) << c.v;
}
