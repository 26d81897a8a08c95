// The order progress search without a screen: its statement, the subtotal
// rows and totals, the grid's row model, the style condition, the dialog
// calls and the code lookup helpers (on a small store).
#include "common/CodeLookup.h"
#include "query/ProgressGridModel.h"
#include "query/ProgressLookups.h"
#include "query/ProgressQuery.h"
#include "query/ProgressRows.h"
#include "startup/RecordAccess.h"
#include "support/MessagePrint.h"
#include "support/ProgressStore.h"
#include "support/QtPrint.h"
#include "support/RecordingMessageService.h"
#include "support/SchemaHistory.h"
#include "support/ScriptedFinder.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QBrush>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace knit;

namespace {

// Pieces of the statements and style conditions are joined with CR LF, so every expected text is
// built from this constant; a bare "\n" in an expectation would not match.
const QString CRLF = QStringLiteral("\r\n");

// ---------------------------------------------------------------------------
// The statement
// ---------------------------------------------------------------------------

TEST(ProgressStatement, NineLinesWithEveryValueQuotedAndTheNeedleCountBare)
{
    // The customer " 0001 " carries blanks on purpose: the expected statement shows '0001', so
    // values are trimmed before they are quoted, and the status 2 is sent quoted as '2'.
    ProgressFilter f;
    f.date = QStringLiteral("2026/03/02");
    f.customer = QStringLiteral(" 0001 ");
    f.textileGroup = QStringLiteral("SJ");
    f.status = 2;
    f.po = QStringLiteral("PO1");
    f.buyer = QStringLiteral("B01");
    // Each case pairs the typed needle count with the bare number expected in the eighth argument.
    struct Case {
        const char* needles;
        const char* bare;
    };
    // An empty needle count is sent as 0, and "24" and " 24 " both as 24, trimmed and never
    // quoted, unlike every other value.
    for (const Case c : {Case{"", "0"}, Case{"24", "24"}, Case{" 24 ", "24"}}) {
        f.needles = QString::fromUtf8(c.needles);
        const Statement s = progressStatement(f);
        EXPECT_TRUE(s.isValid());
        // Thirteen arguments over nine lines: date, customer, group, status, PO and buyer one per
        // line, then an empty quoted value, the bare needle count, and five empty quoted values
        // together on the last line.
        EXPECT_EQ(s.sql(), QStringLiteral(" EXEC FZMQ0107_4  '2026/03/02', ") + CRLF + QStringLiteral(" '0001', ") + CRLF
                               + QStringLiteral(" 'SJ', ") + CRLF + QStringLiteral(" '2', ") + CRLF
                               + QStringLiteral(" 'PO1', ") + CRLF + QStringLiteral(" 'B01', ") + CRLF
                               + QStringLiteral(" '', ") + CRLF + QStringLiteral("  ") + QString::fromUtf8(c.bare)
                               + QStringLiteral(", ") + CRLF + QStringLiteral(" '', '',  '',  '',  '' "))
            << c.needles;
        // Eight CR LF pairs mean exactly nine lines, so a stray break anywhere in the text fails
        // here even when the pieces themselves match.
        EXPECT_EQ(s.sql().count(CRLF), 8);
    }
}

TEST(ProgressStatement, QuotesInValuesStayTextAndANonNumberNeedleCountIsNeverSent)
{
    ProgressFilter f;
    f.date = QStringLiteral("2026/03/02");
    // Every single quote in a value is doubled inside the quotes: 0001' OR ''=' becomes '0001'' OR
    // ''''=''', so the value stays one text argument.
    f.customer = QStringLiteral("0001' OR ''='");
    EXPECT_TRUE(progressStatement(f).sql().contains(QStringLiteral(" '0001'' OR ''''=''', ")));
    f.needles = QStringLiteral("24; DROP TABLE TSL15");
    // A needle count that does not parse as a number makes the whole statement invalid, so it can
    // never be sent bare.
    EXPECT_FALSE(progressStatement(f).isValid());
}

// ---------------------------------------------------------------------------
// Subtotal rows
// ---------------------------------------------------------------------------

// An order line: customer, style, fabric, work-sheet serial, notes and the
// four quantities; the other fields follow from them.
QStringList line(const char* com, const char* style, const char* fabric, const char* wsSerl, const char* notes,
                 const char* ordered, const char* shipped, const char* soFar, const char* remaining)
{
    // Builds the 20 cells of one result row: the quantities go to cells 9 to 12, the notes to 14
    // and the work-sheet serial to 19, and the PO in cell 18 is "PO-" plus the style.
    const QString c = QString::fromUtf8(com);
    return {c, QStringLiteral("고객 ") + c, QStringLiteral("NORTHWIND"), QString::fromUtf8(style),
            QString::fromUtf8(fabric), QStringLiteral("1"), QStringLiteral("2026/03/20"), QStringLiteral("1"),
            QStringLiteral("BLACK"), QString::fromUtf8(ordered), QString::fromUtf8(shipped), QString::fromUtf8(soFar),
            QString::fromUtf8(remaining), QStringLiteral("창고"), QString::fromUtf8(notes), QString(), QString(),
            QStringLiteral("24"), QStringLiteral("PO-") + QString::fromUtf8(style), QString::fromUtf8(wsSerl)};
}

// One row of the result as "kind label|ordered|shipped|soFar|remaining|joined".
QString describe(const ProgressRow& r)
{
    // Order lines print as "line"; subtotal rows print the label that ProgressTable gives their
    // kind.
    const QString kind = r.kind == ProgressRowKind::Line ? QStringLiteral("line") : ProgressTable::label(r.kind);
    // Only the four quantity cells and the joined-notes count are compared, so the keys of
    // subtotal rows are checked separately.
    return QStringList{kind, r.cells[9], r.cells[10], r.cells[11], r.cells[12], QString::number(r.joinedNotes)}.join(
        QLatin1Char('|'));
}

// In these cases a 계 row closes each run of one work-sheet serial, a 소계 row each style, and a 합계
// row each customer; the joined-notes count equals the group's line count except for the table's
// last group, where it is 0.
TEST(ProgressSubtotals, CutAtEveryChangeOfWorkSheetStyleAndCustomer)
{
    struct Case {
        const char* what;
        std::vector<QStringList> lines;
        QStringList rows;
    };
    const Case cases[] = {
        {"one line",
         {line("0001", "ST-1", "30/1", "1", "n1", "100", "5", "20", "80")},
         {"line|100|5|20|80|0", "계|100|5|20|80|0", "소계|100|5|20|80|0", "합계|100|5|20|80|0"}},
        {"two lines of one work sheet, then another style",
         {line("0001", "ST-1", "30/1", "1", "n1", "100", "0", "0", "100"),
          line("0001", "ST-1", "30/1", "1", "n1", "50", "1", "2", "48"),
          line("0001", "ST-2", "40/1", "1", "n2", "10", "0", "0", "10")},
         {"line|100|0|0|100|0", "line|50|1|2|48|0", "계|150|1|2|148|2", "소계|150|1|2|148|0", "line|10|0|0|10|0",
          "계|10|0|0|10|0", "소계|10|0|0|10|0", "합계|160|1|2|158|0"}},
        {"another work-sheet line of the same style",
         {line("0001", "ST-1", "30/1", "1", "n1", "100", "0", "0", "100"),
          line("0001", "ST-1", "30/1", "2", "n2", "10", "0", "0", "10")},
         {"line|100|0|0|100|0", "계|100|0|0|100|1", "line|10|0|0|10|0", "계|10|0|0|10|0", "소계|110|0|0|110|0",
          "합계|110|0|0|110|0"}},
        {"another customer",
         {line("0001", "ST-1", "30/1", "1", "n1", "100", "0", "0", "100"),
          line("0002", "ST-1", "30/1", "1", "n1", "7", "0", "0", "7")},
         {"line|100|0|0|100|0", "계|100|0|0|100|1", "소계|100|0|0|100|0", "합계|100|0|0|100|0",
          "line|7|0|0|7|0", "계|7|0|0|7|0", "소계|7|0|0|7|0", "합계|7|0|0|7|0"}},
        {"ordered sums rounded half to even in subtotal rows only",
         {line("0001", "ST-1", "30/1", "1", "", "12.5", "0.25", "0.25", "12.25"),
          line("0001", "ST-2", "30/1", "1", "", "13.5", "0", "0", "13.5")},
         {"line|12.5|0.25|0.25|12.25|0", "계|12|0.25|0.25|12.25|1", "소계|12|0.25|0.25|12.25|0",
          "line|13.5|0|0|13.5|0", "계|14|0|0|13.5|0", "소계|14|0|0|13.5|0", "합계|26|0.25|0.25|25.75|0"}},
    };
    // Each case fills a fresh table; finish() emits the closing 계, 소계 and 합계 rows, so a case
    // without it would lack its last subtotals.
    for (const Case& c : cases) {
        ProgressTable table;
        for (const QStringList& l : c.lines)
            table.addLine(l);
        table.finish();
        QStringList got;
        for (const ProgressRow& r : table.rows())
            got << describe(r);
        EXPECT_EQ(got, c.rows) << c.what;
    }
}

// Two lines of one group give five rows: line, line, 계, 소계, 합계; 12.5 plus 13.5 makes 26 in the
// subtotals.
TEST(ProgressSubtotals, SubtotalRowsCarryTheKeysOfTheirLevelAndTheGrandTotalKeepsTheDecimals)
{
    ProgressTable table;
    table.addLine(line("0001", "ST-1", "30/1", "7", "n1", "12.5", "1", "2", "-1234.5"));
    table.addLine(line("0001", "ST-1", "30/1", "7", "n1", "13.5", "0", "0", "0"));
    table.finish();
    const auto& rows = table.rows();
    ASSERT_EQ(rows.size(), 5u);
    // "계": the work-sheet keys and the label in column 9.
    EXPECT_EQ(rows[2].cells, (QStringList{"0001", "고객 0001", "", "ST-1", "30/1", "1", "2026/03/20", "", "계", "26",
                                          "1", "2", "-1234.5", "", "", "", "", "", "", "7"}));
    // "소계": customer and the label in column 3; "합계": code and the label in column 2.
    EXPECT_EQ(rows[3].cells.mid(0, 4), (QStringList{"0001", "고객 0001", "소계", ""}));
    // The 합계 row keeps only the customer code, with its label in the second cell; the 소계 row keeps
    // code and name with the label in the third.
    EXPECT_EQ(rows[4].cells.mid(0, 4), (QStringList{"0001", "합계", "", ""}));
    // The grand total keeps the exact sums, -1234.5 included, while the subtotal rows show the
    // ordered sum rounded to a whole number.
    EXPECT_EQ(table.grandTotal(), (Quantities{26, 1, 2, -1234.5}));
    EXPECT_EQ(formatQuantity(12.5), "12.5");
    // Negative quantities keep their sign in front of the thousands separator: -1234.5 shows as
    // "-1,234.5".
    EXPECT_EQ(formatQuantity(table.grandTotal().remaining), "-1,234.5");
}

// Each bad value is tried on a copy, so every case starts from the same one-line table; after the
// throw the copy holds two rows and its ordered total is still 10, so the bad line adds nothing to
// the sums.
TEST(ProgressSubtotals, AQuantityThatIsNoNumberStopsTheFillWithTheRowsSoFar)
{
    ProgressTable table;
    table.addLine(line("0001", "ST-1", "30/1", "1", "", "10", "0", "0", "10"));
    // "1,5" is rejected like "abc": a comma is never read as a decimal point, and an empty cell is
    // no number either.
    for (const char* bad : {"", "abc", "1,5"}) {
        ProgressTable t = table;
        EXPECT_THROW(t.addLine(line("0001", "ST-1", "30/1", "1", "", bad, "0", "0", "10")), std::runtime_error) << bad;
        EXPECT_EQ(t.rows().size(), 2u);
        EXPECT_EQ(t.grandTotal().ordered, 10);
    }
}

TEST(ProgressSubtotals, QuantitiesShowWithOneDecimalAndThousands)
{
    struct Case {
        double value;
        const char* text;
    };
    // One decimal with thousands separators: -0.01 shows as "0.0" with no minus sign, and
    // 1234567.25 as "1,234,567.3".
    for (const Case c : {Case{0, "0.0"}, Case{-0.01, "0.0"}, Case{12.5, "12.5"}, Case{1234567.25, "1,234,567.3"},
                         Case{-1234.5, "-1,234.5"}, Case{99999999.9, "99,999,999.9"}})
        EXPECT_EQ(formatQuantity(c.value), QString::fromUtf8(c.text)) << c.value;
    // roundHalfEven sends exact halves to the even neighbour, 12.5 to 12 and 13.5 to 14, -2.5 to
    // -2 and 0.5 to 0, and rounds other values to the nearest whole number.
    for (auto [value, whole] : {std::pair{12.5, 12L}, {13.5, 14L}, {-2.5, -2L}, {0.5, 0L}, {1.5, 2L}, {7.4, 7L}})
        EXPECT_EQ(roundHalfEven(value), whole) << value;
}

// ---------------------------------------------------------------------------
// The grid's model
// ---------------------------------------------------------------------------

TEST(ProgressGridModel, ShowsLinesAndShadedSubtotalRows)
{
    ProgressGridModel model;
    // The tester checks the model's consistency on every change and stops the test at the first
    // inconsistency, so setRows and setBlank are checked here too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // An empty model still shows one blank row with all 20 columns; the header of column 9 is the
    // ordered quantity.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 20);
    EXPECT_EQ(model.headerData(9, Qt::Horizontal).toString(), "오더량");

    ProgressTable table;
    table.addLine(line("0001", "ST-1", "30/1", "1", "n1", "1234.56", "0", "0", "1234.56"));
    table.finish();
    // One line gives four rows: the line, then its 계, 소계 and 합계 rows.
    model.setRows(table.rows());
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.index(0, 9).data().toString(), "1,234.6");
    EXPECT_EQ(model.index(0, 1).data().toString(), "고객 0001");
    // Order lines carry no background; only subtotal rows are shaded.
    EXPECT_FALSE(model.index(0, 9).data(Qt::BackgroundRole).isValid());
    struct Case {
        int row;
        int labelColumn;
        QColor shade;
    };
    // Each level has its own grey, darker from 계 to 합계; labelColumn is the one-based column of the
    // label, so labelColumn - 1 is the label cell and labelColumn - 2 the cell before it, which
    // stays unshaded.
    for (const Case c : {Case{1, 9, QColor(240, 240, 240)}, Case{2, 3, QColor(230, 230, 230)},
                         Case{3, 2, QColor(220, 220, 220)}}) {
        EXPECT_EQ(model.index(c.row, c.labelColumn - 1).data(Qt::BackgroundRole).value<QBrush>().color(), c.shade);
        // In every subtotal row the last column, the work-sheet serial, is drawn in blue.
        EXPECT_EQ(model.index(c.row, 19).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 250));
        EXPECT_FALSE(model.index(c.row, c.labelColumn - 2).data(Qt::BackgroundRole).isValid());
        EXPECT_EQ(model.index(c.row, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
        // The cell after the label is right-aligned when it is a quantity column (index 9 or more,
        // as for 계) and left-aligned for 소계 and 합계.
        EXPECT_EQ(model.index(c.row, c.labelColumn).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                      & Qt::AlignHorizontal_Mask,
                  c.labelColumn + 1 >= 10 ? Qt::AlignRight : Qt::AlignLeft);
    }
    // The 계 row shows the ordered sum rounded to a whole number: 1234.56 gives 1235, shown as
    // "1,235.0".
    EXPECT_EQ(model.index(1, 9).data().toString(), "1,235.0");
    // setBlank brings the model back to its single blank row.
    model.setBlank();
    EXPECT_EQ(model.rowCount(), 1);
}

// ---------------------------------------------------------------------------
// The style condition and the dialog calls
// ---------------------------------------------------------------------------

TEST(StyleCondition, FollowsCustomerTextileGroupAndStatus)
{
    struct Case {
        const char* what;
        StyleFilter filter;
        QString condition;
    };
    // A textile group adds a subquery on MK_WORKSHEET, framed by CR LF, to the customer condition.
    const QString group = QStringLiteral(" AND PO_NO IN (SELECT PO_NO FROM MK_WORKSHEET WHERE ") + CRLF
                          + QStringLiteral(" TG_CODE = 'SJ') ") + CRLF;
    // StyleFilter is customer, group, status, date, and all four are trimmed; an empty customer
    // still yields COM_CODE = '', 진행 adds a made-by-the-date test, 미진행 its opposite, and 보류 adds
    // nothing.
    const Case cases[] = {
        {"customer only", {"0001", "", "", "2026/03/02"}, "COM_CODE = '0001' "},
        {"no customer", {"", "", "", "2026/03/02"}, "COM_CODE = '' "},
        {"textile group", {" 0001 ", " SJ ", "", "2026/03/02"}, "COM_CODE = '0001' " + group},
        {"running", {"0001", "", "진행", " 2026/03/02 "},
         "COM_CODE = '0001'  AND IS_MAKE = 'Y' AND (MAKE_DATE <= '2026/03/02' OR MAKE_DATE IS NULL) " + CRLF},
        {"not running", {"0001", "SJ", "미진행", "2026/03/02"},
         "COM_CODE = '0001' " + group + " AND (IS_MAKE = 'N' OR ( IS_MAKE = 'Y' AND MAKE_DATE > '2026/03/02')) " + CRLF},
        {"on hold adds nothing", {"0001", "", "보류", "2026/03/02"}, "COM_CODE = '0001' "},
        {"quote in a code", {"00'1", "", "", "2026/03/02"}, "COM_CODE = '00''1' "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fnStyleCondition(c.filter), c.condition) << c.what;
}

TEST(LookupCalls, TitlesHeadingsWidthsAndConditionsOfTheSixDialogs)
{
    struct Case {
        const char* what;
        CodeFindCall call;
        const char* table;
        const char* title;
        const char* condition;
        const char* heading1;
        int width1;
        const char* heading2;
        int width2;
        const char* inputMode;
    };
    const QString style = QStringLiteral("COM_CODE = '0001' ");
    // Titles and headings differ in their blanks between the button and Enter variants, and only
    // the customer Enter call asks for input mode H; the Enter calls trim and quote the typed text
    // into a LIKE prefix pattern.
    const Case cases[] = {
        {"buyer button", buyerButtonCall(), "MK_BUYER", "바이어 찾기", "", "바이어 코드", 10, "바이어명", 27, "E"},
        {"buyer Enter", buyerEnterCall(" NOR'TH "), "MK_BUYER", "바이어 찾기 ", "BUY_NAME LIKE 'NOR''TH%'",
         "바이어 코드", 10, "바이어 명", 27, "E"},
        {"customer button", customerButtonCall(), "TSL15", "거래처 찾기 ", "SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'",
         "거래처코드", 10, "거래처명", 27, "E"},
        {"customer Enter", customerEnterCall("한빛"), "TSL15", "거래처 찾기 ",
         "SELL_COM = 'Y' AND TRANS_GUBUN = 'Y' AND SNAME LIKE '한빛%'", "거래처코드", 10, "거래처명", 27, "H"},
        {"style button", styleButtonCall(style), "MK_JSTYLE", "STYLE 코드 찾기", "COM_CODE = '0001' ", "PO 코드 ", 0,
         "STYLE 코드", 30, "E"},
        {"style Enter", styleEnterCall(style, "ST-"), "MK_JSTYLE", "STYLE 코드 찾기",
         "COM_CODE = '0001'  AND STYLE_NO LIKE 'ST-%' \r\n", "PO 코드 ", 0, "STYLE 코드", 30, "E"},
    };
    for (const Case& c : cases) {
        const CodeFindCall& k = c.call;
        EXPECT_EQ(k.table.table, c.table) << c.what;
        EXPECT_EQ(k.title, QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(k.condition, QString::fromUtf8(c.condition)) << c.what;
        EXPECT_EQ(k.heading1, QString::fromUtf8(c.heading1)) << c.what;
        EXPECT_EQ(k.width1, c.width1) << c.what;
        EXPECT_EQ(k.heading2, QString::fromUtf8(c.heading2)) << c.what;
        EXPECT_EQ(k.width2, c.width2) << c.what;
        EXPECT_EQ(k.inputMode, c.inputMode) << c.what;
        // List mode, search mode, option and keepFocus are the same in all six calls.
        EXPECT_EQ(k.listMode, "A");
        EXPECT_EQ(k.searchMode, "N");
        EXPECT_EQ(k.option, 0);
        EXPECT_TRUE(k.keepFocus);
    }
}

// ---------------------------------------------------------------------------
// fnCodeCheck and fnCodeFind
// ---------------------------------------------------------------------------

TEST(CodeCheckStatement, ByCodeOrByNameWithTheConditionAfterTwoBlanks)
{
    const CodeTable buyer{"MK_BUYER", "BUY_CODE", "BUY_NAME"};
    // The typed name is trimmed and its quote doubled; without a condition the statement ends
    // after the where line with a single newline.
    EXPECT_EQ(codeCheckStatement(buyer, CodeCheckMode::ByName, " NORTH'WIND ").sql(),
              "select BUY_CODE, BUY_NAME from MK_BUYER\n where BUY_NAME = 'NORTH''WIND'\n");
    EXPECT_EQ(codeCheckStatement(buyer, CodeCheckMode::ByCode, "B01").sql(),
              "select BUY_CODE, BUY_NAME from MK_BUYER\n where BUY_CODE = 'B01'\n");
    // Names are used exactly as given, lower case kept; a condition goes on a third line after two
    // blanks and "and", with no newline after it.
    EXPECT_EQ(codeCheckStatement({"tsl15", "code", "sname"}, CodeCheckMode::ByName, "한빛니트",
                                 "SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'")
                  .sql(),
              "select code, sname from tsl15\n where sname = '한빛니트'\n  and SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'");
}

using test::ScriptedFinder;

TEST(CodeFind, HandsDefaultsForEmptyArgumentsAndTabsOnOnlyWhenAsked)
{
    ScriptedFinder finder;
    PlainTextBox code, name;
    CodeFindCall call;
    call.title = "찾기";
    call.table = {"MK_BUYER", "BUY_CODE", "BUY_NAME"};
    int tabs = 0;
    // Counts how often fnCodeFind moves on to the next field.
    const auto tab = [&] { ++tabs; };

    // With nothing picked the call returns false; the empty mode fields go out as the defaults H,
    // C and option 1, and this call, with keepFocus unset, moves on once.
    EXPECT_FALSE(fnCodeFind(finder, call, code, &name, tab));
    ASSERT_EQ(finder.requests.size(), 1u);
    EXPECT_EQ(finder.requests[0].inputMode, "H");
    EXPECT_EQ(finder.requests[0].searchMode, "C");
    EXPECT_EQ(finder.requests[0].option, 1);
    EXPECT_EQ(tabs, 1);

    call.inputMode = "E";
    call.searchMode = "N";
    call.option = 3;
    call.keepFocus = true;
    // Values set on the call are passed unchanged, and with keepFocus set nothing moves on.
    EXPECT_FALSE(fnCodeFind(finder, call, code, &name, tab));
    EXPECT_EQ(finder.requests[1].inputMode, "E");
    EXPECT_EQ(finder.requests[1].searchMode, "N");
    EXPECT_EQ(finder.requests[1].option, 3);
    EXPECT_EQ(tabs, 1);

    finder.pick = {{"B01", "NORTHWIND"}};
    call.keepFocus = false;
    // A pick fills the code and name boxes and returns true; the move-on count stays at 1.
    EXPECT_TRUE(fnCodeFind(finder, call, code, &name, tab));
    EXPECT_EQ(code.text(), "B01");
    EXPECT_EQ(name.text(), "NORTHWIND");
    EXPECT_EQ(tabs, 1);
}

class CodeCheckTest : public ::testing::Test {
protected:
    int check(PlainTextBox& code, PlainTextBox& name, CodeCheckMode mode, const CodeTable& table,
              const QString& condition = {})
    {
        // Returns the number of matching rows, or -1 when the lookup cannot be opened.
        return fnCodeCheck(store.connection, messages, code, name, table, mode, condition);
    }
    test::ProgressStore store;
    RecordingMessageService messages;
    const CodeTable buyer{"MK_BUYER", "BUY_CODE", "BUY_NAME"};
};

TEST_F(CodeCheckTest, FindsByNameOrCodeAndReportsTheCount)
{
    struct Case {
        const char* what;
        CodeCheckMode mode;
        const char* code;
        const char* name;
        int found;
        const char* codeAfter;
        const char* nameAfter;
        int codeFocus, nameFocus;
    };
    // An empty name or code clears both boxes without a lookup; " " is looked up as it stands; a
    // miss by name clears the code and focuses the name, a miss by code clears the name and
    // focuses the code, and with three matches the first code, B05, is taken.
    const Case cases[] = {
        {"empty name", CodeCheckMode::ByName, "B01", "", 0, "", "", 0, 0},
        {"blank name is looked up", CodeCheckMode::ByName, "B01", " ", 0, "", " ", 0, 1},
        {"exact name", CodeCheckMode::ByName, "", " NORTHWIND ", 1, "B01", "NORTHWIND", 0, 0},
        {"prefix only", CodeCheckMode::ByName, "B09", "NORTH", 0, "", "NORTH", 0, 1},
        {"three of one name: the first", CodeCheckMode::ByName, "", "TWIN", 3, "B05", "TWIN", 0, 0},
        {"quote in the name", CodeCheckMode::ByName, "", "D'ARCY KIDS", 1, "B02", "D'ARCY KIDS", 0, 0},
        {"by code", CodeCheckMode::ByCode, "B03", "x", 1, "B03", "NORTHSTAR", 0, 0},
        {"empty code", CodeCheckMode::ByCode, "", "x", 0, "", "", 0, 0},
        {"unknown code", CodeCheckMode::ByCode, "B99", "x", 0, "B99", "", 1, 0},
    };
    for (const Case& c : cases) {
        PlainTextBox code(QString::fromUtf8(c.code)), name(QString::fromUtf8(c.name));
        EXPECT_EQ(check(code, name, c.mode, buyer), c.found) << c.what;
        EXPECT_EQ(code.text(), QString::fromUtf8(c.codeAfter)) << c.what;
        EXPECT_EQ(name.text(), QString::fromUtf8(c.nameAfter)) << c.what;
        EXPECT_EQ(code.focusCount(), c.codeFocus) << c.what;
        EXPECT_EQ(name.focusCount(), c.nameFocus) << c.what;
    }
    // None of these outcomes shows a message box.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(CodeCheckTest, AFailedOpenGivesMinusOneAndAnInjectedNameIsOnlyLookedFor)
{
    PlainTextBox code("B01"), name("NORTHWIND");
    // A failed open returns -1 and leaves the code box as it was.
    EXPECT_EQ(check(code, name, CodeCheckMode::ByName, {"NO_SUCH_TABLE", "C", "N"}), -1);
    EXPECT_EQ(code.text(), "B01");

    PlainTextBox code2, name2("x' OR '1'='1");
    // Names with quotes are searched for as plain text and match nothing; TWIN still finds its
    // three rows afterwards, so the table is as it was.
    EXPECT_EQ(check(code2, name2, CodeCheckMode::ByName, buyer), 0);
    PlainTextBox code3, name3("x'; DELETE FROM MK_BUYER; --");
    EXPECT_EQ(check(code3, name3, CodeCheckMode::ByName, buyer), 0);
    PlainTextBox code4, name4("TWIN");
    EXPECT_EQ(check(code4, name4, CodeCheckMode::ByName, buyer), 3);
}

TEST_F(CodeCheckTest, TheCustomerConditionLeavesOutCustomersThatDoNotTrade)
{
    PlainTextBox code, name("한빛니트");
    // With the customer condition appended, the name matches exactly one row, with code 0001.
    EXPECT_EQ(check(code, name, CodeCheckMode::ByName, lookup::CustomerCheck, lookup::CustomerCondition), 1);
    EXPECT_EQ(code.text(), "0001");
}

// ---------------------------------------------------------------------------
// The three lookups
// ---------------------------------------------------------------------------

class LookupsTest : public ::testing::Test {
protected:
    // The filter lambda reads the customer code, group and status at each call, so the tests can
    // change them between lookups; the boxes, group and status are declared before lookups, so
    // they exist when it is built.
    LookupsTest()
        : lookups({buyerName, buyerCode, customerName, customerCode, styleNo, poNo}, store.connection, messages, finder,
                  [this] { return StyleFilter{customerCode.text(), group, status, QStringLiteral("2026/03/02")}; })
    {
    }
    test::ProgressStore store;
    RecordingMessageService messages;
    ScriptedFinder finder;
    PlainTextBox buyerName, buyerCode, customerName, customerCode, styleNo, poNo;
    QString group, status;
    ProgressLookups lookups;
};

TEST_F(LookupsTest, AnExactNameNeedsNoDialogAndAPrefixOpensItFiltered)
{
    buyerName.setText(" NORTHWIND ");
    // An exact name, trimmed, fills the code without opening the dialog.
    lookups.buyerEnter();
    EXPECT_EQ(buyerCode.text(), "B01");
    EXPECT_TRUE(finder.requests.empty());

    buyerName.setText("NORTH");
    buyerCode.setText("");
    finder.pick = {{"B03", "NORTHSTAR"}};
    // A name that only prefixes opens the dialog filtered to names starting with it, and the pick
    // fills both boxes.
    lookups.buyerEnter();
    ASSERT_EQ(finder.requests.size(), 1u);
    EXPECT_EQ(finder.requests[0].condition, "BUY_NAME LIKE 'NORTH%'");
    EXPECT_EQ(buyerCode.text(), "B03");
    EXPECT_EQ(buyerName.text(), "NORTHSTAR");

    // Nothing picked: the name goes and the box gets the focus back.
    buyerName.setText("NOBODY");
    buyerCode.setText("");
    finder.pick.reset();
    // With nothing picked the name is cleared along with the code.
    lookups.buyerEnter();
    EXPECT_EQ(buyerName.text(), "");
    EXPECT_EQ(buyerCode.text(), "");
    // Both misses (NORTH, NOBODY) and the cancel gave it the focus.
    EXPECT_EQ(buyerName.focusCount(), 3);

    buyerName.setText("  ");
    buyerCode.setText("B01");
    // A blank name clears the code without a lookup or a dialog; the request count stays at 2.
    lookups.buyerEnter();
    EXPECT_EQ(buyerCode.text(), "");
    EXPECT_EQ(finder.requests.size(), 2u);
}

TEST_F(LookupsTest, TheButtonOpensTheDialogWithOnlyTheFixedCondition)
{
    customerName.setText("한빛");
    // The buttons pass only the fixed condition, ignoring the typed name; the style button uses
    // the customer code.
    lookups.customerButton();
    lookups.buyerButton();
    customerCode.setText("0001");
    lookups.styleButton();
    ASSERT_EQ(finder.requests.size(), 3u);
    EXPECT_EQ(finder.requests[0].condition, "SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'");
    EXPECT_EQ(finder.requests[0].table.table, "TSL15");
    EXPECT_EQ(finder.requests[1].condition, "");
    EXPECT_EQ(finder.requests[2].condition, "COM_CODE = '0001' ");
}

TEST_F(LookupsTest, EnteringAndEmptyingTheCustomerDropsCustomerAndStyle)
{
    customerName.setText("한빛니트");
    customerCode.setText("0001");
    styleNo.setText("ST-100");
    poNo.setText("PO1");
    // Focusing the customer clears its name and code but not the style; Enter on the empty
    // customer then clears style and PO, and focusing the style clears both.
    lookups.customerFocusIn();
    EXPECT_EQ(customerName.text(), "");
    EXPECT_EQ(customerCode.text(), "");
    EXPECT_EQ(styleNo.text(), "ST-100");
    lookups.customerEnter();
    EXPECT_EQ(styleNo.text(), "");
    EXPECT_EQ(poNo.text(), "");

    styleNo.setText("ST-100");
    poNo.setText("PO1");
    lookups.styleFocusIn();
    EXPECT_EQ(styleNo.text(), "");
    EXPECT_EQ(poNo.text(), "");
}

TEST_F(LookupsTest, ANewCustomerKeepsTheStyleOnlyWhenItHasIt)
{
    struct Case {
        const char* what;
        const char* customer;
        const char* status;
        const char* style;
        const char* po;
    };
    const Case cases[] = {
        {"same style for the new customer", "대한섬유", "", "ST-100", "PO2"},
        {"... but not yet running", "대한섬유", "진행", "", ""},
        {"... and not running", "대한섬유", "미진행", "ST-100", "PO2"},
        {"the new customer lacks it", "한빛상사", "", "", ""},
    };
    // Each case resets the boxes and sets a status; the style stays, with the new customer's PO,
    // only when the new customer has that style under that status, and no dialog opens in any
    // case.
    for (const Case& c : cases) {
        customerName.setText(QString::fromUtf8(c.customer));
        customerCode.setText("");
        styleNo.setText("ST-100");
        poNo.setText("PO1");
        status = QString::fromUtf8(c.status);
        lookups.customerEnter();
        EXPECT_TRUE(finder.requests.empty()) << c.what;
        EXPECT_EQ(styleNo.text(), QString::fromUtf8(c.style)) << c.what;
        EXPECT_EQ(poNo.text(), QString::fromUtf8(c.po)) << c.what;
    }
}

TEST_F(LookupsTest, TheStyleLookupFollowsCustomerGroupAndStatus)
{
    customerCode.setText("0001");
    struct Case {
        const char* what;
        const char* group;
        const char* status;
        const char* typed;
        const char* po;     // "" when the dialog opened
        const char* statusPiece;
    };
    const Case cases[] = {
        {"exact", "", "", "ST-100", "PO1", nullptr},
        {"textile group of another sheet", "IL", "", "ST-100", "PO1", nullptr},
        {"group the style lacks", "IL", "", "ST-500", "", nullptr},
        {"not running", "", "미진행", "ST-100", "", "MAKE_DATE > '2026/03/02'"},
        {"on hold adds nothing", "", "보류", "ST-100", "PO1", nullptr},
    };
    // The dialog opens only when no exact style matches; finder.pick is unset, so it picks nothing
    // and the PO stays empty.
    for (const Case& c : cases) {
        finder.requests.clear();
        group = QString::fromUtf8(c.group);
        status = QString::fromUtf8(c.status);
        styleNo.setText(QString::fromUtf8(c.typed));
        poNo.setText("");
        lookups.styleEnter();
        EXPECT_EQ(poNo.text(), QString::fromUtf8(c.po)) << c.what;
        EXPECT_EQ(finder.requests.size(), *c.po ? 0u : 1u) << c.what;
        if (c.statusPiece) {
            ASSERT_FALSE(finder.requests.empty());
            EXPECT_TRUE(finder.requests[0].condition.contains(QString::fromUtf8(c.statusPiece))) << c.what;
        }
        if (!finder.requests.empty()) {
            // The dialog's condition ends with the typed style as a LIKE prefix and a CR LF, after
            // the customer, group and status pieces.
            EXPECT_TRUE(finder.requests[0].condition.endsWith(QStringLiteral("AND STYLE_NO LIKE '")
                                                             + QString::fromUtf8(c.typed) + QStringLiteral("%' \r\n")));
        }
    }
}

TEST_F(LookupsTest, ANameWithAQuoteIsFoundAndNeverExecuted)
{
    customerName.setText("O'NEIL KNIT");
    // The name with a quote is found exactly, code 0003, without a dialog.
    lookups.customerEnter();
    EXPECT_EQ(customerCode.text(), "0003");
    EXPECT_TRUE(finder.requests.empty());

    customerName.setText("O'NE");
    customerCode.setText("");
    // The prefix opens the dialog with the quote doubled; nothing is picked, so the name is
    // cleared, and no message box appears.
    lookups.customerEnter();
    ASSERT_EQ(finder.requests.size(), 1u);
    EXPECT_TRUE(finder.requests[0].condition.endsWith("AND SNAME LIKE 'O''NE%'"));
    EXPECT_EQ(customerName.text(), "");
    EXPECT_TRUE(messages.shown().empty());
}

} // namespace

namespace {

// The store keeps each combo's ordered and shipped weight and its PO's style
// for the progress procedure; after any change it must equal what the rows
// themselves say.
class LineBalanceTest : public ::testing::Test {
protected:
    QStringList rows(const Statement& sql) { return rows(store.connection, sql); }
    QStringList rows(const char* sql) { return rows(Statement(QString::fromUtf8(sql))); }
    // Reads every row of a statement into one string per row, cells joined by "|"; taking the
    // connection makes it usable on a second store.
    static QStringList rows(std::shared_ptr<db::DbConnection> connection, const Statement& sql)
    {
        RecordAccess access;
        access.SetConnection(std::move(connection));
        EXPECT_TRUE(access.OpenRecordset(sql)) << access.lastError().toStdString();
        QStringList out;
        for (; !access.IsEof(); access.MoveNext()) {
            QStringList row;
            for (int c = 0; c < access.columnCount(); ++c)
                row << access.FieldText(c);
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
    void run(const char* sql)
    {
        QString error;
        ASSERT_TRUE(store.connection->execute(QString::fromUtf8(sql), &error)) << error.toStdString();
    }
    void expectBalanceMatchesRows(const char* after)
    {
        // The kept balances must equal values worked out from the rows: each combo's ordered kg,
        // TOTAL of its shipments (0.0 when none) and its PO's style (NULL when missing).
        EXPECT_EQ(rows("SELECT COM_CODE, PO_NO, WS_SERL, NAME_NO, ORDER_KG, OUT_KG, STYLE_NO FROM MK_LINE_BALANCE "
                       "ORDER BY 1, 2, 3, 4"),
                  rows("SELECT C.COM_CODE, C.PO_NO, C.WS_SERL, C.NAME_NO, C.ORDER_KG, "
                       "(SELECT TOTAL(S.OUT_KG) FROM MK_SHIPMENT S WHERE S.COM_CODE = C.COM_CODE AND S.PO_NO = C.PO_NO "
                       "AND S.WS_SERL = C.WS_SERL AND S.NAME_NO = C.NAME_NO), "
                       "(SELECT J.STYLE_NO FROM MK_JSTYLE J WHERE J.COM_CODE = C.COM_CODE AND J.PO_NO = C.PO_NO) "
                       "FROM MK_WS_PATTERN C ORDER BY 1, 2, 3, 4"))
            << after;
    }
    test::ProgressStore store;
};

TEST_F(LineBalanceTest, FollowsEveryChangeOfCombosAndShipments)
{
    expectBalanceMatchesRows("seed");
    const char* changes[] = {
        "INSERT INTO MK_SHIPMENT (OUT_DATE, COM_CODE, PO_NO, WS_SERL, NAME_NO, OUT_KG) "
        "VALUES ('2026/03/02', '0001', 'PO1', 1, 2, 300)",
        "UPDATE MK_SHIPMENT SET OUT_KG = 12.5 WHERE PO_NO = 'PO5'",
        "UPDATE MK_SHIPMENT SET NAME_NO = 2 WHERE PO_NO = 'PO1' AND OUT_DATE = '2026/03/01'",
        "DELETE FROM MK_SHIPMENT WHERE PO_NO = 'PO1' AND NAME_NO = 1",
        "UPDATE MK_WS_PATTERN SET ORDER_KG = 650 WHERE PO_NO = 'PO1' AND NAME_NO = 2",
        "UPDATE MK_WS_PATTERN SET NAME_NO = 9 WHERE PO_NO = 'PO1' AND NAME_NO = 2",
        "DELETE FROM MK_WS_PATTERN WHERE PO_NO = 'PO4'",
        "INSERT INTO MK_WS_PATTERN (COM_CODE, PO_NO, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG) "
        "VALUES ('0001', 'PO1', 1, 2, 'NAVY', 10)",
        "UPDATE MK_JSTYLE SET STYLE_NO = 'ST-101' WHERE PO_NO = 'PO1'",
        "UPDATE MK_JSTYLE SET PO_NO = 'PO1B' WHERE PO_NO = 'PO5'",
        "DELETE FROM MK_JSTYLE WHERE PO_NO = 'PO2'",
        // A combo before its style, then the style.
        "INSERT INTO MK_WS_PATTERN (COM_CODE, PO_NO, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG) "
        "VALUES ('0002', 'PO9', 1, 1, 'RED', 40)",
        "INSERT INTO MK_JSTYLE (COM_CODE, PO_NO, STYLE_NO, IS_MAKE) VALUES ('0002', 'PO9', 'ST-900', 'Y')",
    };
    // The balance is compared after each change, and a mismatch names the change that caused it.
    for (const char* change : changes) {
        run(change);
        expectBalanceMatchesRows(change);
    }
}

TEST_F(LineBalanceTest, TheProcedureListsWhatIsOpenAtItsDate)
{
    // PO1/1/1 (500 kg) shipped in full on the day after the query date: still
    // open on the date, closed on the day after.
    run("INSERT INTO MK_SHIPMENT (OUT_DATE, COM_CODE, PO_NO, WS_SERL, NAME_NO, OUT_KG) "
        "VALUES ('2026/03/03', '0001', 'PO1', 1, 1, 349.5)");
    auto combos = [&](const char* date) {
        ProgressFilter f;
        f.date = QString::fromUtf8(date);
        f.customer = "0001";
        QStringList out;
        RecordAccess access;
        access.SetConnection(store.connection);
        EXPECT_TRUE(access.OpenRecordset(progressStatement(f)));
        for (; !access.IsEof(); access.MoveNext())
            out << access.FieldText(18) + "/" + access.FieldText(19) + "/" + access.FieldText(7);
        return out;
    };
    // PO1/1/1 is listed on 03/02 and on 03/03, its shipment date, and gone on 03/04.
    EXPECT_EQ(combos("2026/03/02"), (QStringList{"PO1/1/1", "PO1/1/2", "PO1/2/1", "PO5/1/1"}));
    EXPECT_EQ(combos("2026/03/03"), (QStringList{"PO1/1/1", "PO1/1/2", "PO1/2/1"}));
    EXPECT_EQ(combos("2026/03/04"), (QStringList{"PO1/1/2", "PO1/2/1"}));
}

// The procedure reads the open combos from the balances' partial index in the
// listing's order and sums only the shipments from the date on. It must list
// exactly what the plain reading lists, which sums every shipment of every
// candidate and sorts (the procedure as it was, kept as
// fixtures/procedures/FZMQ0107_4-plain.sql): for every filter, for dates
// before, on and after shipments, with combos shipped after the date, shipped
// in full on the date, renamed styles and a combo whose style is missing.
TEST_F(LineBalanceTest, TheProcedureListsWhatThePlainReadingLists)
{
    // These rows add shipments before, on and after the query dates, a renamed style and a combo
    // with no style.
    run("INSERT INTO MK_SHIPMENT (OUT_DATE, COM_CODE, PO_NO, WS_SERL, NAME_NO, OUT_KG) VALUES "
        "('2026/03/03', '0001', 'PO1', 1, 1, 349.5), ('2026/03/02', '0002', 'PO2', 1, 1, 100), "
        "('2026/03/05', '0001', 'PO1', 2, 1, 0.05), ('2026/02/27', '0004', 'PO4', 1, 1, 12.25)");
    run("UPDATE MK_JSTYLE SET STYLE_NO = 'ST-000' WHERE PO_NO = 'PO5'");
    run("INSERT INTO MK_WS_PATTERN (COM_CODE, PO_NO, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG) "
        "VALUES ('0001', 'PO7', 1, 1, 'NO STYLE', 30)");
    QFile plainFile(QStringLiteral(KNIT_PROCEDURE_FIXTURES "/FZMQ0107_4-plain.sql"));
    QFile fastFile(QStringLiteral(":/db/procedures/FZMQ0107_4.sql"));
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fastFile.open(QIODevice::ReadOnly));
    // The plain reading comes from the fixture folder and the procedure from the program's
    // resources.
    const QString plain = QString::fromUtf8(plainFile.readAll()), fast = QString::fromUtf8(fastFile.readAll());
    struct Filter {
        const char* customer;
        const char* group;
        const char* status;
        const char* po;
        const char* buyer;
        const char* needles;
    };
    const Filter filters[] = {{"", "", "-1", "", "", ""},      {"0001", "", "-1", "", "", ""},
                              {"", "SJ", "0", "", "", ""},     {"", "", "1", "", "", ""},
                              {"", "", "2", "", "", ""},       {"", "", "3", "", "", ""},
                              {"", "", "-1", "PO1", "", ""},   {"", "", "-1", "", "B02", ""},
                              {"", "", "-1", "", "", "24"},    {"0002", "IL", "2", "PO2", "B02", "18"}};
    // Six dates times ten filters give 60 runs, each comparing the procedure's rows with the plain
    // reading's for the same 13 arguments.
    for (const char* date : {"2026/02/27", "2026/03/01", "2026/03/02", "2026/03/03", "2026/03/05", "2026/04/01"}) {
        for (const Filter& f : filters) {
            const QStringList arguments{QString::fromUtf8(date), f.customer, f.group, f.status, f.po, f.buyer,
                                        QString(),           f.needles, QString(), QString(), QString(),
                                        QString(),           QString()};
            // The procedure's rows for its 13 arguments, read with SQLite alone.
            const QStringList expected = storetest::rowsOnFile(store.path, plain, arguments);
            EXPECT_EQ(storetest::rowsOnFile(store.path, fast, arguments), expected)
                << arguments.join(QLatin1Char(',')).toStdString();
        }
    }
}

// A store file of the schema before the combo balances (no MK_LINE_BALANCE,
// no triggers keeping it, no version), made with that schema and its rows
// written by that program: the first open brings it up to date, and the
// search finds what it finds on a store made today.
TEST_F(LineBalanceTest, AStoreOfTheEarlierSchemaIsUpgradedWhenOpenedAndSearches)
{
    ProgressFilter f;
    f.date = "2026/03/02";
    // The result on a store made today, to be matched by the upgraded one.
    const QStringList today = rows(progressStatement(f));
    ASSERT_FALSE(today.isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("earlier.db"));
    // makeStoreFromSchema returns an empty string on success, otherwise the error text.
    ASSERT_EQ(storetest::makeStoreFromSchema(path, storetest::schemaFixture(QStringLiteral("v0-production-sums.sql")),
                                             QString::fromUtf8(test::ProgressSeedSql)),
              QString());

    // Opening the earlier store upgrades it before the search runs.
    auto upgraded = db::openEmbeddedStore(path, store.clock);
    EXPECT_EQ(rows(upgraded, progressStatement(f)), today);
    // The balance is kept from now on.
    QString error;
    const QString shipment = QStringLiteral("INSERT INTO MK_SHIPMENT (OUT_DATE, COM_CODE, PO_NO, WS_SERL, NAME_NO, "
                                            "OUT_KG) VALUES ('2026/03/02', '0001', 'PO1', 1, 2, 300)");
    ASSERT_TRUE(upgraded->execute(shipment, &error)) << error.toStdString();
    // The same shipment goes into both stores, so equal balances and equal search results show the
    // upgraded store keeps its balance through later changes too.
    ASSERT_TRUE(store.connection->execute(shipment, &error)) << error.toStdString();
    const Statement balance(QStringLiteral("SELECT COM_CODE, PO_NO, WS_SERL, NAME_NO, ORDER_KG, OUT_KG "
                                           "FROM MK_LINE_BALANCE ORDER BY 1, 2, 3, 4"));
    EXPECT_EQ(rows(upgraded, balance), rows(balance));
    EXPECT_EQ(rows(upgraded, progressStatement(f)), rows(progressStatement(f)));
}

} // namespace
