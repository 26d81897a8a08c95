// The floor terminal window FRMFAC driven headless on a small embedded store:
// loading and activation, the clock tick and idle return, section and machine
// selection, the order board, the exit panel and the keypad. Controls are
// found by their control names and touched through QTest; message boxes are
// read from the recording double; the server clock stands where each test
// puts it.
#include "platform/Clock.h"
#include "platform/ErrorTrap.h"
#include "platform/MessageService.h"
#include "platform/TickSource.h"
#include "platform/VbColor.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "platform/widgets/TouchLineEdit.h"
#include "platform/widgets/TwipLayout.h"
#include "support/FailingConnection.h"
#include "support/FixtureStore.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/MessagePrint.h"
#include "support/NamedControls.h"
#include "support/QtPrint.h"
#include "support/RecordingMessageService.h"
#include "frmfac/FrmFac.h"
#include "terminal/MachineQuery.h"
#include "terminal/OrderBoardQuery.h"
#include "terminal/OrderPanelModel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using knit::FrmFac;
using knit::Message;
using knit::MsgButtons;
using knit::MsgIcon;
namespace ui = knit::ui;

namespace {

// ---------------------------------------------------------------------------
// The fixture mill. Working date 2026/03/02, the server clock at 09:15:30
// (day shift) unless a test moves it.
//
// Section 01 (machines in name order):
//   A01/M01  seven running orders (board of five, SS of seven)
//   A02/M02  one order: 200 kg ordered for the day, 50 kg made; also an
//            evening order of 77 kg on 2026/03/02
//   A03/M03  not in use
//   A04/M04  six roll orders, one closed (HIDE_YN 'Y'); order 1 over-produced,
//            order 2 without a day order; HIDE_YN NULL, 'N' and 'X' listed
//   A05/M05  no orders
//   A06/M06  one order whose 20 kg are already passed (25 kg made)
// Section 02: no machines. Section 03: 71 machines C001..C071.
// ---------------------------------------------------------------------------

QString seedSql()
{
    // The seed script is one string run against the embedded store. MK_MACHINE rows go in out of
    // name order (M04 first), so the section list's ordering by name is really exercised. M03 has
    // USE_YN 'N'. M04 roll order 1 points at pattern 9, which has only 10 kg ordered overall. M04
    // roll order 2 has no day order for the date. M02 gets both a 'D' day order (200 kg) and a 'V'
    // one (77 kg). Day-make rows give M02 30+20 = 50 kg, M04 30 kg and M06 25 kg.
    QString sql = QStringLiteral(R"SQL(
INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, USE_YN, FT_CODE) VALUES
  ('M04', 'A04', 'Y', '01'), ('M02', 'A02', 'Y', '01'), ('M01', 'A01', 'Y', '01'), ('M03', 'A03', 'N', '01'),
  ('M05', 'A05', 'Y', '01'), ('M06', 'A06', 'Y', '01');
INSERT INTO TSL15 (CODE, SNAME) VALUES ('0001', '한빛니트');
INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES
  ('E001', '김민수', '3011', '0'), ('E002', 'Nguyen Thi Thanh Huong', '3011', '0');
INSERT INTO MK_JSTYLE (COM_CODE, PO_NO, STYLE_NO, IS_MAKE) VALUES ('0001', 'PO1', 'ST-100', 'Y');
INSERT INTO MK_WORKSHEET (COM_CODE, PO_NO, WS_SERL, WS_NAME, TG_CODE, CHIM_SU) VALUES
  ('0001', 'PO1', 1, '30/1 싱글저지', 'SJ', 2400);
INSERT INTO MK_WS_PATTERN (COM_CODE, PO_NO, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG) VALUES
  ('0001', 'PO1', 1, 1, 'BLACK', 1000), ('0001', 'PO1', 1, 2, 'NAVY', 1000), ('0001', 'PO1', 1, 3, 'RED', 1000),
  ('0001', 'PO1', 1, 4, 'GREY', 1000), ('0001', 'PO1', 1, 5, 'IVORY', 1000), ('0001', 'PO1', 1, 6, 'KHAKI', 1000),
  ('0001', 'PO1', 1, 7, 'OLIVE', 1000), ('0001', 'PO1', 1, 9, 'PINK', 10);
INSERT INTO MK_ROLL_ORDER (MACH_CODE, SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, LOT_NO, PASS_COM, CHIM_SU, UNITCOUNT,
                           HIDE_YN, INS_DATE) VALUES
  ('M01', 1, '0001', 'PO1', 1, 1, 'L-1', 'P1', 2400, 1500, 'N', '2026-03-01 08:01:00'),
  ('M01', 2, '0001', 'PO1', 1, 2, 'L-2', 'P1', 2400, 1500, 'N', '2026-03-01 08:02:00'),
  ('M01', 3, '0001', 'PO1', 1, 3, 'L-3', 'P1', 2400, 1500, 'N', '2026-03-01 08:03:00'),
  ('M01', 4, '0001', 'PO1', 1, 4, 'L-4', 'P1', 2400, 1500, 'N', '2026-03-01 08:04:00'),
  ('M01', 5, '0001', 'PO1', 1, 5, 'L-5', 'P1', 2400, 1500, 'N', '2026-03-01 08:05:00'),
  ('M01', 6, '0001', 'PO1', 1, 6, 'L-6', 'P1', 2400, 1500, 'N', '2026-03-01 08:06:00'),
  ('M01', 7, '0001', 'PO1', 1, 7, 'L-7', 'P1', 2400, 1500, 'N', '2026-03-01 08:07:00'),
  ('M02', 1, '0001', 'PO1', 1, 1, 'L-21', 'P2', 2400, 1500, 'N', '2026-03-01 08:00:00'),
  ('M04', 1, '0001', 'PO1', 1, 9, 'L-41', 'P4', 2400, 1500, 'N', '2026-03-01 08:01:00'),
  ('M04', 2, '0001', 'PO1', 1, 2, 'L-42', 'P4', 2400, 1500, 'N', '2026-03-01 08:02:00'),
  ('M04', 3, '0001', 'PO1', 1, 3, 'L-43', 'P4', 2400, 1500, 'Y', '2026-03-01 08:03:00'),
  ('M04', 4, '0001', 'PO1', 1, 4, 'L-44', 'P4', 2400, 1500, NULL, '2026-03-01 08:04:00'),
  ('M04', 5, '0001', 'PO1', 1, 5, 'L-45', 'P4', 2400, 1500, 'X', '2026-03-01 08:05:00'),
  ('M04', 6, '0001', 'PO1', 1, 6, 'L-46', 'P4', 2400, 1500, 'N', '2026-03-01 08:06:00'),
  ('M06', 1, '0001', 'PO1', 1, 2, 'L-61', 'P6', 2400, 1500, 'N', '2026-03-01 08:00:00');
INSERT INTO MK_DAY_ORDER (MACH_CODE, ORDER_DATE, DAY_GUBUN, ORD_SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, ORDER_KG,
                          RPM, WORK_ID) VALUES
  ('M01', '2026/03/02', 'D', 1, '0001', 'PO1', 1, 1, 101, 24, 'E001'),
  ('M01', '2026/03/02', 'D', 2, '0001', 'PO1', 1, 2, 102, 24, 'E002'),
  ('M01', '2026/03/02', 'D', 3, '0001', 'PO1', 1, 3, 103, 24, 'E001'),
  ('M01', '2026/03/02', 'D', 4, '0001', 'PO1', 1, 4, 104, 24, 'E001'),
  ('M01', '2026/03/02', 'D', 5, '0001', 'PO1', 1, 5, 105, 24, 'E001'),
  ('M01', '2026/03/02', 'D', 6, '0001', 'PO1', 1, 6, 106, 24, 'E001'),
  ('M01', '2026/03/02', 'D', 7, '0001', 'PO1', 1, 7, 107, 24, 'E001'),
  ('M02', '2026/03/02', 'D', 1, '0001', 'PO1', 1, 1, 200, 24, 'E001'),
  ('M02', '2026/03/02', 'V', 1, '0001', 'PO1', 1, 1, 77, 24, 'E001'),
  ('M04', '2026/03/02', 'D', 1, '0001', 'PO1', 1, 9, 50, 24, 'E001'),
  ('M04', '2026/03/02', 'D', 4, '0001', 'PO1', 1, 4, 60, 24, 'E001'),
  ('M04', '2026/03/02', 'D', 5, '0001', 'PO1', 1, 5, 60, 24, 'E001'),
  ('M04', '2026/03/02', 'D', 6, '0001', 'PO1', 1, 6, 60, 24, 'E001'),
  ('M06', '2026/03/02', 'D', 1, '0001', 'PO1', 1, 2, 20, 24, 'E001');
INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG)
  VALUES
  ('A02-26030201', '2026/03/02', 'M02', 1, 'D', 'L-21', 24, 1500, 30, 30),
  ('A02-26030202', '2026/03/02', 'M02', 1, 'D', 'L-21', 24, 1500, 20, 20),
  ('A04-26030201', '2026/03/02', 'M04', 1, 'D', 'L-41', 24, 1500, 30, 30),
  ('A06-26030201', '2026/03/02', 'M06', 1, 'D', 'L-61', 24, 1500, 25, 25);
)SQL");
    // A second INSERT adds 71 section-03 machines, one more than the 70 machine buttons. Their
    // codes run K001..K071 and their names C001..C071, so tags and captions differ.
    sql += QStringLiteral("INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, USE_YN, FT_CODE) VALUES ");
    // The first value gets no leading comma. The first arg fills %1 and the second fills both %2
    // places, three digits zero-padded. For example, i = 7 gives "('K007', 'C007', 'Y', '03')" and
    // i = 8 gives ", ('K008', 'C008', 'Y', '03')".
    for (int i = 1; i <= 71; ++i)
        sql += QStringLiteral("%1('K%2', 'C%2', 'Y', '03')").arg(i > 1 ? QStringLiteral(", ") : QString()).arg(i, 3, 10, QLatin1Char('0'));
    // The semicolon ends the single multi-row statement built by the loop.
    sql += QStringLiteral(";");
    return sql;
}

using storetest::FailingConnection;

// Turns a colour written with its bytes in the order the parameter name gives into a QColor
// through VbColor. This lets expectations compare directly with widget colours.
QColor vb(quint32 bbggrr)
{
    return knit::VbColor(bbggrr).toQColor();
}

// NamedControls takes this fixture as its parameter and finds controls in the window returned by
// controlWindow. That lookup is valid only after open() has built frm.
class FrmFacTest : public ::testing::Test, public NamedControls<FrmFacTest> {
public:
    // The window NamedControls searches.
    QWidget* controlWindow() const { return frm.get(); }

protected:
    void SetUp() override
    {
        // Receives the store's message when seeding fails, so the assertion prints why.
        QString error;
        // ASSERT inside SetUp stops this test before any window is built if the seed script fails.
        ASSERT_TRUE(m_store.build(seedSql(), &error)) << error.toStdString();
        // The store's own clock serves the server time. Moving it changes what the window reads on
        // its next tick or touch.
        clock = m_store.clock;
        // The wrapper forwards to the store connection. It lets a test make queries containing a
        // given text fail, and it counts queries.
        connection = std::make_shared<FailingConnection>(m_store.connection);
    }

    // Members are destroyed in reverse order, so m_store (declared last) would go before frm.
    // Resetting frm here ends the window while its connection still stands.
    void TearDown() override { frm.reset(); }

    // Builds the window (loading), shows it and activates it; the first tick
    // puts date, shift and home state on the screen.
    FrmFac& open(std::function<QString()> exitCode = FrmFac::defaultExitCode)
    {
        // The window gets the counting connection, the recording message double, the manual tick
        // source and the exit code provider.
        frm = std::make_unique<FrmFac>(connection, messages, ticks, std::move(exitCode));
        // Quitting only records the status, so tests can check for 0 or 1 and go on running.
        frm->setQuit([this](int status) { quits.push_back(status); });
        // A fixed address, which activation copies into TerminalIP.
        frm->setAddressProvider([] { return QStringLiteral("10.0.0.161"); });
        // Sets a fixed window size before the window is shown.
        frm->resize(1024, 768);
        return *frm;
    }
    FrmFac& openAndStart(std::function<QString()> exitCode = FrmFac::defaultExitCode)
    {
        // Builds the window without showing or activating it, as the loading test needs.
        open(std::move(exitCode));
        frm->show();
        // Activation presets the idle counter to its limit (60000 ms). The tick that follows
        // therefore counts as an idle timeout and paints date, shift and home.
        frm->Form_Activate();
        // Without this first tick the date and shift captions are not yet filled in.
        ticks.tick();
        return *frm;
    }

    // Sends a real double click at the widget centre, so the double-click handler runs rather than
    // two single touches.
    void doubleTouch(QWidget* w) { QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // The central panels shown now, in the order SP1..SP7, sspLot.
    QStringList shownPanels() const
    {
        // Names are collected in a fixed order, so comparisons with a one-element list also prove
        // that no other panel is visible.
        QStringList out;
        for (const char* p : {"SP1", "SP2", "SP3", "SP4", "SP5", "SP6", "SP7", "sspLot"})
            if (shown(p))
                out << QString::fromLatin1(p);
        return out;
    }
    QStringList shownMachines() const
    {
        QStringList out;
        // Walks all 70 machine buttons in index order. Hidden buttons are skipped, so the list
        // holds only what the last section filled.
        for (int j = 1; j <= 70; ++j)
            if (shown("BTN_HO", j))
                out << control<ui::PictureButton>("BTN_HO", j)->caption();
        return out;
    }
    QString caption(const char* name) const { return control<ui::TouchLabel>(name)->caption(); }
    QString caption(const char* name, int index) const { return control<ui::TouchLabel>(name, index)->caption(); }

    void touchMachine(int section, const QString& name)
    {
        // Selecting the section first fills the buttons; the wanted name is then searched among
        // them.
        touch("BTN_S", section);
        for (int j = 1; j <= 70; ++j) {
            auto* b = control<ui::PictureButton>("BTN_HO", j);
            // Hidden buttons may keep a caption from an earlier section, so only visible ones are
            // matched.
            if (!b->isHidden() && b->caption() == name) {
                touch(b);
                return;
            }
        }
        // A non-fatal failure, so the test still runs on and shows its later mismatches too.
        ADD_FAILURE() << "no machine button " << name.toStdString();
    }

    // The clock from the store, moved by tests to set the server time.
    std::shared_ptr<knit::ManualClock> clock;
    // The wrapped connection the window uses, kept so tests can inject failures and read its query
    // count.
    std::shared_ptr<FailingConnection> connection;
    knit::RecordingMessageService messages;
    knit::ManualTickSource ticks;
    std::unique_ptr<FrmFac> frm;
    // Each status passed to the quit callback, in call order.
    std::vector<int> quits;

private:
    // Declared last, so it is destroyed before frm unless TearDown has already reset frm.
    storetest::FixtureStore m_store;
};

// ---------------------------------------------------------------------------
// Loading, activation, clock tick
// ---------------------------------------------------------------------------

TEST_F(FrmFacTest, LoadingShowsOnlyTheHomePanelAndNoMachineButtons)
{
    // Builds the window without showing or activating it, which leaves the state right after
    // loading.
    open();
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP1")});
    EXPECT_TRUE(shownMachines().isEmpty());
    EXPECT_FALSE(shown("SPBarcode"));
    EXPECT_FALSE(shown("LBLDATE"));
    EXPECT_FALSE(shown("lblDB"));
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(shown("BTN_S", i)) << i;
    // The central panels lie on one central area.
    const QRect centre = ui::TwipLayout::placing(control("SP1"))->twipRect(control("SP1"));
    // Places are compared in twips through TwipLayout rather than in pixels.
    EXPECT_EQ(centre.topLeft(), QPoint(3070, 990));
    for (const char* p : {"SP2", "SP3", "SP4", "SP5", "SP6", "SP7", "sspLot"})
        EXPECT_EQ(ui::TwipLayout::placing(control(p))->twipRect(control(p)), centre) << p;
    // 500 ms ticks against the 60000 ms idle limit make the 120-tick idle return seen below.
    EXPECT_EQ(ticks.intervalMs(), 500);
    EXPECT_TRUE(ticks.isRunning());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(FrmFacTest, FirstTickAfterActivationShowsDateShiftAndHome)
{
    open();
    frm->Form_Activate();
    // Before any tick the counter already stands at the limit.
    EXPECT_EQ(frm->state().IdleMillis, 60000);
    EXPECT_EQ(frm->state().EntryBusy, 0);
    EXPECT_EQ(frm->state().TerminalIP, QStringLiteral("10.0.0.161"));
    // This tick reaches the limit, goes home, and sets the counter back to 0.
    ticks.tick();
    EXPECT_EQ(caption("LBLDATE"), QStringLiteral("2026/03/02"));
    EXPECT_EQ(caption("LBLDATE1"), QStringLiteral("2026 / 03 / 02"));
    EXPECT_EQ(caption("LBLDN"), QStringLiteral("(Day)"));
    EXPECT_EQ(frm->state().IdleMillis, 0);
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP1")});
}

TEST_F(FrmFacTest, ActivationRunsTheScaleConnectorEveryTime)
{
    open();
    int connects = 0;
    frm->setScaleConnector([&] { ++connects; });
    frm->Form_Activate();
    frm->Form_Activate();
    EXPECT_EQ(connects, 2);
}

TEST_F(FrmFacTest, IdleReturnComesOnTheHundredAndTwentiethTick)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A01"));
    frm->findChild<ui::TouchLabel*>(QStringLiteral("LBLWEIGHT"))->setCaption(QStringLiteral("12.3kg"));
    ASSERT_EQ(shownPanels(), QStringList{QStringLiteral("SP3")});
    ASSERT_EQ(frm->state().IdleMillis, 0);

    // 119 ticks of 500 ms add 59500 ms, still below the 60000 limit, so the board stays.
    ticks.tick(119);
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP3")});
    EXPECT_EQ(frm->state().IdleMillis, 59500);
    EXPECT_FALSE(shownMachines().isEmpty());

    // Moving the clock before the timeout tick shows that the home return also recomputes the
    // shift caption.
    clock->set(QDateTime(QDate(2026, 3, 2), QTime(14, 0, 0)));
    // The 120th tick reaches 60000 and returns home. It clears the machine buttons, their colours
    // and the weight, while the section and slot stay in state.
    ticks.tick();
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP1")});
    EXPECT_EQ(frm->state().IdleMillis, 0);
    EXPECT_TRUE(shownMachines().isEmpty());
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(shown("BTN_S", i)) << i;
    for (int j = 1; j <= 70; ++j)
        EXPECT_EQ(control<ui::PictureButton>("BTN_HO", j)->backColor(), vb(0xD2EBEC)) << j;
    EXPECT_EQ(caption("LBLWEIGHT"), QStringLiteral("0.0"));
    EXPECT_EQ(caption("LBLDN"), QStringLiteral("(Night)"));
    // Section and machine stay remembered.
    EXPECT_EQ(frm->state().SectionCode, QStringLiteral("01"));
    EXPECT_EQ(frm->state().MachineSlot, 1);
}

TEST_F(FrmFacTest, NoIdleReturnWhileAnEntryIsOpen)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A01"));
    // A busy entry stops the idle count; 1000 ticks would otherwise be 500 s.
    frm->state().EntryBusy = 1;
    // A busy entry stops the idle count; 1000 ticks would otherwise be 500 s.
    ticks.tick(1000);
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP3")});
    EXPECT_EQ(frm->state().IdleMillis, 0);
}

TEST_F(FrmFacTest, ReturnFromAnotherWindowGoesHomeWithinOneTickEvenDuringAnEntry)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A01"));
    frm->state().EntryBusy = 1;
    ticks.tick(10);
    // A deactivate followed by an activate counts as coming back from another window. That clears
    // EntryBusy and presets the idle counter, so the next tick goes home.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(frm.get(), &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(frm.get(), &activate);
    EXPECT_EQ(frm->state().EntryBusy, 0);
    // The single tick after reactivation is enough because activation preset the idle counter to
    // its limit.
    ticks.tick();
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP1")});
}

TEST_F(FrmFacTest, ClosingOneOfItsOwnMessageBoxesIsNoActivation)
{
    openAndStart();
    // While the "no schedule" box is up the window loses its activation, and
    // gets it back when the box closes.
    messages.setOnShow([&](const Message&) {
        // The double sends the deactivation while its box is being shown, the same order a real
        // modal box would cause.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(frm.get(), &deactivate);
    });
    // A05 has no orders, so this touch raises the one warning box.
    touchMachine(1, QStringLiteral("A05"));
    ASSERT_EQ(messages.shown().size(), 1u);
    // Set after the box, so the check below shows that the activation left it alone.
    frm->state().EntryBusy = 1;
    // Arrives after the window's own box closed, so it must not reset the entry or preset the idle
    // counter.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(frm.get(), &activate);
    EXPECT_EQ(frm->state().EntryBusy, 1);
    EXPECT_EQ(frm->state().IdleMillis, 0);
}

TEST_F(FrmFacTest, AServerWithoutTimeEndsTheProgramAfterTheErrorBox)
{
    openAndStart();
    // Every statement containing this text now fails, which includes the tick's clock read.
    connection->failQueriesWith(QStringLiteral("GETDATE()"));
    ticks.tick();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0], (Message{QStringLiteral("자료 관리"), QStringLiteral("connection lost"),
                                           MsgIcon::Exclamation, MsgButtons::Ok}));
    // The error box comes first, then quit with status 1.
    EXPECT_EQ(quits, std::vector<int>{1});
    // The tick source is stopped so no further tick reaches the handler.
    EXPECT_FALSE(ticks.isRunning());
    // Even a tick delivered by hand after the stop must not show a second box.
    ticks.tick(); // a tick already queued does nothing more
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST_F(FrmFacTest, ASectionTouchWithoutServerTimeEndsTheProgramBeforeAnyQuery)
{
    openAndStart();
    connection->failQueriesWith(QStringLiteral("GETDATE()"));
    // The query count before the touch; the section touch must stop after its first statement.
    const int before = connection->queries;
    touch("BTN_S", 1);
    // Exactly one more statement (the clock read) ran; the machine list query never started.
    EXPECT_EQ(connection->queries, before + 1); // the clock only
    EXPECT_EQ(quits, std::vector<int>{1});
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("자료 관리"));
    EXPECT_TRUE(shownMachines().isEmpty());
}

// ---------------------------------------------------------------------------
// Section and machine selection
// ---------------------------------------------------------------------------

TEST_F(FrmFacTest, SectionListsItsMachinesInUseByName)
{
    openAndStart();
    // Both of these are set only to check that a section touch clears them.
    frm->state().IdleMillis = 3000;
    // Both of these are set only to check that a section touch clears them.
    control<ui::TouchLineEdit>("TXTPW")->setText(QStringLiteral("38"));
    touch("BTN_S", 1);
    // A03 is left out (USE_YN 'N'), and names come in order although M04 was inserted first.
    EXPECT_EQ(shownMachines(), (QStringList{"A01", "A02", "A04", "A05", "A06"}));
    // Each button's tag holds the machine code behind its caption.
    EXPECT_EQ(control<ui::PictureButton>("BTN_HO", 1)->tag(), QStringLiteral("M01"));
    // Button 3 holds M04 and not M03, because the unused machine takes no slot.
    EXPECT_EQ(control<ui::PictureButton>("BTN_HO", 3)->tag(), QStringLiteral("M04"));
    EXPECT_FALSE(shown("BTN_S", 1));
    EXPECT_TRUE(shown("IMG_S_ON", 1));
    for (int i = 2; i <= 7; ++i)
        EXPECT_TRUE(shown("BTN_S", i)) << i;
    EXPECT_EQ(frm->state().SectionCode, QStringLiteral("01"));
    EXPECT_EQ(frm->state().IdleMillis, 0);
    EXPECT_TRUE(control<ui::TouchLineEdit>("TXTPW")->text().isEmpty());
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP1")});
    EXPECT_TRUE(messages.shown().empty());

    // Another section hides the machines of the former one; a section
    // without machines shows none and says nothing.
    touch("BTN_S", 2);
    EXPECT_TRUE(shownMachines().isEmpty());
    EXPECT_TRUE(shown("BTN_S", 1));
    EXPECT_FALSE(shown("BTN_S", 2));
    EXPECT_EQ(frm->state().SectionCode, QStringLiteral("02"));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(FrmFacTest, SectionWithMoreThanSeventyMachinesFillsSeventyAndGoesOnAfterTheBox)
{
    openAndStart();
    // Section 03 has 71 machines against 70 buttons.
    touch("BTN_S", 3);
    const QStringList machines = shownMachines();
    // Only 70 are placed; C071 is left without a button.
    ASSERT_EQ(machines.size(), 70);
    EXPECT_EQ(machines.first(), QStringLiteral("C001"));
    EXPECT_EQ(machines.last(), QStringLiteral("C070"));
    // Column by column: button 11 heads the second column.
    EXPECT_EQ(control<ui::PictureButton>("BTN_HO", 11)->caption(), QStringLiteral("C011"));
    // Buttons fill columns of ten, so button 11 starts the second column at the top row (990
    // twips).
    EXPECT_EQ(ui::TwipLayout::placing(control("BTN_HO", 11))->twipRect(control("BTN_HO", 11)).topLeft(),
              QPoint(1035, 990));
    ASSERT_EQ(messages.shown().size(), 1u);
    // The box carries the missing-button error for machine 71. Filling stops there, and the
    // section is still recorded.
    EXPECT_EQ(messages.shown()[0], knit::generalErrorMessage(knit::missingMachineButtonError(71)));
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("자료 관리"));
    EXPECT_EQ(frm->state().SectionCode, QStringLiteral("03"));
    for (int i : {1, 2, 4, 5, 6, 7})
        EXPECT_TRUE(shown("BTN_S", i)) << i;
}

TEST_F(FrmFacTest, SectionTouchDuringAnEntryShowsHomeButKeepsTheEntryOpen)
{
    openAndStart();
    // A busy entry with SP4 open; the section touch must bring home back without ending the entry.
    frm->state().EntryBusy = 1;
    // A busy entry with SP4 open; the section touch must bring home back without ending the entry.
    control("SP4")->show();
    touch("BTN_S", 1);
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP1")});
    EXPECT_EQ(frm->state().EntryBusy, 1);
}

TEST_F(FrmFacTest, FailedMachineQueryShowsTheServerErrorAndNoMachines)
{
    openAndStart();
    // Only the machine list statement fails; the clock read before it still works.
    connection->failQueriesWith(QStringLiteral("From MK_MACHINE"));
    touch("BTN_S", 1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0],
              (Message{QStringLiteral("Server Error"),
                       QStringLiteral("서버와의 연결이 원활하지 않습니다.  관리자에게 문의 하십시오.     \r\n\r\n"
                                      "Server not connected, please contact the administrator     "),
                       MsgIcon::Critical, MsgButtons::Ok}));
    EXPECT_TRUE(shownMachines().isEmpty());
    EXPECT_TRUE(quits.empty());
}

TEST_F(FrmFacTest, MachineTouchOpensTheBoardAndMarksTheMachine)
{
    openAndStart();
    // Set before the machine touch to show that opening the board ends the entry.
    frm->state().EntryBusy = 1;
    touch("BTN_S", 1);
    // The clock is moved before the touch, so the board reads the time at that moment.
    clock->set(QDateTime(QDate(2026, 3, 2), QTime(13, 59, 59)));
    // Button 2 is A02 in section 01. It opens SP3 and is marked in its own colour, while the other
    // four keep the plain colour.
    touch("BTN_HO", 2);
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP3")});
    EXPECT_EQ(frm->state().MachineSlot, 2);
    EXPECT_EQ(frm->state().EntryBusy, 0);
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(control<ui::PictureButton>("BTN_HO", j)->backColor(), vb(j == 2 ? 0xC0C0C0 : 0xD2EBEC)) << j;
    // Touching another section later uncolours the machines again.
    touch("BTN_S", 1);
    EXPECT_EQ(control<ui::PictureButton>("BTN_HO", 2)->backColor(), vb(0xD2EBEC));
}

TEST_F(FrmFacTest, TouchingASectionOrMachineClearsTheKeypadTarget)
{
    openAndStart();
    // The focus events need the window to be the active one.
    frm->activateWindow();
    // Lets the activation events be handled before the focus change below.
    QApplication::processEvents();
    ASSERT_TRUE(frm->isActiveWindow());
    // Fills the machine buttons, so button 1 exists to take focus later.
    touch("BTN_S", 1);
    // Shows the entry panel whose count label sets the keypad target.
    control("SP4")->show();
    // Touching the count label makes SPROLL_COUNT the target and colours its panel.
    touch("LBLROLL_COUNT");
    ASSERT_EQ(frm->state().InputTarget, QStringLiteral("SPROLL_COUNT"));
    ASSERT_EQ(control<ui::Panel3D>("SPROLL_COUNT")->backColor(), vb(0x9BC8C7));
    frm->state().IdleMillis = 2500;
    // Focus moving to a machine button clears the target. It also resets every typing panel to
    // white and zeroes the idle counter.
    control("BTN_HO", 1)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(frm->state().InputTarget, QString());
    EXPECT_EQ(frm->state().IdleMillis, 0);
    for (const char* p : {"SPLOT_NO", "SPRPM", "SPROLL_COUNT", "SPWEIGHT"})
        EXPECT_EQ(control<ui::Panel3D>(p)->backColor(), vb(0xFFFFFF)) << p;
}

// ---------------------------------------------------------------------------
// Order board
// ---------------------------------------------------------------------------

TEST_F(FrmFacTest, BoardOfSevenOrdersShowsFivePanelsAndKeepsSevenRows)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A01"));
    // Seven orders, but the board has only five panel slots; targets 101..105 appear with two
    // decimals.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(shown("SPORD", k)) << k;
        EXPECT_TRUE(shown("BTNEND", k)) << k;
        // Seven orders, but the board has only five panel slots; targets 101..105 appear with two
        // decimals.
        EXPECT_EQ(caption("LBLORD_TARGETS", k), QStringLiteral("%1.00").arg(100 + k)) << k;
    }
    // The board's statement, run here directly: SS holds every row, all 38 columns.
    knit::RecordAccess db;
    db.SetConnection(connection);
    // Runs the same statement the board uses for date, shift, section and machine, to compare
    // against the hidden grid.
    const knit::OrderBoardResult board = knit::readOrderBoard(
        db, knit::orderBoardStatement(QStringLiteral("2026/03/02"), QStringLiteral("(Day)"), QStringLiteral("01"),
                                      QStringLiteral("M01")));
    ASSERT_TRUE(board.ok);
    ASSERT_EQ(board.rows.size(), 7u);
    auto* ss = control<ui::SpreadGrid>("SS");
    // SS stays hidden but holds all seven rows, not just the five shown.
    EXPECT_FALSE(shown("SS"));
    // SS stays hidden but holds all seven rows, not just the five shown.
    ASSERT_EQ(ss->maxRows(), 7);
    ASSERT_EQ(ss->maxCols(), 38);
    for (int i = 1; i <= 7; ++i)
        for (int c = 1; c <= 38; ++c)
            EXPECT_EQ(ss->cellText(i, c), board.rows[size_t(i - 1)][c - 1]) << "row " << i << " col " << c;
    // Column 13 holds the roll order's serial and column 7 the machine code.
    EXPECT_EQ(ss->cellText(7, 13), QStringLiteral("7"));
    EXPECT_EQ(ss->cellText(7, 7), QStringLiteral("M01"));
    // The order button: fabric, lot on the second line, then the note.
    EXPECT_EQ(control<ui::PictureButton>("BTNORD", 1)->caption(),
              QStringLiteral("[ST-100] 30/1 싱글저지 - BLACK\r\n     LOT NO : L-1   ") + ss->cellText(1, 33));
    // The caption's font size is checked along with its text.
    EXPECT_EQ(control<ui::PictureButton>("BTNORD", 1)->fontSize(), 12);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(FrmFacTest, BoardOfOneOpenOrderHasNoEndButton)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A02"));
    EXPECT_TRUE(shown("SPORD", 1));
    for (int k = 2; k <= 5; ++k)
        EXPECT_FALSE(shown("SPORD", k)) << k;
    EXPECT_FALSE(shown("BTNEND", 1));
    // 200 kg ordered for the day shift and 30 + 20 = 50 kg made leave 150.00 still to make.
    EXPECT_EQ(caption("LBLORD_TARGETS", 1), QStringLiteral("200.00"));
    // 200 kg ordered for the day shift and 30 + 20 = 50 kg made leave 150.00 still to make.
    EXPECT_EQ(caption("LBLORD_MAKE", 1), QStringLiteral("50.00"));
    // 200 kg ordered for the day shift and 30 + 20 = 50 kg made leave 150.00 still to make.
    EXPECT_EQ(caption("LBLMI", 1), QStringLiteral("150.00"));
    // The colour of the remaining figure differs from the colour used once the order is done or
    // passed.
    EXPECT_EQ(control<ui::TouchLabel>("LBLMI", 1)->foreColor(), vb(0xC0));
    EXPECT_EQ(control<ui::TouchLabel>("LBLORD_TARGETS", 1)->foreColor(), vb(0x80000012));
    EXPECT_EQ(control<ui::PictureButton>("BTNORD", 1)->backColor(), vb(0xE6D9D9));
    // With one roll order the grid has exactly one row.
    EXPECT_EQ(control<ui::SpreadGrid>("SS")->maxRows(), 1);
}

TEST_F(FrmFacTest, BoardOfOneFinishedOrderShowsItsEndButtonMarked)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A06"));
    // 20 kg ordered and 25 kg made leaves 20 − 25 = −5.00, so the order counts as done and its end
    // button is shown and coloured.
    EXPECT_TRUE(shown("BTNEND", 1));
    EXPECT_EQ(control<ui::PictureButton>("BTNEND", 1)->backColor(), vb(0x8080FF));
    EXPECT_EQ(caption("LBLMI", 1), QStringLiteral("-5.00"));
    // The same foreground appears for the zero remainder on A04's order 2.
    EXPECT_EQ(control<ui::TouchLabel>("LBLMI", 1)->foreColor(), vb(0x80FF));
    // The order itself is not over-produced: 25 kg of 1000.
    EXPECT_EQ(control<ui::PictureButton>("BTNORD", 1)->backColor(), vb(0xE6D9D9));
}

TEST_F(FrmFacTest, BoardMarksOverProductionGreysZeroOrdersAndSkipsClosedOrders)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A04"));
    // Five of A04's six roll orders remain, because serial 3 has HIDE_YN 'Y'.
    auto* ss = control<ui::SpreadGrid>("SS");
    // Five of A04's six roll orders remain, because serial 3 has HIDE_YN 'Y'.
    ASSERT_EQ(ss->maxRows(), 5);
    QStringList serials;
    // Column 13 gives each row's roll-order serial.
    for (int i = 1; i <= 5; ++i)
        serials << ss->cellText(i, 13);
    // Rows keep serial order, with 3 missing.
    EXPECT_EQ(serials, (QStringList{"1", "2", "4", "5", "6"})); // HIDE_YN 'Y' closed; NULL, 'X', 'N' listed
    // Order 1: 30 kg knitted of 10 ordered overall.
    EXPECT_EQ(control<ui::PictureButton>("BTNORD", 1)->backColor(), vb(0x8080FF));
    // Pattern 9 has 10 kg ordered and 30 kg were made, so column 32 reads 30 − 10 = 20. The order
    // button takes the over-production colour.
    EXPECT_EQ(ss->cellText(1, 32).toDouble(), 20.0);
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(control<ui::PictureButton>("BTNORD", k)->backColor(), vb(0xE6D9D9)) << k;
    // Order 2 has no day order for the shift: 0 kg, grey, and done.
    EXPECT_EQ(caption("LBLORD_TARGETS", 2), QStringLiteral("0.00"));
    // Order 2 has no day order, so its target is 0. Its labels go grey, and with nothing to make
    // it counts as done.
    EXPECT_EQ(control<ui::TouchLabel>("LBLORD_TARGETS", 2)->foreColor(), vb(0x808080));
    EXPECT_EQ(control<ui::TouchLabel>("LBLORD_MAKE", 2)->foreColor(), vb(0x808080));
    EXPECT_EQ(caption("LBLMI", 2), QStringLiteral("0.00"));
    EXPECT_EQ(control<ui::TouchLabel>("LBLMI", 2)->foreColor(), vb(0x80FF));
    EXPECT_EQ(control<ui::PictureButton>("BTNEND", 2)->backColor(), vb(0x8080FF));
    EXPECT_EQ(control<ui::TouchLabel>("LBLORD_TARGETS", 1)->foreColor(), vb(0x80000012));
}

TEST_F(FrmFacTest, WorkerNameOnTwoLinesSitsHigher)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A01"));
    // Reads a worker label's top in twips for slot k.
    const auto top = [&](int k) {
        QWidget* w = control("LBLORD_WORKER", k);
        return ui::TwipLayout::placing(w)->twipRect(w).top();
    };
    EXPECT_EQ(caption("LBLORD_WORKER", 1), QStringLiteral("김민수"));
    // A one-line name sits at 810 twips.
    EXPECT_EQ(top(1), 810);
    EXPECT_EQ(caption("LBLORD_WORKER", 2), QStringLiteral("Nguyen Thi Thanh Huong"));
    EXPECT_EQ(caption("LBLORD_WORKER1", 2), QStringLiteral("Nguyen Thi Thanh Huong"));
    EXPECT_FALSE(shown("LBLORD_WORKER1", 2));
    // A name long enough for two lines sits 120 twips higher, at 690. The hidden LBLORD_WORKER1
    // holds the same text.
    EXPECT_EQ(top(2), 690);
}

TEST_F(FrmFacTest, MachineWithoutOrdersWarnsAndShowsAnEmptyBoard)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A01"));
    // A01's board comes first, so this checks that A05's empty board clears the panels left from
    // A01.
    touchMachine(1, QStringLiteral("A05"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0], (Message{QStringLiteral("Warning"),
                                           QStringLiteral("등록된 생산스케줄이 없습니다.     \r\n\r\n"
                                                          "Schedule is not registered.     "),
                                           MsgIcon::Exclamation, MsgButtons::Ok}));
    // The board panel stays up behind the warning.
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP3")});
    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE(shown("SPORD", k)) << k;
}

TEST_F(FrmFacTest, FailedBoardQueryShowsTheServerError)
{
    openAndStart();
    touch("BTN_S", 1);
    // Set after the section touch, so only the board statement fails.
    connection->failQueriesWith(QStringLiteral("From MK_ROLL_ORDER"));
    // Button 1 is A01.
    touch("BTN_HO", 1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0], knit::serverErrorMessage());
    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE(shown("SPORD", k)) << k;
}

TEST_F(FrmFacTest, AfterMidnightTheBoardShowsTheEveningOrdersOfThePreviousDay)
{
    openAndStart();
    // Half past midnight on 03/03.
    clock->set(QDateTime(QDate(2026, 3, 3), QTime(0, 30)));
    touchMachine(1, QStringLiteral("A02"));
    // The working date still reads 03/02 and the shift is Evening, so the board picks M02's 'V'
    // order of 77 kg rather than the 200 kg day order.
    EXPECT_EQ(caption("LBLDATE"), QStringLiteral("2026/03/02"));
    EXPECT_EQ(caption("LBLDN"), QStringLiteral("(Evening)"));
    // The working date still reads 03/02 and the shift is Evening, so the board picks M02's 'V'
    // order of 77 kg rather than the 200 kg day order.
    EXPECT_EQ(caption("LBLORD_TARGETS", 1), QStringLiteral("77.00"));
}

TEST_F(FrmFacTest, Command2GoesBackHome)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A01"));
    // Set to show that the return clears the idle counter.
    frm->state().IdleMillis = 4000;
    // Going back home also zeroes the idle counter.
    touch("Command2");
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP1")});
    EXPECT_EQ(frm->state().IdleMillis, 0);
}

// ---------------------------------------------------------------------------
// Exit panel and the end of the program
// ---------------------------------------------------------------------------

TEST_F(FrmFacTest, DoubleTouchOnTheHiddenLabelOpensAndClosesTheExitPanel)
{
    openAndStart();
    touchMachine(1, QStringLiteral("A01"));
    frm->state().EntryBusy = 1;
    // Opening the exit panel ends the entry, points the keypad at TXTPW and uncolours the marked
    // machine.
    doubleTouch(control("LBL"));
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP2")});
    EXPECT_EQ(frm->state().InputTarget, QStringLiteral("TXTPW"));
    EXPECT_EQ(frm->state().EntryBusy, 0);
    EXPECT_EQ(control<ui::PictureButton>("BTN_HO", 1)->backColor(), vb(0xD2EBEC));
    // Typed text is put in to check that closing clears it.
    control<ui::TouchLineEdit>("TXTPW")->setText(QStringLiteral("12"));
    // A second double touch closes the panel, empties the code box and clears the keypad target.
    doubleTouch(control("LBL"));
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP1")});
    EXPECT_TRUE(control<ui::TouchLineEdit>("TXTPW")->text().isEmpty());
    EXPECT_EQ(frm->state().InputTarget, QString());
    // A single touch does nothing.
    touch("LBL");
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP1")});
    EXPECT_TRUE(quits.empty());
}

TEST_F(FrmFacTest, ExitCodeIsComparedAsText)
{
    struct Case {
        const char* typed;
        bool ends;
    };
    // The default provider's code must match character for character. A leading or trailing space,
    // an empty entry, a prefix or a longer string does not end the program.
    const Case cases[] = {{"3817", true}, {" 3817", false}, {"3817 ", false}, {"", false}, {"381", false},
                          {"38170", false}};
    for (const Case& c : cases) {
        // Each case is labelled by its typed text in failure output.
        SCOPED_TRACE(c.typed);
        // Each case builds its own window, so the quit record is emptied first.
        quits.clear();
        // Each case builds its own window, so the quit record is emptied first.
        openAndStart();
        std::vector<QString> unloaded;
        // Counts calls to the unloader of other windows, which should run only on a matching code.
        frm->setOtherWindowsUnloader([&] { unloaded.push_back(QStringLiteral("others")); });
        doubleTouch(control("LBL"));
        control<ui::TouchLineEdit>("TXTPW")->setText(QString::fromLatin1(c.typed));
        // A match quits with 0, unloads the others once, stops the ticks and releases Db. A
        // mismatch returns home and leaves the typed text in the box.
        touch("cmdEXIT");
        if (c.ends) {
            EXPECT_EQ(quits, std::vector<int>{0});
            EXPECT_EQ(unloaded.size(), 1u);
            // Stopped ticks mean no idle return or clock read after the exit.
            EXPECT_FALSE(ticks.isRunning());
            // Data_Exit released Db.
            EXPECT_THROW(frm->Db().OpenRecordset(QStringLiteral(" SELECT GETDATE() ")), knit::DataAccessError);
        } else {
            EXPECT_TRUE(quits.empty());
            EXPECT_TRUE(unloaded.empty());
            EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("SP1")});
            EXPECT_EQ(control<ui::TouchLineEdit>("TXTPW")->text(), QString::fromLatin1(c.typed));
        }
        EXPECT_TRUE(messages.shown().empty());
        // Ends this case's window before the next one is built.
        frm.reset();
    }
}

TEST_F(FrmFacTest, ExitCodeComesFromTheProviderAndIsTypedOnTheKeypad)
{
    // The provider replaces the default code, so 3817 no longer ends the program.
    openAndStart([] { return QStringLiteral("1234"); });
    doubleTouch(control("LBL"));
    // Keypad digits go to TXTPW because opening the panel made it the target.
    for (int key : {3, 8, 1, 7})
        touch("BTN_NUM", key);
    touch("cmdEXIT");
    // The wrong code left the program running.
    EXPECT_TRUE(quits.empty());
    // Reopens the panel. Text left from the first try does not carry over, as the 1234 read below
    // shows.
    doubleTouch(control("LBL"));
    for (int key : {1, 2, 3, 4})
        touch("BTN_NUM", key);
    // The box holds only the second code's digits.
    EXPECT_EQ(control<ui::TouchLineEdit>("TXTPW")->text(), QStringLiteral("1234"));
    touch("cmdEXIT");
    EXPECT_EQ(quits, std::vector<int>{0});
}

TEST_F(FrmFacTest, AnEmptyExitCodeNeverEndsTheProgram)
{
    // An empty code never ends the program, even though the box is empty as well.
    openAndStart([] { return QString(); });
    doubleTouch(control("LBL"));
    // An empty code never ends the program, even though the box is empty as well.
    touch("cmdEXIT");
    EXPECT_TRUE(quits.empty());
}

TEST_F(FrmFacTest, DateLabelTouchOpensTheQueryScreen)
{
    openAndStart();
    int opened = 0;
    // Replaces the query window with a counter.
    frm->setQueryScreenOpener([&] { ++opened; });
    // The formatted date label, not LBLDATE, is the one that opens it.
    touch("LBLDATE1");
    EXPECT_EQ(opened, 1);
}

// ---------------------------------------------------------------------------
// Keypad
// ---------------------------------------------------------------------------

TEST_F(FrmFacTest, KeypadTypesTheRevolutionCount)
{
    openAndStart();
    // SP4 must be the visible panel for keys to count, and home is hidden first.
    control("SP1")->hide();
    control("SP4")->show();
    auto* count = control<ui::TouchLabel>("LBLROLL_COUNT");
    // A caption is set first to show that touching the label empties it.
    count->setCaption(QStringLiteral("1500"));
    // Touching the label makes its panel the keypad target and colours it. The other three typing
    // panels stay white.
    touch("LBLROLL_COUNT");
    EXPECT_EQ(frm->state().InputTarget, QStringLiteral("SPROLL_COUNT"));
    EXPECT_EQ(control<ui::Panel3D>("SPROLL_COUNT")->backColor(), vb(0x9BC8C7));
    for (const char* p : {"SPLOT_NO", "SPRPM", "SPWEIGHT"})
        EXPECT_EQ(control<ui::Panel3D>(p)->backColor(), vb(0xFFFFFF)) << p;
    // The label starts empty so typing builds a new value.
    EXPECT_EQ(count->caption(), QString());

    // One table of key presses and what the count reads afterwards.
    struct Step {
        const char* block;
        int index;
        const char* after;
    };
    // For the count, key 12 and the letter key BTN_STR(0) change nothing. Keys 10, 11 and 13 add
    // "-", "." and ", ", and the space after the comma is gone once the next digit comes.
    // BTN_STR(26) empties the label.
    const Step steps[] = {
        {"BTN_NUM", 1, "1"},    {"BTN_NUM", 2, "12"},    {"BTN_NUM", 0, "120"},   {"BTN_NUM", 12, "120"},
        {"BTN_STR", 0, "120"},  {"BTN_NUM", 10, "120-"}, {"BTN_NUM", 11, "120-."}, {"BTN_NUM", 13, "120-., "},
        {"BTN_NUM", 9, "120-.,9"}, {"BTN_STR", 26, ""},   {"BTN_NUM", 7, "7"},
    };
    for (const Step& s : steps) {
        // Every key press zeroes the idle counter, whatever it adds.
        frm->state().IdleMillis = 1500;
        touch(s.block, s.index);
        // Every key press zeroes the idle counter, whatever it adds.
        EXPECT_EQ(count->caption(), QString::fromUtf8(s.after)) << s.block << "(" << s.index << ")";
        EXPECT_EQ(frm->state().IdleMillis, 0);
    }
    // Touching the count's panel starts it again from scratch.
    touch("SPROLL_COUNT");
    // Touching the panel also clears the count.
    EXPECT_EQ(count->caption(), QString());
}

TEST_F(FrmFacTest, KeypadTypesThePassword)
{
    openAndStart();
    doubleTouch(control("LBL"));
    auto* pw = control<ui::TouchLineEdit>("TXTPW");
    struct Step {
        const char* block;
        int index;
        const char* after;
    };
    // The password box takes letters (BTN_STR 0 adds "A"). Here key 12 empties it, unlike the
    // count and the roll number. The comma key leaves "8, " until the next digit replaces the
    // space.
    const Step steps[] = {{"BTN_NUM", 3, "3"},  {"BTN_STR", 0, "3A"},  {"BTN_NUM", 12, ""}, {"BTN_NUM", 8, "8"},
                          {"BTN_NUM", 13, "8, "}, {"BTN_NUM", 1, "8,1"}, {"BTN_STR", 26, ""}};
    // The target stays on TXTPW through every key.
    for (const Step& s : steps) {
        touch(s.block, s.index);
        EXPECT_EQ(pw->text(), QString::fromUtf8(s.after)) << s.block << "(" << s.index << ")";
        EXPECT_EQ(frm->state().InputTarget, QStringLiteral("TXTPW"));
    }
}

TEST_F(FrmFacTest, KeypadTypesTheRollNumberOnTheBarcodePanel)
{
    openAndStart();
    touch("Btn_Barcode");
    ASSERT_TRUE(shown("SPBarcode"));
    auto* box = control<ui::TouchLineEdit>("TxtBarcode");
    // Taking focus in the barcode box sets the target to SPBARCODE.
    box->takeFocus();
    EXPECT_EQ(frm->state().InputTarget, QStringLiteral("SPBARCODE"));
    struct Step {
        const char* block;
        int index;
        const char* after;
    };
    // Letters and digits are taken; key 12 leaves the text alone and BTN_STR(26) empties it.
    const Step steps[] = {{"BTN_STR", 0, "A"},  {"BTN_NUM", 0, "A0"},  {"BTN_NUM", 1, "A01"}, {"BTN_NUM", 10, "A01-"},
                          {"BTN_NUM", 12, "A01-"}, {"BTN_STR", 26, ""}, {"BTN_NUM", 2, "2"}};
    for (const Step& s : steps) {
        touch(s.block, s.index);
        EXPECT_EQ(box->text(), QString::fromUtf8(s.after)) << s.block << "(" << s.index << ")";
    }
    // Cancel hides the barcode panel and empties its box.
    touch("CmdBarCode_Cancel");
    EXPECT_FALSE(shown("SPBarcode"));
    EXPECT_TRUE(box->text().isEmpty());
}

TEST_F(FrmFacTest, KeysCountOnlyWhileATypingPanelIsShown)
{
    openAndStart();
    // The target is forced to TXTPW, so only the visible panel decides whether a key counts.
    frm->state().InputTarget = QStringLiteral("TXTPW");
    auto* pw = control<ui::TouchLineEdit>("TXTPW");
    // Home, the worker list and the lot list take no keys.
    for (const char* panel : {"SP1", "SP7", "sspLot"}) {
        // Exactly one central panel is made visible per pass.
        for (const char* p : {"SP1", "SP2", "SP3", "SP4", "SP5", "SP6", "SP7", "sspLot"})
            control(p)->setVisible(QString::fromLatin1(p) == QString::fromLatin1(panel));
        // Home, SP7 and sspLot drop the key, but it still zeroes the idle counter.
        frm->state().IdleMillis = 1000;
        // Home, SP7 and sspLot drop the key, but it still zeroes the idle counter.
        touch("BTN_NUM", 5);
        EXPECT_EQ(pw->text(), QString()) << panel;
        EXPECT_EQ(frm->state().IdleMillis, 0) << panel;
    }
    // Each of these panels accepts the key into TXTPW, and so does SPBarcode on its own.
    for (const char* panel : {"SP2", "SP3", "SP4", "SP5", "SP6", "SPBarcode"}) {
        for (const char* p : {"SP1", "SP2", "SP3", "SP4", "SP5", "SP6", "SP7", "sspLot", "SPBarcode"})
            control(p)->setVisible(QString::fromLatin1(p) == QString::fromLatin1(panel));
        // Emptied each pass so the expected text is always one digit.
        pw->clear();
        touch("BTN_NUM", 5);
        EXPECT_EQ(pw->text(), QStringLiteral("5")) << panel;
    }
}

} // namespace
