// The shift records on the floor terminal, driven by control names: the
// production list of this and the previous shift (SS1, SPCNT, SPKG), the lot
// list (ssLot, its pages and the pick) and the worker list (SS2, its pages,
// team buttons and the pick), and where a pick lands: the order row of a new
// roll or the listed roll under correction, never both.
#include "support/EntryTerminal.h"

#include "journal/FileJournal.h"
#include "platform/ErrorTrap.h"
#include "production/LotList.h"
#include "production/lots/LotPanel.h"
#include "records/PickTarget.h"
#include "records/RollCorrection.h"
#include "records/WorkerList.h"
#include "records/list/ShiftListPanel.h"
#include "records/workers/WorkerPanel.h"
#include "support/JournalLines.h"
#include "support/NamedControls.h"

#include <QHeaderView>

using entrytest::EntryTerminal;
using knit::Message;
using knit::ui::PictureButton;
using knit::ui::SpreadGrid;
using knit::ui::TouchLabel;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The fixture mill's rolls: M01 knits a sample besides its orders.
//   M01 day 2026/03/02: 44 rolls of 23 kg (order 1) and a sample roll of 10.5 kg
//   M01 night 2026/03/02: one roll; M01 evening 2026/03/01: 20 + 21.25 kg
//   M02 day 2026/03/02: one roll of 12.5 kg
QString rollsSeed()
{
    // The day shift's sample roll weighs 10.5 kg and is keyed to order 3 and lot SL-1. It is the
    // only roll whose order row carries a sample number (S1) and body kind (01), so its style and
    // lots must come from the sample tables. The night roll weighs 19 kg, the two rolls of the
    // evening before weigh 20 and 21.25 kg, and the M02 roll weighs 12.5 kg.
    QString sql = QStringLiteral(R"SQL(
INSERT INTO MK_JSTYLE (COM_CODE, PO_NO, STYLE_NO, IS_MAKE) VALUES ('0001', 'SMP-0001', '샘플', 'Y');
INSERT INTO SMP_MAIN (SMP_NO, STYLE_NO) VALUES ('S1', 'HB-5521 후드');
INSERT INTO SMP_REQ (SMP_NO, BODY_GUBUN, SERL, WS_NAME, ORDER_KG) VALUES ('S1', '01', 1, '20/1 후라이스', 40);
INSERT INTO MK_DAY_ORDER (MACH_CODE, ORDER_DATE, DAY_GUBUN, ORD_SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO,
                          BODY_GUBUN, ORDER_KG, RPM, WORK_ID) VALUES
  ('M01', '2026/03/02', 'D', 3, '0001', 'SMP-0001', 1, 1, 'S1', '01', 40, 22, 'E001'),
  ('M01', '2026/03/02', 'N', 1, '0001', 'PO1', 1, 1, '', '', 200, 24, 'E001'),
  ('M01', '2026/03/01', 'V', 1, '0001', 'PO1', 1, 1, '', '', 200, 24, 'E001');
INSERT INTO MK_LOT (COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO, BODY_GUBUN, LOT_NO, PASS_COM, SORT_SEQ) VALUES
  ('0001', 'SMP-0001', 1, 1, 'S1', '01', 'SL-1', '자체', 1);
INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT,
                        IPT_CODE, INS_SCODE, PASS_COM) VALUES
  ('A01-26030299', '2026/03/02', 'M01', 3, 'D', 'SL-1', 22, 600, 10.5, '01', 'E001', '자체'),
  ('A01-26030298', '2026/03/02', 'M01', 1, 'N', 'L-11', 24, 1500, 19, '01', 'E001', 'P1'),
  ('A01-26030101', '2026/03/01', 'M01', 1, 'V', 'L-11', 24, 1500, 20, '01', 'E001', 'P1'),
  ('A01-26030102', '2026/03/01', 'M01', 1, 'V', 'L-11', 24, 1500, 21.25, '01', 'E001', 'P1'),
  ('A02-26030201', '2026/03/02', 'M02', 1, 'D', 'L-21', 24, 1500, 12.5, '01', 'E001', 'P1');
)SQL");
    // The 44 order rolls get two-digit sequences 01..44 at 23 kg each. With the sample roll
    // (sequence 99), the M01 day shift holds 45 rolls and 44 × 23 + 10.5 = 1,022.5 kg, which are
    // the figures the listing cases expect.
    for (int i = 1; i <= 44; ++i)
        sql += QStringLiteral("INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, "
                              "THIS_COUNT, WEIGHT, IPT_CODE, INS_SCODE, PASS_COM) VALUES ('A01-260302%1', '2026/03/02', "
                              "'M01', 1, 'D', 'L-11', 24, 1500, 23, '01', 'E001', 'P1');")
                   .arg(i, 2, 10, QLatin1Char('0'));
    return sql;
}

// NamedControls finds controls by their names in the window that controlWindow returns. The
// fixture adds the shift's roll seed and touch helpers on top of the entry terminal.
class ShiftRecordsTest : public EntryTerminal, public NamedControls<ShiftRecordsTest> {
public:
    // The window NamedControls searches.
    QWidget* controlWindow() const { return frm.get(); }

protected:
    // Every test built on this fixture, the lot and worker subclasses included, starts with the
    // rolls from rollsSeed in the store.
    QString extraSeed() const override { return rollsSeed(); }

    // Reads the caption of a TouchLabel found by name. The count and total figures, and the page
    // labels, are all compared through this.
    QString caption(const char* name) const { return control<TouchLabel>(name)->caption(); }

    // A touch on a grid cell where the grid shows it now (1-based).
    void touchCell(const char* grid, int row, int column)
    {
        // Rows and columns are 1-based, as in cellText, and are shifted to the model's 0-based
        // index. For example, cell (2,4) becomes index (1,3).
        auto* g = control<SpreadGrid>(grid);
        const QRect r = g->visualRect(g->model()->index(row - 1, column - 1));
        // The touch only counts if the cell's centre lies in the visible viewport, so a cell
        // scrolled off the page fails here instead of clicking whatever is drawn there. Being a
        // fatal assertion in a void helper, it returns from touchCell only.
        ASSERT_TRUE(g->viewport()->rect().contains(r.center())) << grid << " cell " << row << "," << column
                                                               << " is not on the page";
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }

    // The terminal at a server time; the machine's board is reopened so
    // that the date and shift labels follow.
    void at(const QTime& time, const QString& machine = QStringLiteral("M01"),
            const QDate& date = QDate(2026, 3, 2))
    {
        // The clock is moved before the board opens, because the date and shift labels are read
        // when the board opens.
        clock->set(QDateTime(date, time));
        openBoard(machine);
        // Messages raised while the board opens are dropped, so later checks see only what the
        // test's own touches showed.
        messages.clear();
    }

    // Runs a statement on the fixture's connection and stops the test with the connection's error
    // text if it fails.
    void execute(const QString& sql)
    {
        QString error;
        ASSERT_TRUE(connection->execute(sql, &error)) << error.toStdString();
    }

    // Searches the current listing from row 1 in order, using the same 1-based numbering as the
    // grid. It returns 0 when the roll is not listed, which is why callers assert a positive row
    // first.
    int listRowWith(const QString& rollNum)
    {
        const auto& rows = frm->shiftList().rows();
        for (int r = 1; r <= rows.size(); ++r)
            if (rows.row(r).rollNum == rollNum)
                return r;
        return 0;
    }

    // Opens a listed roll for correction as the row touch does: the entry
    // panel with the correction bar, the roll's lot and worker on it.
    void correctListedRoll(const QString& rollNum)
    {
        // A roll that is missing from the listing stops the helper here, before any state is
        // touched.
        const int r = listRowWith(rollNum);
        ASSERT_GT(r, 0) << rollNum.toStdString();
        // Picks read SelectedRecordRow to find the listed row they write into. The tests below
        // then see PickFromUpdate at 1 once a list is opened.
        state().SelectedRecordRow = r;
        state().EntryBusy = 1;
        // The entry panel (SP4) and the correction bar (SPUP) are shown; the listing (SP6) and the
        // new-roll bar (SPINS) are hidden.
        knit::ShellView::showAndHide({shell().SP4, entry().SPUP}, {shell().SP6, entry().SPINS});
        // The entry panel shows the listed lot, not the order's, so that the lot list can open on
        // that lot's page.
        entry().LBLLOT_NO->setCaption(frm->shiftList().rows().row(r).lotNo);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The production list
// ---------------------------------------------------------------------------

TEST_F(ShiftRecordsTest, ListsTheRollsOfThisAndThePreviousShift)
{
    // count and total are the exact captions of SPCNT and SPKG. The total uses a thousands
    // separator, two decimals and the suffix "  (Kg)".
    struct Case {
        const char* what;
        QTime time;
        const char* machine;
        const char* button;
        int rolls;
        const char* count;
        const char* total;
    };
    // One terminal, one listing after the other: no figure of an earlier
    // listing survives into the next.
    const Case cases[] = {
        {"this day shift, past a thousand kg", QTime(9, 15), "M01", "BTNSNOW", 45, "45", "1,022.50  (Kg)"},
        {"one roll of 12.5 kg on another machine", QTime(9, 15), "M02", "BTNSNOW", 1, "1", "12.50  (Kg)"},
        {"before the day shift: the evening before", QTime(9, 15), "M01", "BTNSBEFORE", 2, "2", "41.25  (Kg)"},
        {"this night shift", QTime(15, 0), "M01", "BTNSNOW", 1, "1", "19.00  (Kg)"},
        {"before the night shift: the day shift", QTime(15, 0), "M01", "BTNSBEFORE", 45, "45", "1,022.50  (Kg)"},
        {"an empty shift right after a full one", QTime(23, 0), "M02", "BTNSNOW", 0, "0", "0.00  (Kg)"},
        {"before the evening: the night shift", QTime(23, 0), "M01", "BTNSBEFORE", 1, "1", "19.00  (Kg)"},
    };
    // All cases share one terminal, so each case's checks also show that nothing is left over from
    // the case before. One example is the empty M02 evening shift right after the 45-roll listing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At 9:15 "this shift" is the day shift and "before" is the previous evening. At 15:00 it
        // is night, with the day shift before. At 23:00 it is evening, with the night shift
        // before. For example, the evening before the day shift gives 2 rolls and 20 + 21.25 =
        // 41.25 kg.
        at(c.time, QString::fromLatin1(c.machine));
        touch(c.button);
        // Listing swaps panel SP3 for the list panel SP6. BTNBEFORE at the end of the case swaps
        // them back.
        EXPECT_TRUE(shown("SP6"));
        EXPECT_FALSE(shown("SP3"));
        EXPECT_EQ(control<SpreadGrid>("SS1")->maxRows(), c.rolls);
        EXPECT_EQ(frm->shiftList().rows().size(), c.rolls);
        EXPECT_EQ(caption("SPCNT"), QString::fromLatin1(c.count));
        EXPECT_EQ(caption("SPKG"), QString::fromLatin1(c.total));
        // Only the touched machine's rolls are listed. This is checked on the list's own rows, not
        // only on the grid.
        for (const knit::ShiftListRow& r : frm->shiftList().rows().rows())
            EXPECT_EQ(r.machineCode, QString::fromLatin1(c.machine)) << r.rollNum.toStdString();
        EXPECT_TRUE(messages.shown().empty());
        touch("BTNBEFORE");
        EXPECT_TRUE(shown("SP3"));
        EXPECT_FALSE(shown("SP6"));
    }
}

// The store returns the sample roll ...299 first (it was written first); the
// list reads in roll-number order, past 99 as numbers: ...299, ...2100,
// ...2101, ...2102 last, not ...2100 after ...210.
TEST_F(ShiftRecordsTest, TheListIsInRollNumberOrder)
{
    // The rolls are inserted in descending order (102, 101, 100), so their order in the store
    // disagrees with the order the list must show.
    for (int n = 102; n >= 100; --n)
        execute(QStringLiteral("INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, "
                               "RPM, THIS_COUNT, WEIGHT, IPT_CODE, INS_SCODE, PASS_COM) VALUES ('A01-260302%1', "
                               "'2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 23, '01', 'E001', 'P1')")
                    .arg(n));
    at(QTime(9, 0));
    touch("BTNSNOW");
    const auto& rows = frm->shiftList().rows();
    // 44 order rolls, the sample roll 99 and the three new rolls make 48.
    ASSERT_EQ(rows.size(), 48);
    auto* grid = control<SpreadGrid>("SS1");
    for (int r = 1; r <= rows.size(); ++r) {
        // Rows 1..44 carry sequences 01..44, and rows 45..48 carry 99..102. For example, row 46
        // gives 99 + 1 = 100. A width of 2 pads only single digits, so 100 prints as "100".
        const int sequence = r <= 44 ? r : 99 + (r - 45);
        const QString expected = QStringLiteral("A01-260302%1").arg(sequence, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(rows.row(r).rollNum, expected) << "row " << r;
        EXPECT_EQ(grid->cellText(r, 1), expected) << "row " << r;
    }
}

TEST_F(ShiftRecordsTest, TheListShowsSixColumnsReadableOnTheFloor)
{
    at(QTime(9, 15));
    touch("BTNSNOW");
    auto* ss1 = control<SpreadGrid>("SS1");
    // The grid keeps all 30 columns, and the check below lists the ones not hidden.
    ASSERT_EQ(ss1->maxCols(), 30);
    std::vector<int> shownColumns;
    for (int c = 1; c <= 30; ++c)
        if (!ss1->colHidden(c))
            shownColumns.push_back(c);
    // Roll number, order row 15, worker name, RPM, count and weight are the only columns left
    // visible.
    EXPECT_EQ(shownColumns, (std::vector<int>{1, 15, 17, 22, 23, 24}));
    EXPECT_EQ(ss1->headerText(1), "단번\n(Roll No)");
    EXPECT_EQ(ss1->headerText(24), "중량 (Kg)\n(Weight (Kg))");

    // The sample roll: its style and work-sheet name from the sample tables.
    const int sample = listRowWith(QStringLiteral("A01-26030299"));
    ASSERT_GT(sample, 0);
    const knit::ShiftListRow& row = frm->shiftList().rows().row(sample);
    // The style carries the sample prefix in brackets before the sample's style. The work-sheet
    // name comes from the sample request row, not from an order sheet.
    EXPECT_EQ(row.styleNo, "[샘플]HB-5521 후드");
    EXPECT_EQ(row.workSheetName, "20/1 후라이스");
    EXPECT_EQ(row.fabricName, "[샘플] 20/1 후라이스 - ");
    EXPECT_EQ(ss1->cellText(sample, 1), "A01-26030299");
    EXPECT_EQ(ss1->cellText(sample, 17), "김민수");
    // RPM and count show one decimal, and weight shows two. For example, the seeded weight 10.5
    // shows as "10.50".
    EXPECT_EQ(ss1->cellText(sample, 22), "22.0");
    EXPECT_EQ(ss1->cellText(sample, 23), "600.0");
    EXPECT_EQ(ss1->cellText(sample, 24), "10.50");
    // item and rowHeight take 0-based indexes, unlike cellText, hence sample - 1. Column 23 here
    // is the 1-based weight column 24, which must be right-aligned.
    EXPECT_EQ(ss1->item(sample - 1, 23)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    // A finger's height: 600 twips at the window's scale.
    const double pixelsPerTwip = knit::ui::TwipLayout::of(frm.get())->pixelsPerTwip();
    // One pixel is allowed for the truncation in int(). At 15 twips per pixel, 600 twips are 40
    // pixels, so a row of 39 or more passes.
    EXPECT_GE(ss1->rowHeight(sample - 1), int(600 * pixelsPerTwip) - 1);
}

TEST_F(ShiftRecordsTest, AFailedListIsReportedAndShowsNoFigures)
{
    at(QTime(9, 15));
    touch("BTNSNOW");
    // A good listing is made first, so that the failed one below must also clear figures that were
    // already showing.
    ASSERT_EQ(caption("SPCNT"), "45");
    // From here on, queries whose text contains this fragment fail on the connection.
    connection->failQueriesWith(QStringLiteral("From MK_DAYMAKE A"));
    touch("BTNSNOW");
    EXPECT_EQ(messages.shown(), (std::vector<Message>{knit::serverErrorMessage()}));
    EXPECT_EQ(control<SpreadGrid>("SS1")->maxRows(), 0);
    // On failure the count and total are blank, not "0". The list panel stays open with an empty
    // grid.
    EXPECT_EQ(caption("SPCNT"), QString());
    EXPECT_EQ(caption("SPKG"), QString());
    EXPECT_TRUE(shown("SP6"));
}

TEST_F(ShiftRecordsTest, AWeightThatIsNoNumberKeepsTheRowsAndNamesTheRoll)
{
    // A comma in place of the decimal point makes the stored weight text that is not a number.
    execute(QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = '12,5' WHERE ROLL_NUM = 'A02-26030201'"));
    at(QTime(9, 15), QStringLiteral("M02"));
    touch("BTNSNOW");
    EXPECT_EQ(messages.shown(), (std::vector<Message>{knit::generalErrorMessage(
                                    QStringLiteral("Weight \"12,5\" of roll A02-26030201 is not a number."))}));
    // The roll is still listed, but no total is shown. The single message quotes the weight and
    // the roll number.
    EXPECT_EQ(control<SpreadGrid>("SS1")->maxRows(), 1);
    EXPECT_EQ(caption("SPKG"), QString());
}

TEST_F(ShiftRecordsTest, NoMachineSelectedListsNothing)
{
    at(QTime(9, 15));
    // The board's machine selection is cleared, so the listing has no machine. It shows no rows
    // and a count of "0" rather than an error.
    frm->machines().resetMachineColours();
    touch("BTNSNOW");
    EXPECT_EQ(control<SpreadGrid>("SS1")->maxRows(), 0);
    EXPECT_EQ(caption("SPCNT"), "0");
}

// ---------------------------------------------------------------------------
// The lot list
// ---------------------------------------------------------------------------

class LotListTest : public ShiftRecordsTest {
protected:
    // n lots X-1..X-n for order 1 of M01 (customer 0001, PO1, sheet 1, combo 1).
    void lots(int n)
    {
        // Lot i gets pass company "…i" and sort sequence i, so that both grids and the pick can be
        // checked by number.
        QString sql;
        for (int i = 1; i <= n; ++i)
            sql += QStringLiteral("INSERT INTO MK_LOT (COM_CODE, PO_NO, WS_SERL, NAME_NO, LOT_NO, PASS_COM, SORT_SEQ) "
                                  "VALUES ('0001', 'PO1', 1, 1, 'X-%1', '염색%1', %1);")
                       .arg(i);
        execute(sql);
    }
};

TEST_F(LotListTest, ColumnsAndPagesByTheNumberOfLots)
{
    // Each page shows 2 columns of 10 rows, which is 20 lots. So columns = 2 × pages, with pages =
    // ceil(lots / 20). For example, 21 lots give 2 pages and 4 columns.
    struct Case {
        int lots;
        int currentLot; // the lot on the entry panel, 0 = one the list lacks
        int columns;
        int leftColumn;
        const char* page; // nullptr: one page, no label, no arrows
        bool back, next;
        bool warned;
    };
    // Lot n (1-based) stands in column (n-1)/10 + 1 and row (n-1)%10 + 1, on page (column+1)/2.
    // For example, lot 25 is in column 3, row 5, on page 2 of 4, with left column 3. 61 lots show
    // the too-many warning and 41 do not, yet all 61 are kept in the list.
    const Case cases[] = {
        {1, 1, 2, 1, nullptr, false, false, false},
        {20, 0, 2, 1, nullptr, false, false, false},
        {21, 0, 4, 1, "1/2", false, true, false},
        {35, 33, 4, 3, "2/2", true, false, false},
        {40, 12, 4, 1, "1/2", false, true, false},
        {41, 41, 6, 5, "3/3", true, false, false},
        {61, 25, 8, 3, "2/4", true, true, true},
    };
    // stored proves after the loop that the last case, the only one with a warning, was reached.
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lots << " lots");
        // The order's lots are cleared first, so each case lists only the lots it inserts.
        execute(QStringLiteral("DELETE FROM MK_LOT WHERE PO_NO = 'PO1'"));
        lots(c.lots);
        stored = c.lots;
        chooseOrder(1);
        // The lot on the entry panel decides the opening page. L-11 is not among the X lots, so
        // the list opens on page 1.
        entry().LBLLOT_NO->setCaption(c.currentLot ? QStringLiteral("X-%1").arg(c.currentLot) : QStringLiteral("L-11"));
        messages.clear();
        touch("LBLLOT_NO");
        EXPECT_TRUE(shown("sspLot"));
        EXPECT_FALSE(shown("SP4"));
        EXPECT_EQ(messages.shown(), c.warned ? std::vector<Message>{knit::tooManyLotsMessage()}
                                              : std::vector<Message>{});
        auto* ssLot = control<SpreadGrid>("ssLot");
        EXPECT_EQ(ssLot->maxCols(), c.columns);
        EXPECT_EQ(ssLot->maxRows(), 10);
        EXPECT_EQ(frm->lotList().lots().lots().size(), size_t(c.lots));
        EXPECT_EQ(ssLot->leftColumn(), c.leftColumn);
        // ssPass_com stands beside ssLot and must scroll with it, so both grids share the left
        // column.
        EXPECT_EQ(control<SpreadGrid>("ssPass_com")->leftColumn(), c.leftColumn);
        EXPECT_EQ(shown("lblLOT_PAGE"), c.page != nullptr);
        // Index 0 of cmdLOT_MOVE is the back arrow and index 1 is the next arrow; both are hidden
        // when there is one page.
        EXPECT_EQ(shown("cmdLOT_MOVE", 0), c.page != nullptr);
        EXPECT_EQ(shown("cmdLOT_MOVE", 1), c.page != nullptr);
        if (c.page) {
            EXPECT_EQ(caption("lblLOT_PAGE"), QString::fromLatin1(c.page));
            EXPECT_EQ(control("cmdLOT_MOVE", 0)->isEnabled(), c.back);
            EXPECT_EQ(control("cmdLOT_MOVE", 1)->isEnabled(), c.next);
        }
        if (c.currentLot) {
            // lotCell takes the 0-based lot index. The active cell of both grids must be the entry
            // panel's current lot.
            const knit::LotCell cell = knit::lotCell(c.currentLot - 1);
            EXPECT_EQ(ssLot->activeCol(), cell.column);
            EXPECT_EQ(ssLot->activeRow(), cell.row);
            EXPECT_EQ(ssLot->cellText(cell.row, cell.column), QStringLiteral("X-%1").arg(c.currentLot));
            EXPECT_EQ(control<SpreadGrid>("ssPass_com")->cellText(cell.row, cell.column),
                      QStringLiteral("염색%1").arg(c.currentLot));
        }
        touch("btnLot_Close");
        EXPECT_TRUE(shown("SP4"));
        EXPECT_FALSE(shown("sspLot"));
    }
    EXPECT_EQ(stored, 61);
}

TEST_F(LotListTest, ArrowsPageThroughAndAPickLandsInTheOrderRow)
{
    lots(61);
    chooseOrder(1);
    // With 61 lots this open also shows the too-many warning, which is cleared next.
    touch("LBLLOT_NO"); // L-11 is not among the lots: page 1
    messages.clear();
    EXPECT_EQ(caption("lblLOT_PAGE"), "1/4");
    touch("cmdLOT_MOVE", 1);
    EXPECT_EQ(caption("lblLOT_PAGE"), "2/4");
    EXPECT_EQ(control<SpreadGrid>("ssLot")->leftColumn(), 3);
    // From page 2, three presses of next reach 4/4 after two. The third press goes to a disabled
    // arrow and leaves 4/4 unchanged.
    for (int i = 0; i < 3; ++i)
        touch("cmdLOT_MOVE", 1);
    EXPECT_EQ(caption("lblLOT_PAGE"), "4/4");
    EXPECT_FALSE(control("cmdLOT_MOVE", 1)->isEnabled());
    touch("cmdLOT_MOVE", 0);
    touch("cmdLOT_MOVE", 0);
    EXPECT_EQ(caption("lblLOT_PAGE"), "2/4");

    // Row 2 of column 4 is lot index 31, which is lot 32, on page 2.
    touchCell("ssLot", 2, 4); // lot 32
    EXPECT_TRUE(shown("SP4"));
    EXPECT_FALSE(shown("sspLot"));
    EXPECT_EQ(entry().LBLLOT_NO->caption(), "X-32");
    EXPECT_EQ(entry().LBLPASS_COM->caption(), "염색32");
    // A new-roll pick writes into the board's order row 1: the lot in column 4 and the pass
    // company in column 38. PickFromUpdate 0 marks this target.
    EXPECT_EQ(board().SS->cellText(1, 4), "X-32");
    EXPECT_EQ(board().SS->cellText(1, 38), "염색32");
    EXPECT_EQ(state().PickFromUpdate, 0);

    // The same order chosen again before the board reloads shows the lot picked last.
    frm->orderSelection().BTNORD_Click(1);
    EXPECT_EQ(entry().LBLLOT_NO->caption(), "X-32");

    // Reopened, the list stands on the page of the lot picked.
    touch("SPLOT_NO");
    messages.clear();
    EXPECT_EQ(caption("lblLOT_PAGE"), "2/4");
    // A touch on an empty cell closes the list and changes nothing.
    touch("cmdLOT_MOVE", 1);
    touch("cmdLOT_MOVE", 1);
    // From page 4, column 8 row 5 is index 74, which is lot 75. With 61 lots that cell is empty.
    touchCell("ssLot", 5, 8);
    EXPECT_TRUE(shown("SP4"));
    EXPECT_EQ(entry().LBLLOT_NO->caption(), "X-32");
    EXPECT_EQ(board().SS->cellText(1, 4), "X-32");
}

TEST_F(LotListTest, ACorrectionPicksIntoTheListedRollOnly)
{
    lots(3);
    chooseOrder(1);
    // Columns 1..38 of the order row are captured before any correction, so the test can prove
    // later that no pick changed them.
    const QStringList orderRow = [&] {
        QStringList r;
        for (int c = 1; c <= 38; ++c)
            r << board().SS->cellText(1, c);
        return r;
    }();
    // The board is reopened before listing. The corrections below then start from the order row as
    // stored.
    openBoard();
    touch("BTNSNOW");

    // A sample roll: its lots come from the sample's number and body kind.
    correctListedRoll(QStringLiteral("A01-26030299"));
    touch("LBLLOT_NO");
    // The list opened from a correction: its key comes from the listed roll, not from the chosen
    // order.
    EXPECT_EQ(state().PickFromUpdate, 1);
    EXPECT_EQ(state().LotKeyStyleNo, "[샘플]HB-5521 후드");
    EXPECT_EQ(state().LotKeySmpNo, "S1");
    // The sample key (S1, body 01) matches only lot SL-1, so cell (1,1) is the only lot.
    ASSERT_EQ(frm->lotList().lots().lots().size(), 1u);
    touchCell("ssLot", 1, 1);
    const int sample = listRowWith(QStringLiteral("A01-26030299"));
    EXPECT_EQ(frm->shiftList().rows().row(sample).lotNo, "SL-1");

    correctListedRoll(QStringLiteral("A01-26030201"));
    // The snapshot is taken after the sample pick, so the sample row already holds SL-1 and must
    // stay as it is.
    const std::vector<knit::ShiftListRow> listed = frm->shiftList().rows().rows();
    touch("LBLLOT_NO");
    EXPECT_EQ(state().LotKeyPoNo, "PO1");
    // Row 3 of column 1 is lot index 2, which is X-3.
    touchCell("ssLot", 3, 1);
    const int r = state().SelectedRecordRow;
    EXPECT_EQ(frm->shiftList().rows().row(r).lotNo, "X-3");
    EXPECT_EQ(frm->shiftList().rows().row(r).passCom, "염색3");
    // In SS1 the lot sits in column 21 and the pass company in column 30, both hidden columns.
    EXPECT_EQ(control<SpreadGrid>("SS1")->cellText(r, 21), "X-3");
    EXPECT_EQ(control<SpreadGrid>("SS1")->cellText(r, 30), "염색3");
    EXPECT_EQ(entry().LBLLOT_NO->caption(), "X-3");
    // The order rows are untouched.
    for (int c = 1; c <= 38; ++c)
        EXPECT_EQ(board().SS->cellText(1, c), orderRow[c - 1]) << "column " << c;
    // So are the other listed rolls.
    for (int other = 1; other <= int(listed.size()); ++other) {
        if (other != r) {
            EXPECT_EQ(frm->shiftList().rows().row(other), listed[size_t(other - 1)]) << "row " << other;
        }
    }
}

// A touch on a listed roll opens it for correction; a lot picked for it is
// what BTNMOD stores, while BTNDEL finds the roll by the lot the list showed.
// The journal keeps both changes with the values as listed.
TEST_F(LotListTest, ATouchedListedRollIsCorrectedAndDeletedInTheStore)
{
    const QString journalFolder = dir.filePath(QStringLiteral("journal"));
    // The journal writes to the test folder and its callback ignores what it is given, so only the
    // files are checked.
    frm->setJournal(std::make_shared<knit::FileJournal>(journalFolder, [](const QString&) {}));
    lots(3);
    openBoard();
    touch("BTNSNOW");
    const auto open = [&](const QString& rollNum) {
        const int r = listRowWith(rollNum);
        ASSERT_GT(r, 0) << rollNum.toStdString();
        auto* grid = control<SpreadGrid>("SS1");
        // The roll is scrolled into view first, because touchCell asserts that the cell is on the
        // page.
        grid->scrollTo(grid->model()->index(r - 1, 0));
        touchCell("SS1", r, 1);
        EXPECT_EQ(state().SelectedRecordRow, r);
        EXPECT_EQ(state().EntryBusy, 1);
        // Each roll of order 1 is listed with lot L-11. The check shows the touch loaded the
        // listed lot.
        EXPECT_EQ(entry().LBLLOT_NO->caption(), "L-11");
    };
    const auto storedLot = [&](const char* rollNum) {
        // value(0) gives an empty string when the deleted roll has no row left.
        return committedRow(QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'")
                                .arg(QLatin1String(rollNum)))
            .value(0);
    };

    const QString runningOrderSql = QStringLiteral(
        "SELECT IPT_CODE, LOT_NO, PASS_COM, WORK_ID FROM MK_ROLL_ORDER WHERE MACH_CODE = 'M01' AND PO_NO = 'PO1' "
        "AND WS_SERL = 1 AND NAME_NO = 1");
    const QStringList orderBefore = committedRow(runningOrderSql);
    // The running order's four columns are IPT_CODE, LOT_NO, PASS_COM and WORK_ID, in that order.
    // orderAfter.value(1) below is therefore the lot.
    ASSERT_EQ(orderBefore.size(), 4);
    open(QStringLiteral("A01-26030202"));
    touch("LBLLOT_NO");
    touchCell("ssLot", 2, 1);
    // BTNMOD stores the picked X-2, not the listed L-11.
    touch("BTNMOD");
    EXPECT_EQ(storedLot("A01-26030202"), "X-2");
    const QStringList orderAfter = committedRow(runningOrderSql);

    // The list is read again so that the deletion below starts from the stored rows.
    touch("BTNSNOW");
    const int before = rollCount();
    open(QStringLiteral("A01-26030203"));
    touch("LBLLOT_NO");
    touchCell("ssLot", 3, 1);
    // The pick of X-3 comes before BTNDEL, yet the roll is still found by L-11. Its neighbour 204
    // keeps L-11, so only the touched roll went.
    touch("BTNDEL");
    EXPECT_EQ(rollCount(), before - 1);
    EXPECT_EQ(storedLot("A01-26030203"), "");
    EXPECT_EQ(storedLot("A01-26030204"), "L-11");

    const std::vector<QJsonObject> lines = journaltest::outcomeLines(journalFolder);
    // Exactly one line for the correction and one for the deletion are written, in that order.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value("event").toString(), knit::JournalEntry::RollCorrected);
    EXPECT_EQ(lines[0].value("roll").toString(), "A01-26030202");
    EXPECT_EQ(lines[0].value("before").toObject().value("LOT_NO").toString(), "L-11");
    EXPECT_EQ(lines[0].value("after").toObject().value("LOT_NO").toString(), "X-2");
    // The running order's change reads back from the journal.
    const QJsonObject order = lines[0].value("running_order").toObject();
    EXPECT_EQ(order.value("key").toObject().value("PO_NO").toString(), "PO1");
    // The journal's before and after of the running order must equal what the store held around
    // BTNMOD.
    EXPECT_EQ(journaltest::runningOrderColumns(order.value("before")), orderBefore);
    EXPECT_EQ(journaltest::runningOrderColumns(order.value("after")), orderAfter);
    EXPECT_EQ(orderAfter.value(1), "X-2");
    EXPECT_EQ(lines[1].value("event").toString(), knit::JournalEntry::RollDeleted);
    EXPECT_EQ(lines[1].value("roll").toString(), "A01-26030203");
    // The deletion line records the lot as listed, L-11, not the picked X-3.
    EXPECT_EQ(lines[1].value("row").toObject().value("LOT_NO").toString(), "L-11");
    EXPECT_EQ(lines[1].value("machine").toString(), "M01");
}

// The row keeps the lot the list read beside the lot a pick wrote: touched
// again after a pick, the roll is still deleted by its stored lot, and the
// journal names that lot.
TEST_F(LotListTest, ARollTouchedAgainAfterAPickIsDeletedByItsStoredLot)
{
    const QString journalFolder = dir.filePath(QStringLiteral("journal"));
    frm->setJournal(std::make_shared<knit::FileJournal>(journalFolder, [](const QString&) {}));
    lots(3);
    openBoard();
    touch("BTNSNOW");
    const int r = listRowWith(QStringLiteral("A01-26030205"));
    ASSERT_GT(r, 0);
    auto* grid = control<SpreadGrid>("SS1");
    grid->scrollTo(grid->model()->index(r - 1, 0));
    touchCell("SS1", r, 1);
    touch("LBLLOT_NO");
    // The pick of X-2 writes into the listed row; the roll in the store keeps L-11.
    touchCell("ssLot", 2, 1);
    ASSERT_EQ(frm->shiftList().rows().row(r).lotNo, "X-2");

    // The signal is emitted directly because the row is already known. This touches the same roll
    // again without the on-page check.
    emit grid->cellTouched(r, 1);
    // The entry panel shows the picked lot, while deletion goes by the lot the list read.
    EXPECT_EQ(entry().LBLLOT_NO->caption(), "X-2");
    const int before = rollCount();
    messages.clear();
    touch("BTNDEL");
    // Two boxes appear, and the second must be the deletion notice.
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1], knit::deleteDoneMessage());
    EXPECT_EQ(rollCount(), before - 1);

    const std::vector<QJsonObject> lines = journaltest::outcomeLines(journalFolder);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("event").toString(), knit::JournalEntry::RollDeleted);
    // The journal names the stored lot and pass company, L-11 and P1, not the picked X-2.
    EXPECT_EQ(lines[0].value("row").toObject().value("LOT_NO").toString(), "L-11");
    EXPECT_EQ(lines[0].value("row").toObject().value("PASS_COM").toString(), "P1");
}

TEST_F(LotListTest, AFailedListIsReportedAndTheListIsEmpty)
{
    // Three pages first, so that a failed list could leave "2/3" and live
    // arrows over the empty grid.
    lots(45);
    chooseOrder(1);
    // X-25 is lot index 24 in column 3, so the 45 lots open on page 2 of 3.
    entry().LBLLOT_NO->setCaption(QStringLiteral("X-25"));
    touch("LBLLOT_NO");
    messages.clear();
    ASSERT_EQ(frm->lotList().lots().lots().size(), 45u);
    ASSERT_EQ(caption("lblLOT_PAGE"), "2/3");
    touch("btnLot_Close");
    // The failing fragment matches the lot query, so the next opening reads no lots.
    connection->failQueriesWith(QStringLiteral("CHK_LOT_NO_PASS_COM_MULTI"));
    messages.clear();
    touch("LBLLOT_NO");
    EXPECT_EQ(messages.shown(), (std::vector<Message>{knit::serverErrorMessage()}));
    EXPECT_TRUE(frm->lotList().lots().lots().empty());
    EXPECT_TRUE(shown("sspLot"));
    // An empty failed list hides the page label and both arrows, instead of keeping "2/3".
    EXPECT_FALSE(shown("lblLOT_PAGE"));
    EXPECT_FALSE(shown("cmdLOT_MOVE", 0));
    EXPECT_FALSE(shown("cmdLOT_MOVE", 1));
    touch("btnLot_Close");
    // Closing the failed list leaves the entry panel's lot as it was.
    EXPECT_EQ(entry().LBLLOT_NO->caption(), "X-25");
}

// ---------------------------------------------------------------------------
// The worker list
// ---------------------------------------------------------------------------

class WorkerListTest : public ShiftRecordsTest {
protected:
    // Team 3011 made of n workers W001..Wn, in name order 작업자001..; the
    // order's worker E001 moves to another team.
    void team(int n)
    {
        // E001 is moved to team 3012, so team 3011 lists only the W workers in code and name
        // order.
        QString sql = QStringLiteral("UPDATE TCFUSER SET TEAM_CODE = '3012' WHERE EMP_CODE = 'E001';");
        for (int i = 1; i <= n; ++i)
            sql += QStringLiteral("INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES "
                                  "('W%1', '작업자%1', '3011', '0');")
                       .arg(i, 3, 10, QLatin1Char('0'));
        // A former worker is never listed.
        sql += QStringLiteral("INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES "
                              "('X001', '가퇴사', '3011', '1');");
        execute(sql);
    }
    static QString shownText(int i)
    {
        // Name and code are joined by CRLF, with the code padded to three digits. For example,
        // worker 53 shows as its name, a line break, then "(W053)".
        return QStringLiteral("작업자%1\r\n(W%1)").arg(i, 3, 10, QLatin1Char('0'));
    }
};

TEST_F(WorkerListTest, PagesByTheNumberOfWorkers)
{
    struct Case {
        int workers;
        bool paging;
        int lastRow, lastColumn; // where the last listed worker stands
        bool limited;
    };
    // Workers stand in pairs of columns: a hidden code column, then the text column. Worker i is
    // in row (i-1)%10 + 1 and text column 2((i-1)/10) + 2, and a page is 8 columns or 40 workers.
    // Worker 41 therefore opens page 2 at (1,10). With 85 workers, worker 80 fills the last cell
    // (10,16).
    const Case cases[] = {
        {40, false, 10, 8, false},
        {41, true, 1, 10, false},
        {85, true, 10, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers");
        execute(QStringLiteral("DELETE FROM TCFUSER WHERE EMP_CODE LIKE 'W%' OR EMP_CODE = 'X001'"));
        team(c.workers);
        chooseOrder(1);
        messages.clear();
        touch("LBLWORKER");
        EXPECT_TRUE(shown("SP7"));
        EXPECT_FALSE(shown("SP4"));
        EXPECT_EQ(messages.shown(), c.limited ? std::vector<Message>{knit::tooManyWorkersMessage()}
                                              : std::vector<Message>{});
        auto* ss2 = control<SpreadGrid>("SS2");
        // The grid stays 10 × 16, two pages, whatever the number of workers.
        EXPECT_EQ(ss2->maxRows(), 10);
        EXPECT_EQ(ss2->maxCols(), 16);
        EXPECT_EQ(ss2->leftColumn(), 1);
        EXPECT_EQ(shown("cmdMOVE", 0), c.paging);
        EXPECT_EQ(shown("cmdMOVE", 1), c.paging);
        // With one page the page label is blank rather than hidden, unlike the lot list.
        EXPECT_EQ(caption("lblEMP_PAGE"), c.paging ? "1/2" : "");
        // WorkerLimit caps the listed workers. With 85 the last cell (10,16) must hold worker 80,
        // and the list keeps only that many.
        const int last = std::min(c.workers, knit::WorkerLimit);
        EXPECT_EQ(ss2->cellText(c.lastRow, c.lastColumn), shownText(last));
        EXPECT_EQ(ss2->cellText(c.lastRow, c.lastColumn - 1), QStringLiteral("W%1").arg(last, 3, 10, QLatin1Char('0')));
        EXPECT_TRUE(ss2->colHidden(c.lastColumn - 1));
        EXPECT_EQ(frm->workerList().workers().workers().size(), size_t(last));
        touch("BTNCLOSE");
        EXPECT_TRUE(shown("SP4"));
        EXPECT_FALSE(shown("SP7"));
    }
}

TEST_F(WorkerListTest, APickLandsInTheOrderRowAndTheListReopensOnItsPage)
{
    team(85);
    chooseOrder(1);
    touch("SPWORKER");
    messages.clear();
    // For workers, index 0 of cmdMOVE is the next page and index 1 goes back, the reverse of the
    // lot arrows.
    touch("cmdMOVE", 0);
    EXPECT_EQ(caption("lblEMP_PAGE"), "2/2");
    EXPECT_EQ(control<SpreadGrid>("SS2")->leftColumn(), 9);
    EXPECT_FALSE(control("cmdMOVE", 0)->isEnabled());
    EXPECT_TRUE(control("cmdMOVE", 1)->isEnabled());

    // Row 3 of column 12 is pair 5, which is worker 50 + 3 = 53.
    touchCell("SS2", 3, 12); // worker 53
    EXPECT_TRUE(shown("SP4"));
    EXPECT_EQ(entry().LBLWORKER->caption(), shownText(53));
    // A new-roll pick writes the worker's code into column 26 of the order row.
    EXPECT_EQ(board().SS->cellText(1, 26), "W053");
    EXPECT_EQ(state().PickFromUpdate, 0);

    // The list reopens on the page of the picked worker, with the active cell on it.
    touch("LBLWORKER");
    messages.clear();
    EXPECT_EQ(caption("lblEMP_PAGE"), "2/2");
    EXPECT_EQ(control<SpreadGrid>("SS2")->leftColumn(), 9);
    EXPECT_EQ(control<SpreadGrid>("SS2")->activeRow(), 3);
    EXPECT_EQ(control<SpreadGrid>("SS2")->activeCol(), 12);
    touch("cmdMOVE", 1);
    EXPECT_EQ(caption("lblEMP_PAGE"), "1/2");
    EXPECT_EQ(control<SpreadGrid>("SS2")->leftColumn(), 1);
    // Paging back and closing without a pick keeps worker 53.
    touch("BTNCLOSE");
    EXPECT_EQ(entry().LBLWORKER->caption(), shownText(53));
}

TEST_F(WorkerListTest, AnEmptyCellClosesWithoutAChange)
{
    team(13);
    chooseOrder(1);
    const QString before = entry().LBLWORKER->caption();
    touch("LBLWORKER");
    // 13 workers fill pair 1 and rows 1..3 of pair 2. Row 5 of column 4 is empty, so the list
    // closes and nothing changes.
    touchCell("SS2", 5, 4); // the second pair holds workers 11 to 13
    EXPECT_TRUE(shown("SP4"));
    EXPECT_EQ(entry().LBLWORKER->caption(), before);
    EXPECT_EQ(board().SS->cellText(1, 26), "E001");
}

TEST_F(WorkerListTest, TeamButtonsOfferTheOtherTeams)
{
    team(5);
    chooseOrder(1);
    touch("LBLWORKER");
    // The list opens on the team of the workers shown. Of buttons 1..7, the one for the listed
    // team is hidden and the other six are shown.
    EXPECT_EQ(frm->workerList().listedTeam(), "3011");
    EXPECT_FALSE(shown("cmdWORKER_TEAM", 1));
    for (int i = 2; i <= 7; ++i) {
        EXPECT_TRUE(shown("cmdWORKER_TEAM", i)) << i;
        EXPECT_TRUE(control<PictureButton>("cmdWORKER_TEAM", i)->caption().contains(knit::workerTeamCode(i))) << i;
    }
    // Button 2 lists team 3012, where E001 was moved. Button 1 comes back and button 2 hides.
    touch("cmdWORKER_TEAM", 2);
    EXPECT_EQ(frm->workerList().listedTeam(), "3012");
    EXPECT_TRUE(shown("cmdWORKER_TEAM", 1));
    EXPECT_FALSE(shown("cmdWORKER_TEAM", 2));
    EXPECT_EQ(control<SpreadGrid>("SS2")->cellText(1, 2), "김민수\r\n(E001)");
    touchCell("SS2", 1, 2);
    EXPECT_EQ(entry().LBLWORKER->caption(), "김민수\r\n(E001)");
    // Cell (1,2) is E001, the only member of 3012. The pick writes the same code that the order
    // row already held.
    EXPECT_EQ(board().SS->cellText(1, 26), "E001");
}

TEST_F(WorkerListTest, ACorrectionPicksIntoTheListedRollOnly)
{
    team(3);
    chooseOrder(1);
    openBoard();
    touch("BTNSNOW");
    correctListedRoll(QStringLiteral("A01-26030201"));
    const int r = state().SelectedRecordRow;
    touch("LBLWORKER");
    // The list opened from a correction, so the pick goes into the listed row, not the order row.
    EXPECT_EQ(state().PickFromUpdate, 1);
    touchCell("SS2", 2, 2);
    EXPECT_EQ(frm->shiftList().rows().row(r).workerCode, "W002");
    // The listed row's worker code goes into SS1 column 16, while the order row keeps E001.
    EXPECT_EQ(control<SpreadGrid>("SS1")->cellText(r, 16), "W002");
    EXPECT_EQ(entry().LBLWORKER->caption(), shownText(2));
    EXPECT_EQ(board().SS->cellText(1, 26), "E001");

    // And the other way round: a new roll's pick leaves the listed roll alone.
    chooseOrder(1);
    touch("LBLWORKER");
    EXPECT_EQ(state().PickFromUpdate, 0);
    touchCell("SS2", 3, 2);
    EXPECT_EQ(board().SS->cellText(1, 26), "W003");
    EXPECT_EQ(frm->shiftList().rows().row(r).workerCode, "W002");
}

TEST_F(WorkerListTest, AFailedListIsReportedAndKeepsTheGrid)
{
    team(3);
    chooseOrder(1);
    touch("LBLWORKER");
    touch("BTNCLOSE");
    // Only the worker query fails. The grid filled by the first opening stays as it was.
    connection->failQueriesWith(QStringLiteral("FROM TCFUSER A"));
    messages.clear();
    touch("LBLWORKER");
    EXPECT_EQ(messages.shown(), (std::vector<Message>{knit::serverErrorMessage()}));
    EXPECT_TRUE(shown("SP7"));
    EXPECT_EQ(control<SpreadGrid>("SS2")->cellText(1, 2), shownText(1));
}


// ---------------------------------------------------------------------------
// The store gone mid-shift
// ---------------------------------------------------------------------------

// The touch that finds the store gone ends the program with one box; the
// window, still on screen until the program has ended, takes no touch after
// it (each would only show "No database connection is attached.").
TEST_F(ShiftRecordsTest, AfterTheStoreIsGoneATouchShowsOneBox)
{
    at(QTime(9, 0));
    // The store file and its SQLite -wal and -shm sidecar files are renamed where they exist, so
    // the open connection loses its store.
    const QString moved = dir.filePath(QStringLiteral("moved.db"));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (QFile::exists(storePath + QLatin1String(suffix))) {
            ASSERT_TRUE(QFile::rename(storePath + QLatin1String(suffix), moved + QLatin1String(suffix)));
        }
    }

    // The first touch after the loss shows exactly one box, naming the store as lost.
    touch(frm->board().panel(1).BTNORD);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("is lost"))) << messages.shown()[0].text.toStdString();

    // Listing, a shift button and a barcode entry are all tried after the loss. The count must
    // still be one box.
    touch("BTNSNOW");
    touch("BTN_S", 1);
    touch("Btn_Barcode");
    shell().TxtBarcode->setText(QStringLiteral("A01-26030201"));
    touch("CmdBarCode_Ok");
    EXPECT_EQ(messages.shown().size(), 1u) << messages.shown().back().text.toStdString();
}
