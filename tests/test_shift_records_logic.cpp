// The widget-free rules of the shift records: which shift a list shows, the
// list's totals and number texts, the typed list rows and their grid model,
// the lot grid's columns and pages, and the worker grid's pairs and pages.
#include "production/LotGridModel.h"
#include "production/LotList.h"
#include "records/ListedShift.h"
#include "records/ShiftListModel.h"
#include "records/ShiftListQuery.h"
#include "records/WorkerGridModel.h"
#include "records/WorkerList.h"
#include "support/QtPrint.h"
#include "terminal/ShiftRule.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace knit;

namespace {

// Lot i gets the lot number "L-i" and the pass company "Pi". So lots(3) gives L-1/P1, L-2/P2 and
// L-3/P3, and a test reaches lot n at index n - 1.
std::vector<LotEntry> lots(int n)
{
    std::vector<LotEntry> v;
    for (int i = 1; i <= n; ++i)
        v.push_back({QStringLiteral("L-%1").arg(i), QStringLiteral("P%1").arg(i)});
    return v;
}

// Codes are zero-padded to three digits (7 gives "E007"). Names carry a trailing blank, so shown
// texts must come out trimmed ("작업자41\r\n(E041)").
std::vector<WorkerEntry> workers(int n)
{
    std::vector<WorkerEntry> v;
    for (int i = 1; i <= n; ++i)
        v.push_back({QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("작업자%1 ").arg(i)});
    return v;
}

// Only the roll number and weight vary between rolls. The rpm "24" and count "1500" are fixed so
// the model test can check their shown forms, 24.0 and 1,500.0.
ShiftListRow roll(const QString& number, const QString& weight)
{
    ShiftListRow r;
    r.rollNum = number;
    r.weight = weight;
    r.rpm = QStringLiteral("24");
    r.thisCount = QStringLiteral("1500");
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
// Which shift a list shows
// ---------------------------------------------------------------------------

TEST(ListedShift, TheShiftBeforeTheOneOnTheScreen)
{
    // ListedShift holds the job date text and the DAY_GUBUN letter. The shift before a day shift
    // is the evening (V) of the previous date. A night's is the day (D) of the same date, and an
    // evening's is the night (N) of the same date.
    struct Case {
        const char* date;
        QString label;
        ListedShift expected;
    };
    const Case cases[] = {
        // Day 06-14, Night 14-22, Evening 22-06 of one working date.
        {"2026/03/10", shiftlabel::Day, {"2026/03/09", "V"}},
        {"2026/03/10", shiftlabel::Night, {"2026/03/10", "D"}},
        {"2026/03/10", shiftlabel::Evening, {"2026/03/10", "N"}},
        // The day shift of the first of a month follows the last evening of the month before.
        {"2026/04/01", shiftlabel::Day, {"2026/03/31", "V"}},
        {"2026/04/01", shiftlabel::Night, {"2026/04/01", "D"}},
        {"2026/03/01", shiftlabel::Day, {"2026/02/28", "V"}},
        {"2028/03/01", shiftlabel::Day, {"2028/02/29", "V"}},
        {"2028/02/29", shiftlabel::Evening, {"2028/02/29", "N"}},
        {"2027/01/01", shiftlabel::Day, {"2026/12/31", "V"}},
        {"2027/01/01", shiftlabel::Evening, {"2027/01/01", "N"}},
        // Blanks around the date are not part of it; an unknown label is the evening.
        {" 2026/03/10 ", shiftlabel::Day, {"2026/03/09", "V"}},
        {"2026/03/10", QString(), {"2026/03/10", "N"}},
    };
    // The date and label are joined into the failure message so the failing case can be told
    // apart.
    for (const Case& c : cases) {
        const QString where = QString::fromLatin1(c.date) + QLatin1Char(' ') + c.label;
        EXPECT_EQ(previousListedShift(QString::fromLatin1(c.date), c.label), c.expected) << where.toStdString();
    }
}

TEST(ListedShift, TheShiftOnTheScreen)
{
    // The current shift keeps its own date, trimmed, and its own letter. The letter is the same
    // one dayGubunForLabel gives.
    EXPECT_EQ(currentListedShift(QStringLiteral(" 2026/03/10 "), shiftlabel::Day), (ListedShift{"2026/03/10", "D"}));
    EXPECT_EQ(currentListedShift(QStringLiteral("2026/03/10"), shiftlabel::Night), (ListedShift{"2026/03/10", "N"}));
    EXPECT_EQ(currentListedShift(QStringLiteral("2026/03/10"), shiftlabel::Evening), (ListedShift{"2026/03/10", "V"}));
}

TEST(ListedShift, AWorkingDateThatIsNoDateIsAnError)
{
    // Only the day shift steps back a date, so only that case parses the date. An empty or
    // impossible date such as 30 February throws there, while the night passes "2026/02/30"
    // through untouched.
    EXPECT_THROW(previousListedShift(QString(), shiftlabel::Day), std::invalid_argument);
    EXPECT_THROW(previousListedShift(QStringLiteral("2026/02/30"), shiftlabel::Day), std::invalid_argument);
    // The night and evening stay on the date and need no arithmetic.
    EXPECT_EQ(previousListedShift(QStringLiteral("2026/02/30"), shiftlabel::Night).jobDate, "2026/02/30");
}

// ---------------------------------------------------------------------------
// The list's statement, totals and rows
// ---------------------------------------------------------------------------

TEST(ShiftList, StatementKeepsItsLineBreaksAndQuotesEveryValue)
{
    // The working date is trimmed, every value is single-quoted, and a quote inside a value is
    // doubled, so M'01 becomes 'M''01'.
    const Statement s = dayMakeStatement(QStringLiteral(" 2026/03/02 "), QStringLiteral("D"), QStringLiteral("01"),
                                         QStringLiteral("M'01"));
    ASSERT_TRUE(s.isValid());
    const QString& sql = s.sql();
    EXPECT_TRUE(sql.startsWith(QStringLiteral(" SET NOCOUNT ON \n SELECT  A.ROLL_NUM, ")));
    // Three '\n' of which two belong to "\r\n" leaves exactly one bare '\n', the one right after
    // SET NOCOUNT ON.
    EXPECT_EQ(sql.count(QLatin1Char('\n')), 3);
    EXPECT_EQ(sql.count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(sql.contains(QStringLiteral(" D.ORDER_KG, \r\n X.WEIGHT, ")));
    EXPECT_TRUE(sql.contains(QStringLiteral("AND D.WS_SERL = G.SERL\r\n LEFT OUTER JOIN SMP_MAIN H")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" WHERE A.JOB_DATE = '2026/03/02' AND A.DAY_GUBUN = 'D'  AND E.FT_CODE = "
                                            "'01'  AND A.MACH_CODE = 'M''01' ")));
}

TEST(ShiftList, TotalTexts)
{
    struct Case {
        std::vector<const char*> weights;
        const char* count;
        const char* total;
    };
    // Worked totals: 500 + 500.25 + 234.25 = 1,234.50. 0.1 + 0.2 shows 0.30 after rounding to two
    // places, and 1234567.891 rounds to 1,234,567.89. An empty weight adds 0 but still counts as a
    // roll.
    const Case cases[] = {
        {{}, "0", "0.00  (Kg)"},
        {{"12.5"}, "1", "12.50  (Kg)"},
        {{"500", "500.25", "234.25"}, "3", "1,234.50  (Kg)"},
        {{"0.1", "0.2"}, "2", "0.30  (Kg)"},
        {{"1234567.891"}, "1", "1,234,567.89  (Kg)"},
        {{""}, "1", "0.00  (Kg)"},
    };
    for (const Case& c : cases) {
        std::vector<ShiftListRow> rows;
        for (const char* w : c.weights)
            rows.push_back(roll(QStringLiteral("R"), QString::fromLatin1(w)));
        EXPECT_EQ(rollCountText(qsizetype(rows.size())), QString::fromLatin1(c.count));
        EXPECT_EQ(weightTotalText(weightTotalKg(rows)), QString::fromLatin1(c.total)) << c.total;
    }
    EXPECT_EQ(rollCountText(1204), "1,204");
    // A tiny negative total rounds to 0.00 and shows no minus sign.
    EXPECT_EQ(weightTotalText(-0.001), "0.00  (Kg)");
}

TEST(ShiftList, AWeightThatIsNoNumberIsAnErrorNamingTheRoll)
{
    try {
        // The total stops at the first weight that is not a number and throws invalid_argument.
        // The message quotes that weight and names its roll. A comma decimal with a unit, as in
        // "12,5kg", is refused.
        weightTotalKg({roll(QStringLiteral("A01-26030201"), QStringLiteral("12.5")),
                       roll(QStringLiteral("A01-26030202"), QStringLiteral("12,5kg"))});
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Weight \"12,5kg\" of roll A01-26030202 is not a number.");
    }
}

TEST(ShiftList, RowsMapTheThirtyResultColumns)
{
    // Fields c1 to c30 make each column number visible in its value. column(c) is 1-based, so
    // column c holds fields[c - 1].
    QStringList fields;
    for (int c = 1; c <= shiftcol::Count; ++c)
        fields << QStringLiteral("c%1").arg(c);
    const ShiftListRow r = ShiftListRow::fromFields(fields);
    for (int c = 1; c <= shiftcol::Count; ++c)
        EXPECT_EQ(r.column(c), fields[c - 1]);
    EXPECT_EQ(r.rollNum, "c1");
    EXPECT_EQ(r.workerCode, "c16");
    EXPECT_EQ(r.iptCode, "c19");
    EXPECT_EQ(r.lotNo, "c21");
    EXPECT_EQ(r.thisCount, "c23");
    EXPECT_EQ(r.weight, "c24");
    EXPECT_EQ(r.passCom, "c30");
    // Column 31 is past the end and yields an empty text through the const overload. A row built
    // from fewer fields leaves the later members empty.
    EXPECT_EQ(std::as_const(r).column(31), QString());
    EXPECT_EQ(ShiftListRow::fromFields({QStringLiteral("only")}).passCom, QString());
}

TEST(ShiftListModel, ShowsSixColumnsWithTheirCaptionsAndNumberFormats)
{
    ShiftListModel model;
    // Fatal mode stops the test at the first broken model rule. The tester checks every change,
    // not just the initial state.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // All thirty result columns exist in the model, though only six are shown. Captions and cells
    // below are addressed by 1-based column, hence c - 1.
    EXPECT_EQ(model.columnCount(), 30);
    EXPECT_EQ(model.rowCount(), 0);

    std::vector<ShiftListRow> rows{roll(QStringLiteral("A01-26030201"), QStringLiteral("1234.5")),
                                   roll(QStringLiteral("A01-26030202"), QStringLiteral("12"))};
    // A count that is not a number is shown as its own text, "n/a", instead of a formatted number.
    rows[1].thisCount = QStringLiteral("n/a");
    model.setRows(rows);
    ASSERT_EQ(model.rowCount(), 2);

    const auto header = [&](int c) { return model.headerData(c - 1, Qt::Horizontal).toString(); };
    EXPECT_EQ(header(1), "        단번         (Roll No)");
    EXPECT_EQ(header(15), "          콤보명          (Combo)");
    EXPECT_EQ(header(17), "     작업자     (Worker)");
    EXPECT_EQ(header(24), " 중량 (Kg)   (Weight    (Kg))");
    // Column 25 has no caption. Column 30 is captioned with its plain field name.
    EXPECT_EQ(header(25), QString());
    EXPECT_EQ(header(30), "PASS_COM");

    std::vector<int> shown;
    for (int c = 1; c <= 30; ++c)
        if (shiftListColumnShown(c))
            shown.push_back(c);
    EXPECT_EQ(shown, (std::vector<int>{1, 15, 17, 22, 23, 24}));

    const auto cell = [&](int r, int c, int role = Qt::DisplayRole) { return model.data(model.index(r, c - 1), role); };
    // The display role formats numbers with thousand separators, the weight to two decimals and
    // rpm and count to one. RawTextRole returns the stored text unchanged.
    EXPECT_EQ(cell(0, 24).toString(), "1,234.50");
    EXPECT_EQ(cell(0, 24, ShiftListModel::RawTextRole).toString(), "1234.5");
    EXPECT_EQ(cell(0, 22).toString(), "24.0");
    EXPECT_EQ(cell(0, 23).toString(), "1,500.0");
    EXPECT_EQ(cell(1, 23).toString(), "n/a");
    // The numeric columns are right-aligned and the roll number is left-aligned, both vertically
    // centred.
    EXPECT_EQ(cell(0, 24, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(cell(0, 1, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(ShiftListModel, PicksChangeOneRowAndTellTheView)
{
    ShiftListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows({roll(QStringLiteral("R1"), QStringLiteral("1")), roll(QStringLiteral("R2"), QStringLiteral("2"))});

    std::vector<int> changedRows;
    // Each change must signal exactly one whole row, from column 0 to 29, so the view repaints
    // every cell of that row.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        EXPECT_EQ(from.row(), to.row());
        EXPECT_EQ(from.column(), 0);
        EXPECT_EQ(to.column(), 29);
        changedRows.push_back(from.row());
    });
    // setLot, setWorkerCode and updateRow take 1-based row numbers. Rows 2, 1 and 2 therefore
    // signal model rows 1, 0 and 1, and each call touches only its own row.
    model.setLot(2, QStringLiteral("L-9"), QStringLiteral("태광방적"));
    model.setWorkerCode(1, QStringLiteral("E007"));
    model.updateRow(2, [](ShiftListRow& r) { r.thisCount = QStringLiteral("1400"); });
    EXPECT_EQ(changedRows, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(model.row(2).lotNo, "L-9");
    EXPECT_EQ(model.row(2).passCom, "태광방적");
    EXPECT_EQ(model.row(2).thisCount, "1400");
    EXPECT_EQ(model.row(1).workerCode, "E007");
    EXPECT_EQ(model.row(1).lotNo, QString());

    // Valid rows run from 1 to rowCount, so with two rows both 0 and 3 are outside. row and setLot
    // throw out_of_range there instead of touching a neighbour.
    EXPECT_FALSE(model.hasRow(0));
    EXPECT_FALSE(model.hasRow(3));
    EXPECT_THROW(model.row(3), std::out_of_range);
    EXPECT_THROW(model.setLot(0, QString(), QString()), std::out_of_range);
    model.clear();
    EXPECT_FALSE(model.hasRow(1));
}

// ---------------------------------------------------------------------------
// Lots
// ---------------------------------------------------------------------------

TEST(LotList, ColumnsPagesAndTheCurrentLotsPage)
{
    struct Case {
        int lots;
        int columns;
        // A current lot of 0 uses "L-999", which matches nothing and puts the cursor on column 1,
        // row 1.
        int currentLot;    // 1-based, 0 = none matches
        LotCell cell;
        const char* label; // "" = one page, no label and no arrows
        bool back, next;
    };
    // Lots fill columns of ten top to bottom, so lot n sits in column (n + 9) / 10 at row (n - 1)
    // % 10 + 1. A page holds two columns. For example, lot 25 of 41 is at column 3, row 5, on page
    // 2 of 3 with both arrows on. Up to 20 lots need no pages.
    const Case cases[] = {
        {1, 2, 1, {1, 1}, "", false, false},
        {20, 2, 20, {2, 10}, "", false, false},
        {21, 4, 0, {1, 1}, "1/2", false, true},
        {21, 4, 21, {3, 1}, "2/2", true, false},
        {35, 4, 35, {4, 5}, "2/2", true, false},
        {40, 4, 31, {4, 1}, "2/2", true, false},
        {41, 6, 25, {3, 5}, "2/3", true, true},
        {41, 6, 41, {5, 1}, "3/3", true, false},
        {61, 8, 12, {2, 2}, "1/4", false, true},
        {61, 8, 61, {7, 1}, "4/4", true, false},
    };
    for (const Case& c : cases) {
        const std::vector<LotEntry> list = lots(c.lots);
        // The current lot is padded with blanks, so matching has to trim it.
        const QString current = c.currentLot ? QStringLiteral(" L-%1 ").arg(c.currentLot) : QStringLiteral("L-999");
        SCOPED_TRACE(testing::Message() << c.lots << " lots, current " << c.currentLot);
        EXPECT_EQ(lotColumnCount(c.lots), c.columns);
        const LotCell cell = currentLotCell(list, current);
        EXPECT_EQ(cell.column, c.cell.column);
        EXPECT_EQ(cell.row, c.cell.row);
        if (c.lots <= LotsPerPage) {
            EXPECT_STREQ(c.label, "");
            continue;
        }
        // lotPageFirstColumn maps the lot's column to its page's first column (1, 3, 5 or 7).
        // lotPage then derives the label and arrows from that column and the column count.
        const LotPage page = lotPage(lotPageFirstColumn(cell.column), c.columns);
        EXPECT_EQ(page.label, QString::fromLatin1(c.label));
        EXPECT_EQ(page.backEnabled, c.back);
        EXPECT_EQ(page.nextEnabled, c.next);
    }
    // These two checks place LotWarnAbove at 60, between 60 and 61 lots.
    EXPECT_TRUE(lots(61).size() > size_t(LotWarnAbove));
    EXPECT_FALSE(lots(60).size() > size_t(LotWarnAbove));
}

TEST(LotList, ALaterEqualLotWinsOverAnEarlierOne)
{
    std::vector<LotEntry> list = lots(25);
    // Index 23 is the 24th lot, at column 3, row 4. It now repeats L-2, which also sits at column
    // 1, row 2, and the later match is the one chosen.
    list[23].lotNo = QStringLiteral("L-2");
    EXPECT_EQ(currentLotCell(list, QStringLiteral("L-2")), (LotCell{3, 4}));
}

TEST(LotList, ArrowsStayWithinThePages)
{
    struct Case {
        int first, index, columns, target;
    };
    const Case cases[] = {
        {1, 1, 4, 3}, {3, 1, 4, 3}, {3, 0, 4, 1}, {1, 0, 4, 1}, {5, 1, 8, 7}, {7, 1, 8, 7}, {7, 0, 8, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lotMoveTarget(c.first, c.index, c.columns), c.target)
            << c.first << " " << c.index << " " << c.columns;
}

TEST(LotList, SampleOrdersPassTheirNumberAndBodyKind)
{
    LotKeys keys{QStringLiteral("ST-100"), QStringLiteral("0001"), QStringLiteral("1"), QStringLiteral("PO'1"),
                 QStringLiteral("2"),      QStringLiteral("S1"),   QStringLiteral("01")};
    // The statement passes the keys in its own order, not LotKeys' order. It trims the date and
    // doubles the quote in PO'1. A style number without "샘플" sends empty strings in place of the
    // sample number and body kind.
    EXPECT_EQ(lotListStatement(keys, QStringLiteral(" 2026/03/02 ")).sql(),
              " EXEC CHK_LOT_NO_PASS_COM_MULTI '0001', 'PO''1', '2', '1', '2026/03/02', '', ''");
    // "샘플" anywhere in the style number counts, at its start, inside brackets or after a prefix.
    for (const char* style : {"샘플", "[샘플]HB-5521 후드", "ST-샘플"}) {
        keys.styleNo = QString::fromUtf8(style);
        EXPECT_EQ(lotListStatement(keys, QStringLiteral("2026/03/02")).sql(),
                  " EXEC CHK_LOT_NO_PASS_COM_MULTI '0001', 'PO''1', '2', '1', '2026/03/02', 'S1', '01'")
            << style;
    }
}

TEST(LotGridModel, LotsAndPassCompaniesShareTheirCells)
{
    LotGridModel model;
    // The pass company grid reads the lot grid's entries, so each lot's pass company shows in that
    // lot's own cell.
    PassCompanyGridModel passCompanies(&model);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester proxyTester(&passCompanies, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // 23 lots need 4 columns of 10 rows, filled column by column. So column 2, row 10 is L-20,
    // column 3, row 3 is L-23, and the cells after it stay empty.
    model.setLots(lots(23), lotColumnCount(23));
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(passCompanies.columnCount(), 4);
    const auto lotAt = [&](int c, int r) { return model.data(model.index(r - 1, c - 1)).toString(); };
    const auto passAt = [&](int c, int r) { return passCompanies.data(passCompanies.index(r - 1, c - 1)).toString(); };
    EXPECT_EQ(lotAt(1, 1), "L-1");
    EXPECT_EQ(lotAt(2, 10), "L-20");
    EXPECT_EQ(lotAt(3, 3), "L-23");
    EXPECT_EQ(passAt(3, 3), "P23");
    EXPECT_EQ(lotAt(3, 4), QString());
    // entryAt takes a 1-based column and row. It returns no entry past the last lot and for column
    // 0.
    EXPECT_FALSE(model.entryAt(3, 4).has_value());
    EXPECT_FALSE(model.entryAt(0, 1).has_value());
    EXPECT_EQ(model.entryAt(2, 1), (LotEntry{"L-11", "P11"}));

    // Clearing empties every cell but keeps the column layout.
    model.clearLots();
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(lotAt(1, 1), QString());
}

// ---------------------------------------------------------------------------
// Workers
// ---------------------------------------------------------------------------

TEST(WorkerList, TeamCodesOfTheSevenTeams)
{
    // Indices 1 to 7 give the seven team codes. 0 and 8 give empty text.
    const char* codes[] = {"", "3011", "3012", "3013", "3021", "3022", "3023", "3031", ""};
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(workerTeamCode(i), QString::fromLatin1(codes[i])) << i;
}

TEST(WorkerList, PairsAndPages)
{
    struct Case {
        int workers;
        int found;         // 1-based worker whose text LBLWORKER shows, 0 = none
        WorkerCell cell;   // its shown cell
        int page;
    };
    // Workers fill pairs of columns, code then shown text, ten rows per pair. Worker 41 opens the
    // fifth pair, shown at column 10, row 1. Worker 80 ends the eighth pair at column 16, row 10.
    // Columns 1 to 8 are page 1 and columns 9 onward are page 2.
    const Case cases[] = {
        {40, 40, {8, 10}, 1},
        {41, 41, {10, 1}, 2},
        {41, 0, {}, 1},
        {85, 80, {16, 10}, 2},
        {85, 1, {2, 1}, 1},
        {85, 11, {4, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, found " << c.found);
        const std::vector<WorkerEntry> all = workers(c.workers);
        // Only the first WorkerLimit workers are listed, matching the model's cap of 80 seen
        // below.
        const std::vector<WorkerEntry> listed(all.begin(), all.begin() + std::min(c.workers, WorkerLimit));
        // The label carries a leading blank, so the match has to trim it. A name that no listed
        // worker has stands for no match.
        const QString lbl = c.found ? QStringLiteral(" ") + all[size_t(c.found - 1)].shownText() : QStringLiteral("김민수");
        const std::optional<WorkerCell> found = foundWorkerCell(listed, lbl);
        EXPECT_EQ(found.has_value(), c.found != 0);
        if (found) {
            EXPECT_EQ(*found, c.cell);
        }
        // Without a found worker the list stays on page 1.
        EXPECT_EQ(found ? workerPageOf(*found) : 1, c.page);
    }
    // A page records its first column, its label and its two arrow flags. The flags swap between
    // the first and second page.
    EXPECT_EQ(workerPage(1), (WorkerPage{1, "1/2", true, false}));
    EXPECT_EQ(workerPage(2), (WorkerPage{9, "2/2", false, true}));
}

TEST(WorkerList, ShownTextIsTheTrimmedNameAndCodeOnTwoLines)
{
    // Name and code are both trimmed and joined as the name, CRLF, then the code in parentheses.
    EXPECT_EQ((WorkerEntry{QStringLiteral(" E001 "), QStringLiteral("김민수  ")}).shownText(), "김민수\r\n(E001)");
    // The team code is quoted with its inner quote doubled.
    EXPECT_EQ(workerListStatement(QStringLiteral("30'11")).sql(),
              " SELECT TEAM_CODE, EMP_CODE, EMP_KNAME \r\n FROM TCFUSER A \r\n WHERE USE_OX = '0' AND TEAM_CODE = "
              "'30''11' \r\n ORDER BY TEAM_CODE, EMP_KNAME ");
}

TEST(WorkerGridModel, CodesInOddColumnsShownTextsInEvenOnes)
{
    WorkerGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Of 85 workers only 80 are kept: 8 pairs of 10 rows make 16 columns. cellText is 1-based
    // (column, row), while index() is 0-based, so index(9, 15) is cellText(16, 10).
    model.setWorkers(workers(85));
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.columnCount(), 16);
    EXPECT_EQ(model.workers().size(), 80u);
    EXPECT_EQ(model.cellText(9, 1), "E041");
    EXPECT_EQ(model.cellText(10, 1), "작업자41\r\n(E041)");
    EXPECT_EQ(model.cellText(15, 10), "E080");
    EXPECT_EQ(model.cellText(16, 10), "작업자80\r\n(E080)");
    EXPECT_EQ(model.data(model.index(9, 15)).toString(), "작업자80\r\n(E080)");

    // Setting new workers replaces the old ones. Worker 13 is the third of the second pair,
    // columns 3 and 4, and worker 14 does not exist. Columns 0 and 17 lie outside the grid and
    // give empty text.
    model.setWorkers(workers(13));
    EXPECT_EQ(model.cellText(4, 3), "작업자13\r\n(E013)");
    EXPECT_EQ(model.cellText(4, 4), QString());
    EXPECT_EQ(model.cellText(0, 1), QString());
    EXPECT_EQ(model.cellText(17, 1), QString());
}
