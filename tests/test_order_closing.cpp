// Closing a work order from the board: the schedule and permission rules as
// tables, the statement's text, and BTNEND on the fixture mill - refusals,
// No, the close itself with the board reloaded, an order without sample
// data, and an order that went away before the close.
#include "support/EntryTerminal.h"

#include "production/OrderClosing.h"
#include "production/OrderClosingRule.h"

#include <QLocale>

using entrytest::EntryTerminal;
using entrytest::touch;
using knit::ClosingSchedule;
using knit::Message;
using knit::MsgAnswer;
using knit::MsgButtons;
using knit::MsgIcon;

namespace {

const Message ScheduleMessage{
    QStringLiteral("Warning"),
    QStringLiteral("추가등록된 생산스케줄이 없어 지시종료를 할 수 없습니다.     \r\n\r\nSchedule is not registered.     "),
    MsgIcon::Exclamation, MsgButtons::Ok};
const Message PermissionMessage{QStringLiteral("Warning"),
                                QStringLiteral(" 권한이 없습니다.  \n\nYou don't have permissions to close this order. "),
                                MsgIcon::Exclamation, MsgButtons::Ok};
const Message Question{QStringLiteral("Question"),
                       QStringLiteral("작업지시를 종료하시겠습니까?     \r\n\r\nDo you want to quit working order?     "),
                       MsgIcon::Question, MsgButtons::YesNo};
const Message NotClosedMessage{
    QStringLiteral("Warning"),
    QStringLiteral("작업지시 종료가 실행되지 않았습니다.     \r\n\r\nCan not complete.     "),
    MsgIcon::Exclamation, MsgButtons::Ok};

} // namespace

TEST(OrderClosingRule, ScheduleWindowByShift)
{
    struct Case {
        const char* shift;
        const char* workingDate;
        const char* serverTime;
        int orders;
        bool allowed;
    };
    const Case cases[] = {
        // The day shift's window opens at 18:30 of the server's day.
        {"(Day)", "2026/03/02", "2026-03-02 18:29:59", 1, false},
        {"(Day)", "2026/03/02", "2026-03-02 18:30:00", 1, true},
        {"(Day)", "2026/03/02", "2026-03-02 09:15:30", 1, false},
        {" (Day) ", "2026/03/02", "2026-03-02 23:59:59", 1, true},
        // Night and evening: 07:30 on the day after the working date, across
        // month and year ends and a short February.
        {"(Night)", "2026/03/31", "2026-03-31 21:00:00", 1, false},
        {"(Night)", "2026/03/31", "2026-04-01 07:29:59", 1, false},
        {"(Night)", "2026/03/31", "2026-04-01 07:30:00", 1, true},
        {"(Evening)", "2026/12/31", "2027-01-01 07:29:00", 1, false},
        {"(Evening)", "2026/12/31", "2027-01-01 07:30:59", 1, true},
        {"(Evening)", "2026/02/28", "2026-03-01 07:30:00", 1, true},
        {"(Evening)", "2026/02/28", "2026-02-29 08:00:00", 1, false}, // no such day: still before March 1st
        // A second order on the board always allows.
        {"(Day)", "2026/03/02", "2026-03-02 09:15:30", 2, true},
        {"(Night)", "2026/03/31", "2026-03-31 21:00:00", 2, true},
        {"(Evening)", "2026/03/31", "", 5, true},
        // A time that could not be read is earlier than every limit.
        {"(Day)", "2026/03/02", "", 1, false},
        {"(Evening)", "2026/03/31", "", 1, false},
        // Without a readable working date there is no window.
        {"(Evening)", "", "2027-01-01 08:00:00", 1, false},
    };
    for (const Case& c : cases) {
        const ClosingSchedule schedule{QString::fromUtf8(c.serverTime), QString::fromUtf8(c.shift),
                                       QString::fromUtf8(c.workingDate), c.orders};
        EXPECT_EQ(knit::closingAllowedBySchedule(schedule), c.allowed)
            << c.shift << " " << c.workingDate << " at '" << c.serverTime << "' with " << c.orders << " orders";
    }
}

TEST(OrderClosingRule, NightLimitIsWrittenYearMonthDayInEveryLocale)
{
    const QLocale saved;
    for (const QLocale& locale : {QLocale(QLocale::Korean, QLocale::SouthKorea), QLocale(QLocale::German),
                                  QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Arabic)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(knit::nightClosingLimit(QStringLiteral("2026/12/31")), QStringLiteral("2027-01-01 07:30"))
            << locale.name().toStdString();
    }
    QLocale::setDefault(saved);
}

TEST(OrderClosingRule, AddressesFrom160OnMayNotClose)
{
    const std::pair<const char*, bool> cases[] = {
        {"192.168.0.5", true},    {"192.168.0.99", true},  {"192.168.0.159", true}, {"192.168.0.160", false},
        {"192.168.0.161", false}, {"192.168.0.200", false}, {"10.1.2.255", false},
    };
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(knit::terminalMayCloseOrders(QString::fromLatin1(address)), allowed) << address;
}

TEST(OrderClosingRule, StatementHidesTheOrderAndMatchesMissingSampleDataByEmptyText)
{
    const knit::RollOrderKey key{QStringLiteral("M01"), QStringLiteral("PO'1"), QStringLiteral("0001"),
                                 QStringLiteral("1"),   QStringLiteral("2"),    QString(),
                                 QString()};
    const knit::Statement s = knit::orderClosingStatement(key);
    ASSERT_TRUE(s.isValid());
    EXPECT_EQ(s.sql(), QStringLiteral(" UPDATE MK_ROLL_ORDER SET \r\n HIDE_YN = 'Y' \r\n WHERE \r\n"
                                      " MACH_CODE = 'M01' \r\n AND PO_NO = 'PO''1' \r\n AND COM_CODE = '0001' \r\n"
                                      " AND WS_SERL = 1 \r\n AND NAME_NO = 2 \r\n"
                                      " AND ISNULL(SMP_NO, '') = '' \r\n AND ISNULL(BODY_GUBUN, '') = '' \r\n"));
    // The numbers go in unquoted: text there is never sent.
    knit::RollOrderKey bad = key;
    bad.wsSerial = QStringLiteral("1 OR 1=1");
    EXPECT_FALSE(knit::orderClosingStatement(bad).isValid());
}

namespace {

class OrderClosingTest : public EntryTerminal {
protected:
    void SetUp() override
    {
        EntryTerminal::SetUp();
        useAddress(QStringLiteral("192.168.0.5"));
    }

    void useAddress(const QString& address)
    {
        frm->setAddressProvider([address] { return address; });
        frm->Form_Activate();
    }

    void at(int hour, int minute, int second = 0, QDate day = QDate(2026, 3, 2))
    {
        clock->set(QDateTime(day, QTime(hour, minute, second)));
    }

    QString hidden(const QString& machine, int serl)
    {
        return committedRow(QStringLiteral("SELECT HIDE_YN FROM MK_ROLL_ORDER WHERE MACH_CODE = '%1' AND SERL = %2")
                                .arg(machine)
                                .arg(serl))
            .value(0);
    }

    bool panelShown(int k) { return !board().panel(k).SPORD->isHidden(); }
};

} // namespace

TEST_F(OrderClosingTest, SecondOrderOnTheBoardLetsTheFirstBeClosedAndTheBoardReloads)
{
    openBoard(QStringLiteral("M01"));
    ASSERT_TRUE(panelShown(2));
    messages.clear();

    touch(board().panel(1).BTNEND);

    EXPECT_EQ(messages.shown(), std::vector<Message>{Question});
    EXPECT_EQ(hidden(QStringLiteral("M01"), 1), QStringLiteral("Y"));
    EXPECT_EQ(hidden(QStringLiteral("M01"), 2), QStringLiteral("N"));
    EXPECT_EQ(hidden(QStringLiteral("M02"), 1), QStringLiteral("N"));
    // The board of the same machine, without the closed order.
    EXPECT_FALSE(shell().SP3->isHidden());
    EXPECT_TRUE(shell().SP1->isHidden());
    EXPECT_TRUE(panelShown(1));
    EXPECT_FALSE(panelShown(2));
    EXPECT_EQ(board().orders().count(), 1);
    EXPECT_TRUE(board().panel(1).BTNORD->caption().contains(QStringLiteral("NAVY")));
}

TEST_F(OrderClosingTest, OneOrderWaitsForTheDayShiftWindow)
{
    openBoard(QStringLiteral("M02"));
    ASSERT_FALSE(panelShown(2));

    at(18, 29, 59);
    messages.clear();
    touch(board().panel(1).BTNEND);
    EXPECT_EQ(messages.shown(), std::vector<Message>{ScheduleMessage});
    EXPECT_EQ(hidden(QStringLiteral("M02"), 1), QStringLiteral("N"));
    EXPECT_FALSE(shell().SP3->isHidden());
    EXPECT_TRUE(panelShown(1));

    at(18, 30, 0);
    messages.clear();
    touch(board().panel(1).BTNEND);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().front(), Question);
    EXPECT_EQ(hidden(QStringLiteral("M02"), 1), QStringLiteral("Y"));
    EXPECT_FALSE(panelShown(1)); // the machine has no order left
}

TEST_F(OrderClosingTest, RefusalsAndNoLeaveTheOrderAndTheBoard)
{
    struct Case {
        const char* address;
        MsgAnswer answer;
        std::vector<Message> shown;
    };
    const Case cases[] = {
        {"192.168.0.160", MsgAnswer::Yes, {PermissionMessage}},
        {"192.168.0.200", MsgAnswer::Yes, {PermissionMessage}},
        {"192.168.0.159", MsgAnswer::No, {Question}},
    };
    for (const Case& c : cases) {
        useAddress(QString::fromLatin1(c.address));
        openBoard(QStringLiteral("M01"));
        messages.clear();
        messages.setDefaultAnswer(c.answer);
        touch(board().panel(1).BTNEND);
        EXPECT_EQ(messages.shown(), c.shown) << c.address;
        EXPECT_EQ(hidden(QStringLiteral("M01"), 1), QStringLiteral("N")) << c.address;
        EXPECT_TRUE(panelShown(2)) << c.address;
        EXPECT_EQ(board().orders().count(), 2) << c.address;
    }
}

TEST_F(OrderClosingTest, OrderWithoutSampleDataIsClosed)
{
    // An order whose sample columns were never written: the board shows them
    // empty, and the close must still find the order.
    ASSERT_TRUE(other.Execute(
        QStringLiteral("UPDATE MK_ROLL_ORDER SET SMP_NO = NULL, BODY_GUBUN = NULL WHERE MACH_CODE = 'M01'")));
    openBoard(QStringLiteral("M01"));
    messages.clear();
    touch(board().panel(2).BTNEND);
    EXPECT_EQ(messages.shown(), std::vector<Message>{Question});
    EXPECT_EQ(hidden(QStringLiteral("M01"), 2), QStringLiteral("Y"));
    EXPECT_EQ(hidden(QStringLiteral("M01"), 1), QStringLiteral("N"));
}

TEST_F(OrderClosingTest, OrderClosedElsewhereIsReportedAsNotDone)
{
    openBoard(QStringLiteral("M01"));
    // The order is taken off the machine elsewhere while this board is up.
    ASSERT_TRUE(other.Execute(QStringLiteral("DELETE FROM MK_ROLL_ORDER WHERE MACH_CODE = 'M01' AND SERL = 1")));
    messages.clear();
    touch(board().panel(1).BTNEND);
    EXPECT_EQ(messages.shown(), (std::vector<Message>{Question, NotClosedMessage}));
    // Not reloaded as if it had worked.
    EXPECT_TRUE(panelShown(2));
    EXPECT_EQ(board().orders().count(), 2);
    EXPECT_EQ(hidden(QStringLiteral("M01"), 2), QStringLiteral("N"));
}

TEST_F(OrderClosingTest, RejectedStatementIsRolledBack)
{
    // A stored work-sheet serial that is no number: the statement is never sent.
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE MK_ROLL_ORDER SET WS_SERL = '1;' WHERE MACH_CODE = 'M01' AND SERL = 1")));
    openBoard(QStringLiteral("M01"));
    ASSERT_TRUE(panelShown(1));
    messages.clear();
    touch(board().panel(1).BTNEND);
    EXPECT_EQ(messages.shown(), (std::vector<Message>{Question, NotClosedMessage}));
    EXPECT_EQ(hidden(QStringLiteral("M01"), 1), QStringLiteral("N"));
    EXPECT_TRUE(panelShown(2));
}
