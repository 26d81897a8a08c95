// The order progress window FZMQ0107 driven by its named controls on a small
// store: defaults, lists, Enter as Tab, the search with its subtotals and
// totals, failures, the lookups through the scripted dialog, the one
// instance; and the lookup dialog CodeFinder itself.
#include "common/CodeFinder.h"
#include "query/Fzmq0107.h"
#include "query/ProgressGrid.h"
#include "query/QueryScreenHost.h"
#include "query/controls/QueryControls.h"
#include "support/MessagePrint.h"
#include "support/ProgressStore.h"
#include "support/QtPrint.h"
#include "support/RecordingMessageService.h"
#include "support/ScriptedFinder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace knit;

namespace {

// Fixture that builds one Fzmq0107 over a fresh ProgressStore for each test. The store, message
// recorder and scripted finder are declared before the window, so they are constructed before it
// and destroyed after it.
class QueryWindowTest : public ::testing::Test {
protected:
    // Reading store.connection and store.clock here is valid because members are initialised in
    // declaration order and store comes first.
    QueryWindowTest() : window(store.connection, messages, finder, store.clock) {}

    // Finds a child of the window by object name. A missing name is recorded as a non-fatal
    // failure that carries the name, and null is returned; the default T lets press() and
    // visibility checks ask for a plain QWidget.
    template <class T = QWidget>
    T* control(const char* name)
    {
        T* w = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox* combo(const char* name) { return control<QComboBox>(name); }
    QLineEdit* box(const char* name) { return control<QLineEdit>(name); }
    QString label(const char* name) { return control<QLabel>(name)->text(); }
    QColor labelColour(const char* name) { return control<QLabel>(name)->palette().color(QPalette::WindowText); }
    // Collects every item text of the named combo in index order, so a leading empty entry shows
    // up as "".
    QStringList entries(const char* name)
    {
        QStringList out;
        for (int i = 0; i < combo(name)->count(); ++i)
            out << combo(name)->itemText(i);
        return out;
    }
    // The model behind the grid: cellText takes 1-based rows and columns, while rows() is an
    // ordinary 0-based container.
    ProgressGridModel& grid() { return window.grid().rows(); }
    // Column c (1-based) of every grid row.
    QStringList column(int c)
    {
        QStringList out;
        // Rows run from 1 to rowCount inclusive. Before any search the grid holds one blank row,
        // so this returns a single "".
        for (int r = 1; r <= grid().rowCount(); ++r)
            out << grid().cellText(r, c);
        return out;
    }
    // The search runs through a real left click on BTNQUERY, so it takes the same signal path as a
    // user.
    void search() { QTest::mouseClick(control<QPushButton>("BTNQUERY"), Qt::LeftButton); }
    // Focus checks read QApplication::focusWidget, which needs the window shown and active; tests
    // that check focus call this first.
    void activate()
    {
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Sends the key to the named control itself, so whatever filters the control's key events sees
    // it.
    void press(const char* name, Qt::Key key) { QTest::keyClick(control(name), key); }

    test::ProgressStore store;
    RecordingMessageService messages;
    // Hands back the scripted pick and records every request the window makes, so tests can check
    // the condition, title and input mode sent.
    test::ScriptedFinder finder;
    Fzmq0107 window;
};

TEST_F(QueryWindowTest, OpensWithItsDefaults)
{
    EXPECT_EQ(window.windowTitle(), "거래처 일일 소요량 통보일지");
    EXPECT_EQ(entries("CBOGUBUN"), (QStringList{"", "진행", "미진행", "보류"}));
    // An index of -1 means nothing is selected, even though the list begins with an empty item.
    EXPECT_EQ(combo("CBOGUBUN")->currentIndex(), -1);
    EXPECT_EQ(entries("CBOTG_NAME"), (QStringList{"", "싱글저지", "인터록", "립"}));
    EXPECT_EQ(entries("CBOTG_CODE"), (QStringList{"", "SJ", "IL", "RB"}));
    EXPECT_EQ(combo("CBOTG_NAME")->currentIndex(), -1);
    EXPECT_EQ(combo("CBOTG_CODE")->currentIndex(), -1);
    // The date comes from store.clock, not the system clock, so the expected value stays fixed.
    EXPECT_EQ(control<query::DateBox>("NOWDate")->value(), "2026/03/02");
    for (const char* name : {"txtCust_NAME", "TxtCust_CODE", "TXTSTYLE_NO", "TXTPO_NO", "TXTBUY_NAME", "TXTBUY_CODE"})
        EXPECT_EQ(box(name)->text(), "") << name;
    EXPECT_EQ(control<query::NumberBox>("txtCHIM_CNT")->value(), "0");
    for (const char* name : {"lblTALLOC", "lblTDCHUL", "lblTTCHUL", "lblTJAN"}) {
        EXPECT_EQ(label(name), "0.0") << name;
        EXPECT_EQ(labelColour(name), QColor(Qt::black)) << name;
    }
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(grid().cellText(1, 2), "");
    // isVisibleTo(&window) asks whether the control would show with the window, so it works before
    // the window is shown.
    EXPECT_FALSE(control("xPanel3")->isVisibleTo(&window));
    for (const char* hidden : {"TxtCust_CODE", "TXTBUY_CODE", "TXTPO_NO", "CBOTG_CODE"})
        EXPECT_FALSE(control(hidden)->isVisibleTo(&window)) << hidden;
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(QueryWindowTest, AStoreWithoutTextileGroupsGivesTwoEmptyLists)
{
    // ASSERT stops the test if the delete fails, since the later checks would then prove nothing.
    ASSERT_TRUE(store.connection->execute(QStringLiteral("DELETE FROM MK_TEXTILE_GROUP"), nullptr));
    // Reloading the defaults re-reads the groups; with none left, both lists lose even the leading
    // empty item.
    window.sbForm_Default();
    EXPECT_EQ(combo("CBOTG_NAME")->count(), 0);
    EXPECT_EQ(combo("CBOTG_CODE")->count(), 0);
    EXPECT_EQ(combo("CBOTG_NAME")->currentIndex(), -1);
}

TEST_F(QueryWindowTest, TheTwoTextileGroupListsStayInStep)
{
    combo("CBOTG_NAME")->setCurrentIndex(2);
    EXPECT_EQ(combo("CBOTG_CODE")->currentText(), "IL");
    combo("CBOTG_CODE")->setCurrentIndex(3);
    EXPECT_EQ(combo("CBOTG_NAME")->currentText(), "립");
    EXPECT_EQ(window.filter().textileGroup, "RB");
}

TEST_F(QueryWindowTest, EnterMovesTheFocusOnExceptInTheGrid)
{
    activate();
    struct Case {
        const char* from;
        const char* to;
    };
    // Each case focuses one control, presses Return and expects focus on the named control. "SS"
    // is the grid and keeps focus, because there Enter is not turned into a focus move.
    for (const Case c : {Case{"NOWDate", "txtCust_NAME"}, Case{"CBOTG_NAME", "CBOGUBUN"},
                         Case{"BTNQUERY", "BTNEXIT"}, Case{"TXTBUY_NAME", "txtCHIM_CNT"}, Case{"SS", "SS"}}) {
        control(c.from)->setFocus(Qt::OtherFocusReason);
        press(c.from, Qt::Key_Return);
        // ASSERT guards the dereference on the next line.
        ASSERT_NE(QApplication::focusWidget(), nullptr) << c.from;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.to) << c.from;
    }
    // The box never receives the Enter; other keys pass.
    box("TXTSTYLE_NO")->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(box("TXTSTYLE_NO"), "ST");
    EXPECT_EQ(box("TXTSTYLE_NO")->text(), "ST");
    // None of these key presses raise a message.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(QueryWindowTest, TheSearchListsTheLinesWithSubtotalsAndTotals)
{
    search();
    // 0001: PO1 sheet 1 (two combos), PO1 sheet 2, PO5; 0002: PO3 (on hold; PO2
    // is ordered but not shipped: open). PO4 starts after the date? No: it is
    // listed as not released.
    EXPECT_EQ(column(ProgressTable::Combo),
              (QStringList{"BLACK", "NAVY", "계", "WHITE", "계", "", "RED", "계", "", "", "GREY", "계", "", "RED", "계",
                           "", "", "BLUE", "계", "", ""}));
    EXPECT_EQ(column(ProgressTable::Buyer).mid(0, 10),
              (QStringList{"NORTHWIND", "NORTHWIND", "", "NORTHWIND", "", "소계", "NORTHWIND", "", "소계", ""}));
    EXPECT_EQ(grid().cellText(10, ProgressTable::Customer), "합계");
    // Row 3 is the first subtotal row and shows 800 for the two lines above it.
    EXPECT_EQ(grid().cellText(3, ProgressTable::Ordered), "800");
    EXPECT_EQ(grid().cellText(6, ProgressTable::Ordered), "920"); // 920.5 rounds to even
    EXPECT_EQ(grid().rows()[2].joinedNotes, 2);
    // rowSpan takes the view's 0-based row and column, hence Notes - 1. The first row's notes cell
    // spans two rows, while the fourth row's spans one.
    EXPECT_EQ(window.grid().rowSpan(0, ProgressTable::Notes - 1), 2);
    EXPECT_EQ(window.grid().rowSpan(3, ProgressTable::Notes - 1), 1);
    // Totals use a thousands separator and one decimal. They agree with remaining = allocated -
    // total shipped: 1,240.5 - 240.5 = 1,000.0.
    EXPECT_EQ(label("lblTALLOC"), "1,240.5");
    EXPECT_EQ(label("lblTDCHUL"), "140.5");
    EXPECT_EQ(label("lblTTCHUL"), "240.5");
    EXPECT_EQ(label("lblTJAN"), "1,000.0");
    EXPECT_FALSE(control("xPanel3")->isVisibleTo(&window));
    // The search leaves no override cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(QueryWindowTest, FiltersNarrowTheSearchAndANegativeTotalShowsRed)
{
    struct Case {
        const char* what;
        std::function<void()> set;
        int lines;
        const char* remaining;
        QColor colour;
    };
    // Each case sets one filter and gives the expected number of line rows, the remaining total
    // and its colour. The first case leaves -10.0, which shows in red.
    const Case cases[] = {
        {"customer and style code", [&] { box("TxtCust_CODE")->setText("0001"); box("TXTPO_NO")->setText("PO5"); }, 1,
         "-10.0", Qt::red},
        {"status on hold", [&] { combo("CBOGUBUN")->setCurrentIndex(3); }, 1, "80.0", Qt::black},
        {"needle count", [&] { control<query::NumberBox>("txtCHIM_CNT")->setValue("18"); }, 2, "220.5", Qt::black},
        {"textile group", [&] { combo("CBOTG_NAME")->setCurrentIndex(3); }, 2, "50.0", Qt::black},
        {"buyer", [&] { box("TXTBUY_CODE")->setText("B03"); }, 1, "60.0", Qt::black},
        {"nothing found", [&] { control<query::DateBox>("NOWDate")->setValue("2026/01/01"); }, 0, "0.0",
         Qt::black},
    };
    for (const Case& c : cases) {
        // Every case starts from the defaults, and the buyer code and needle count are also
        // cleared here, so one case's filter never carries into the next.
        window.sbForm_Default();
        box("TXTBUY_CODE")->clear();
        control<query::NumberBox>("txtCHIM_CNT")->setValue("0");
        c.set();
        search();
        int lines = 0;
        // Only Line rows are counted, so subtotal and total rows do not change the figure.
        for (const ProgressRow& r : grid().rows())
            lines += r.kind == ProgressRowKind::Line;
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(label("lblTJAN"), c.remaining) << c.what;
        EXPECT_EQ(labelColour("lblTJAN"), c.colour) << c.what;
    }
    // Nothing found: one blank row.
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(QueryWindowTest, AFailedSearchShowsTheServerBoxAndKeepsTheGrid)
{
    search();
    // The row count left by the first, successful search.
    const int rows = grid().rowCount();
    // setText goes around the NumberBox's own check, so the bad value reaches the query and the
    // server rejects it.
    control<query::NumberBox>("txtCHIM_CNT")->setText("24x"); // past the box's own check
    search();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0],
              (Message{"서버 오류", "서버와의 연결이 원활하지 않습니다.  관리자에게 문의 하십시오.     ",
                       MsgIcon::Critical, MsgButtons::Ok}));
    // The grid and the totals keep the earlier search's results rather than being cleared.
    EXPECT_EQ(grid().rowCount(), rows);
    EXPECT_EQ(label("lblTALLOC"), "1,240.5");
    EXPECT_FALSE(control("xPanel3")->isVisibleTo(&window));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QueryWindowTest, TypedNamesBecomeCodesThroughTheLookups)
{
    activate();
    // Customer: entering empties; a prefix and Enter opens the dialog.
    box("txtCust_NAME")->setText("old");
    box("TxtCust_CODE")->setText("0009");
    // Focusing the name box empties both the name and the hidden code box.
    box("txtCust_NAME")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box("txtCust_NAME")->text(), "");
    EXPECT_EQ(box("TxtCust_CODE")->text(), "");
    box("txtCust_NAME")->insert("한빛");
    // The finder will answer the next request with this code and name.
    finder.pick = {{"0001", "한빛니트"}};
    press("txtCust_NAME", Qt::Key_Return);
    ASSERT_EQ(finder.requests.size(), 1u);
    // The request joins the fixed customer condition with a LIKE on the typed prefix followed by
    // %.
    EXPECT_EQ(finder.requests[0].condition, "SELL_COM = 'Y' AND TRANS_GUBUN = 'Y' AND SNAME LIKE '한빛%'");
    EXPECT_EQ(finder.requests[0].inputMode, "H");
    EXPECT_EQ(box("TxtCust_CODE")->text(), "0001");
    EXPECT_EQ(box("txtCust_NAME")->text(), "한빛니트");
    // Enter moved on; leaving ran the exact match, which needs no dialog.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "CBOTG_NAME");
    // The count stays at one, so leaving the box did not open the dialog again.
    EXPECT_EQ(finder.requests.size(), 1u);

    // F9 and the lookup button open the dialog with only the fixed condition.
    box("TXTBUY_NAME")->setFocus(Qt::OtherFocusReason);
    box("TXTBUY_NAME")->setText("NOR");
    // With no scripted pick, the requests below are only recorded.
    finder.pick.reset();
    press("TXTBUY_NAME", Qt::Key_F9);
    ASSERT_EQ(finder.requests.size(), 2u);
    EXPECT_EQ(finder.requests[1].condition, "");
    EXPECT_EQ(finder.requests[1].title, "바이어 찾기");
    // The lookup button is a QAction on the box, named after the box with ".lookup" appended.
    box("TXTSTYLE_NO")->findChild<QAction*>("TXTSTYLE_NO.lookup")->trigger();
    ASSERT_EQ(finder.requests.size(), 3u);
    // The style lookup is limited to the customer code chosen earlier, 0001.
    EXPECT_EQ(finder.requests[2].condition, "COM_CODE = '0001' ");

    // An exact buyer name: no dialog, the code goes into the hidden box.
    box("TXTBUY_NAME")->setText("NORTHWIND");
    press("TXTBUY_NAME", Qt::Key_Return);
    // An exact name match fills the code box without a request, as the unchanged count of three
    // shows.
    EXPECT_EQ(box("TXTBUY_CODE")->text(), "B01");
    EXPECT_EQ(finder.requests.size(), 3u);
    EXPECT_EQ(window.filter().buyer, "B01");
    EXPECT_EQ(window.filter().customer, "0001");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(QueryWindowTest, CloseReleasesTheScreensDataAccess)
{
    // The screen's data access is live right after construction and is released by the exit
    // button.
    EXPECT_TRUE(window.loaded());
    QTest::mouseClick(control<QPushButton>("BTNEXIT"), Qt::LeftButton);
    EXPECT_FALSE(window.loaded());
    EXPECT_FALSE(window.isVisible());
}

TEST(QueryScreenHost, OneWindowBroughtForwardAndLoadedAgainAfterClosing)
{
    test::ProgressStore store;
    RecordingMessageService messages;
    test::ScriptedFinder finder;
    // A host with a null third argument and the scripted finder; it creates the window on the
    // first open.
    QueryScreenHost host(store.connection, messages, nullptr, &finder, store.clock);
    host.open();
    QPointer<Fzmq0107> first = host.window();
    ASSERT_TRUE(first);
    first->findChild<QLineEdit*>("TxtCust_CODE")->setText("0001");
    // A second open brings back the same window with its typed state, so the customer filter is
    // still 0001.
    host.open();
    EXPECT_EQ(host.window(), first.data());
    EXPECT_EQ(first->filter().customer, "0001");
    host.unload();
    // unload leaves the window for deferred deletion; flushing DeferredDelete events performs it,
    // which is what nulls the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    host.open();
    ASSERT_NE(host.window(), nullptr);
    // A fresh window starts with an empty customer filter.
    EXPECT_EQ(host.window()->filter().customer, "");
    host.unload();
    // The second window is deleted before the locally owned store and finder go out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------------------
// The lookup dialog
// ---------------------------------------------------------------------------

class CodeFinderTest : public ::testing::Test {
protected:
    // Builds a customer lookup over table TSL15 with columns CODE and sname; only the condition
    // varies between tests.
    CodeFinderRequest request(const QString& condition = {})
    {
        CodeFinderRequest r;
        r.title = "거래처 찾기 ";
        r.heading1 = "거래처코드";
        r.width1 = 10;
        r.heading2 = "거래처명";
        r.width2 = 27;
        r.table = {"TSL15", "CODE", "sname"};
        r.condition = condition;
        return r;
    }
    QLineEdit* filter() { return dialog.findChild<QLineEdit*>("txtFind"); }
    QTableView* list() { return dialog.findChild<QTableView*>("lstCode"); }

    test::ProgressStore store;
    // Declared after store, so the dialog is built with a live connection.
    CodeFinder dialog{store.connection};
};

TEST_F(CodeFinderTest, ListsTheRowsOfTheConditionAndNarrowsAsOneTypes)
{
    // load returns true when the query succeeds; this condition leaves 4 rows.
    ASSERT_TRUE(dialog.load(request("SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'")));
    EXPECT_EQ(dialog.windowTitle(), "거래처 찾기 ");
    EXPECT_EQ(dialog.visibleRows(), 4);
    // Column 1 takes heading2, and column 0 stays shown because width1 is not zero.
    EXPECT_EQ(list()->model()->headerData(1, Qt::Horizontal).toString(), "거래처명");
    EXPECT_FALSE(list()->isColumnHidden(0));
    // Text typed into the filter narrows the list as it changes, here from 4 rows to 2.
    filter()->insert("한빛");
    EXPECT_EQ(dialog.visibleRows(), 2);
    // Down moves the selection in the list while focus stays in the filter, and Return accepts the
    // selected row.
    QTest::keyClick(filter(), Qt::Key_Down);
    QTest::keyClick(filter(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.pickedCode(), "0004");
    EXPECT_EQ(dialog.pickedName(), "한빛상사");
}

TEST_F(CodeFinderTest, ATouchPicksEscapeCancelsAndAWidthOfZeroHidesTheColumn)
{
    CodeFinderRequest r = request();
    // A width of zero hides column 0, but the code stays readable through pickedCode.
    r.width1 = 0;
    ASSERT_TRUE(dialog.load(r));
    dialog.show();
    EXPECT_TRUE(list()->isColumnHidden(0));
    // Row 1 is the second row of the model; the click lands at the centre of its name cell.
    const QRect cell = list()->visualRect(list()->model()->index(1, 1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.pickedName(), "대한섬유"); // by name: O'NEIL KNIT comes first

    // A second dialog, since the first has already been accepted.
    CodeFinder other(store.connection);
    ASSERT_TRUE(other.load(request()));
    other.show();
    QTest::keyClick(other.findChild<QLineEdit*>("txtFind"), Qt::Key_Escape);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_EQ(other.pickedCode(), "");
}

TEST_F(CodeFinderTest, AConditionTheServerRejectsIsReported)
{
    // A condition the server rejects makes load return false instead of opening an empty list.
    EXPECT_FALSE(dialog.load(request("NO_SUCH_COLUMN = 1")));
}

} // namespace
