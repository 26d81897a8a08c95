// Every family of the terminal's statements, run on the embedded store
// through RecordAccess, with the text the terminal sends. The fixture is a
// small, hand-made mill (see seedSql below) so that each expected value can
// be worked out by hand.
#include "DemoMill.h"
#include "support/QtPrint.h"
#include "support/FixtureStore.h"
#include "support/StoreStatements.h"
#include "platform/Clock.h"
#include "platform/db/EmbeddedStore.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"
#include "support/ManualClock.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

using knit::RecordAccess;
using knit::Statement;
using namespace knit::storetext;

namespace {

using Rows = std::vector<QStringList>;

// ---------------------------------------------------------------------------
// The fixture mill.
//
// Section 01: machines M01 "A01" and M02 "A02" in use, M03 "A03" retired;
// section 02: M04 "B01". Working date 2026/03/02.
// Roll orders of M01 (board order by INS_DATE):
//   1  PO1/1/1 BLACK (customer 0001), HIDE_YN NULL, day orders D 200 kg and N
//   2  PO1/1/2 NAVY,  HIDE_YN 'N', no day order
//   3  sample S1 body 01, HIDE_YN 'X', day order D
//   4  PO2/1/1 WHITE (customer 0002), HIDE_YN 'Y' (closed)
//   5  PO2/1/1 WHITE again, HIDE_YN 'N', day order D 150 kg
// M02 knits PO1/1/1 as well (order 1).
// ---------------------------------------------------------------------------

const char* const seedSql = R"SQL(
INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, USE_YN, FT_CODE) VALUES
  ('M02', 'A02', 'Y', '01'), ('M01', 'A01', 'Y', '01'), ('M03', 'A03', 'N', '01'), ('M04', 'B01', 'Y', '02');
INSERT INTO TSL15 (CODE, SNAME, SELL_COM, TRANS_GUBUN) VALUES
  ('0001', '한빛니트', 'Y', 'Y'), ('0002', '대한섬유', 'Y', 'Y'), ('0009', '한빛니트', 'Y', 'N');
INSERT INTO MK_BUYER (BUY_CODE, BUY_NAME) VALUES ('B01', 'NORTHWIND'), ('B02', 'D''ARCY KIDS');
INSERT INTO MK_TEXTILE_GROUP (TG_CODE, TG_NAME, SORT_SEQ) VALUES (' IL ', '인터록', '02'), ('SJ', '싱글저지', '01');
INSERT INTO TCF011 (UPMUGU_CODE, BULRU_CODE, CLASS_CODE, CLASS_NAME) VALUES ('30', '20', '01', '몸판');
INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES
  ('E002', '이서연', '3011', '0'), ('E001', '김민수', '3011', '0'), ('E003', '박지훈', '3011', '1'),
  ('E004', '최유진', '3012', '0');
INSERT INTO MK_JSTYLE (COM_CODE, PO_NO, STYLE_NO, BUY_CODE, ORDER_DATE, IS_MAKE, MAKE_DATE) VALUES
  ('0001', 'PO1', 'ST-100', 'B01', '2026/02/20', 'Y', '2026/02/25'),
  ('0001', 'SMP-0001', '샘플', 'B01', '2026/02/20', 'Y', NULL),
  ('0002', 'PO2', 'ST-200', 'B02', '2026/02/01', 'Y', '2026/02/05'),
  ('0002', 'PO3', 'ST-300', 'B02', '2026/02/01', 'H', NULL);
INSERT INTO MK_WORKSHEET (COM_CODE, PO_NO, WS_SERL, WS_NAME, TG_CODE, CHASU, DUE_DATE, CHIM_SU, SHIP_TO, REMARK) VALUES
  ('0001', 'PO1', 1, '30/1 CM 싱글저지', 'SJ', 1, '2026/03/20', 2400, '본사 창고', '롤당 20kg'),
  ('0002', 'PO2', 1, '40/1 인터록', 'IL', 2, '2026/02/28', 2112, NULL, NULL),
  ('0002', 'PO3', 1, '20/1 립', 'SJ', 1, '2026/04/01', 2400, NULL, NULL);
INSERT INTO MK_WS_PATTERN (COM_CODE, PO_NO, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG) VALUES
  ('0001', 'PO1', 1, 1, 'BLACK', 500), ('0001', 'PO1', 1, 2, 'NAVY', 300),
  ('0002', 'PO2', 1, 1, 'WHITE', 100), ('0002', 'PO2', 1, 2, 'GREY', 0.8), ('0002', 'PO3', 1, 1, 'RED', 80);
INSERT INTO SMP_MAIN (SMP_NO, STYLE_NO) VALUES ('S1', 'HB-5521 후드');
INSERT INTO SMP_REQ (SMP_NO, BODY_GUBUN, SERL, WS_NAME, ORDER_KG) VALUES ('S1', '01', 1, '20/1 후라이스', 40);
INSERT INTO SMP_PATTERN (SMP_NO, BODY_GUBUN, SERL, GUBUN_NAME) VALUES ('S1', '01', 1, 'GREY');
INSERT INTO MK_ROLL_ORDER (MACH_CODE, SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO, BODY_GUBUN, LOT_NO, PASS_COM,
                           CHIM_SU, UNITCOUNT, ROLL_KG, HIDE_YN, INS_DATE) VALUES
  ('M01', 1, '0001', 'PO1', 1, 1, '', '', 'L-1', '동일염색', 2400, 1500, 20, NULL, '2026-03-01 08:00:00'),
  ('M01', 2, '0001', 'PO1', 1, 2, '', '', 'L-9', NULL, 2400, 1500, 20, 'N', '2026-03-01 08:01:00'),
  ('M01', 3, '0001', 'SMP-0001', 1, 1, 'S1', '01', 'SL-1', '자체', 2400, 600, 10, 'X', '2026-03-01 08:02:00'),
  ('M01', 4, '0002', 'PO2', 1, 1, '', '', 'L-5', NULL, 2112, 1500, 20, 'Y', '2026-03-01 08:03:00'),
  ('M01', 5, '0002', 'PO2', 1, 1, '', '', 'L-5', NULL, 2112, 1500, 20, 'N', '2026-03-01 08:04:00'),
  ('M02', 1, '0001', 'PO1', 1, 1, '', '', 'L-1', '동일염색', 2400, 1500, 20, 'N', '2026-03-01 08:00:00');
INSERT INTO MK_DAY_ORDER (MACH_CODE, ORDER_DATE, DAY_GUBUN, ORD_SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO,
                          BODY_GUBUN, ORDER_KG, CHIM_SU, RPM, WORK_ID) VALUES
  ('M01', '2026/03/02', 'D', 1, '0001', 'PO1', 1, 1, '', '', 200, 2400, 24, 'E001'),
  ('M01', '2026/03/02', 'N', 1, '0001', 'PO1', 1, 1, '', '', 77, 2400, 24, 'E002'),
  ('M01', '2026/03/02', 'D', 3, '0001', 'SMP-0001', 1, 1, 'S1', '01', 999, 2400, 22, 'E001'),
  ('M01', '2026/03/02', 'D', 5, '0002', 'PO2', 1, 1, '', '', 150, 2112, 25, 'E002'),
  ('M02', '2026/03/02', 'D', 1, '0001', 'PO1', 1, 1, '', '', 200, 2400, 24, 'E001');
INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG,
                        IPT_CODE, INS_SCODE, PASS_COM) VALUES
  ('A01-26030201', '2026/03/02', 'M01', 1, 'D', 'L-1', 24, 1500, 20.5, 20.41, '01', 'E001', '동일염색'),
  ('A01-26030202', '2026/03/02', 'M01', 1, 'D', 'L-2', 24, 1500, 19.5, 19.45, '02', 'E001', '태광방적'),
  ('A01-26030203', '2026/03/02', 'M01', 5, 'D', 'L-5', 25, 1500, 40, 40, '01', 'E002', NULL),
  ('A01-26030204', '2026/03/02', 'M01', 5, 'D', 'L-5', 25, 1500, 40, 40, '01', 'E002', NULL),
  ('A01-26030205', '2026/03/02', 'M01', 5, 'D', 'L-5', 25, 1500, 30, 30, '01', 'E002', NULL),
  ('A01-26030206', '2026/03/02', 'M01', 1, 'N', 'L-1', 24, 1500, 10, 10, '01', 'E002', '동일염색'),
  ('A01-26030207', '2026/03/02', 'M01', 3, 'D', 'SL-1', 22, 600, 12, 11.95, '03', 'E001', '자체'),
  ('A02-26030201', '2026/03/02', 'M02', 1, 'D', 'L-1', 24, 1500, 15, 15, '01', 'E001', '동일염색');
INSERT INTO MK_LOT (COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO, BODY_GUBUN, LOT_NO, PASS_COM, SORT_SEQ, IN_DATE, USE_YN) VALUES
  ('0001', 'PO1', 1, 1, '', '', 'L-2', '태광방적', 2, '2026/02/01', 'Y'),
  ('0001', 'PO1', 1, 1, '', '', 'L-1', '동일염색', 1, NULL, 'Y'),
  ('0001', 'PO1', 1, 1, '', '', 'L-3', '태광방적', 3, '2026/03/10', 'Y'),
  ('0001', 'PO1', 1, 1, '', '', 'L-4', '태광방적', 4, '2026/02/01', 'N'),
  ('0001', 'PO1', 1, 2, '', '', 'L-9', NULL, 1, NULL, 'Y'),
  ('0001', 'SMP-0001', 1, 1, 'S1', '01', 'SL-1', '자체', 1, NULL, 'Y');
INSERT INTO MK_SHIPMENT (OUT_DATE, COM_CODE, PO_NO, WS_SERL, NAME_NO, OUT_KG) VALUES
  ('2026/03/01', '0001', 'PO1', 1, 1, 100), ('2026/03/02', '0001', 'PO1', 1, 1, 50.5),
  ('2026/03/03', '0001', 'PO1', 1, 1, 70), ('2026/02/20', '0002', 'PO2', 1, 1, 100),
  ('2026/02/20', '0002', 'PO2', 1, 2, 0.7), ('2026/02/21', '0002', 'PO2', 1, 2, 0.1);
)SQL";

// Each test gets its own fixture object, so SetUp seeds a fresh store from seedSql and no change
// made by one test is seen by another. The tests read through fetch, write through change, and
// check the two sum tables with mainRows and expectSumsMatchRolls.
class StatementsTest : public ::testing::Test {
protected:
    // An ASSERT that fails here stops SetUp, and gtest then skips the test body, so no test runs
    // against a store that was only partly seeded.
    void SetUp() override
    {
        QString error;
        // The seed holds Hangul names, so it is read as UTF-8. On failure the store's error text
        // is printed beside the assertion.
        ASSERT_TRUE(m_store.build(QString::fromUtf8(seedSql), &error)) << error.toStdString();
        // The clock and connection are kept apart from the store: tests set the time through
        // m_clock (GETDATE and INS_DATE follow it) and run raw SQL through m_connection.
        m_clock = m_store.clock;
        m_connection = m_store.connection;
    }

    // Opens the statement on the shared connection and reads each row as text, column by column,
    // with FieldText. NULL comes back as "", as the empty-maximum and NULL-lot checks show. When
    // the open fails, the failure is recorded with the SQL and an empty Rows is returned.
    Rows fetch(const Statement& statement)
    {
        RecordAccess access;
        access.SetConnection(m_connection);
        // The two extra arguments are passed as they stand. The DemoStore test opens with the
        // statement alone.
        const bool ok = access.OpenRecordset(statement, 1, 3);
        EXPECT_TRUE(ok) << access.lastError().toStdString() << "\n" << statement.sql().toStdString();
        Rows rows;
        if (!ok)
            return rows;
        // An empty result must be at its end at once, and a result with rows must not be. This
        // keeps IsEof and RecordCount in step before the loop relies on IsEof alone.
        EXPECT_EQ(access.IsEof(), access.RecordCount() == 0);
        while (!access.IsEof()) {
            QStringList row;
            for (int c = 0; c < access.columnCount(); ++c)
                row << access.FieldText(c);
            rows.push_back(row);
            access.MoveNext();
        }
        // The recordset is closed before the RecordAccess goes out of scope. Each fetch stands
        // alone on the shared connection.
        access.CloseRecordset();
        return rows;
    }

    // Plain SQL text is wrapped in a Statement, so the checks below can query any table directly.
    Rows fetch(const QString& sql) { return fetch(Statement(sql)); }

    // One change in its own transaction, committed when it succeeds.
    bool change(const Statement& statement)
    {
        RecordAccess access;
        access.SetConnection(m_connection);
        // The statement runs inside its own transaction, so a refused change leaves nothing
        // behind. For example, the duplicate roll insert and the one with an empty count both
        // leave MK_DAYMAKE at 9 rows.
        access.BeginTrans();
        const bool ok = access.Execute(statement);
        if (ok)
            access.CommitTrans();
        else
            access.RollbackTrans();
        // The caller gets only success or failure. A statement that matches no row still succeeds:
        // the delete with the wrong lot returns true.
        return ok;
    }

    // "date|machine|serl|shift|lot|weight" per row of MK_DAYMAKE_MAIN.
    QStringList mainRows()
    {
        // Only machine M01 is read, ordered by every key, so whole lists compare in a fixed order.
        // In the seed, the rolls of M01 serial 1 in shift D give "…|L-1|20.5" and "…|L-2|19.5",
        // and serial 5 gives 40 + 40 + 30 = 110.
        QStringList out;
        for (const QStringList& r : fetch(QStringLiteral(
                 "SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT FROM MK_DAYMAKE_MAIN "
                 "WHERE MACH_CODE = 'M01' ORDER BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO")))
            out << r.join(QLatin1Char('|'));
        return out;
    }

    // Both trigger-kept tables must equal the sums of the rolls themselves.
    void expectSumsMatchRolls()
    {
        // Each MK_DAYMAKE_MAIN row must equal the weight summed over the rolls with the same date,
        // machine, serial, shift and lot, and no group may be missing or extra. GROUP BY and ORDER
        // BY use column positions, so both sides line up column for column.
        EXPECT_EQ(fetch(QStringLiteral("SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT FROM MK_DAYMAKE_MAIN "
                                       "ORDER BY 1, 2, 3, 4, 5")),
                  fetch(QStringLiteral("SELECT R.JOB_DATE, R.MACH_CODE, R.ORD_SERL, R.DAY_GUBUN, R.LOT_NO, SUM(R.WEIGHT) "
                                       "FROM MK_DAYMAKE AS R GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5")));
        // MK_DAYMAKE_SHIFT is checked against the per-lot table with the lot left out. M01 serial
        // 1 in shift D is 20.5 + 19.5 = 40. TOTAL gives a floating sum, and it is compared as text
        // with the shift table's WEIGHT.
        EXPECT_EQ(fetch(QStringLiteral("SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, WEIGHT FROM MK_DAYMAKE_SHIFT "
                                       "ORDER BY 1, 2, 3, 4")),
                  fetch(QStringLiteral("SELECT M.JOB_DATE, M.MACH_CODE, M.ORD_SERL, M.DAY_GUBUN, TOTAL(M.WEIGHT) "
                                       "FROM MK_DAYMAKE_MAIN AS M GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4")));
    }

    // Owns the seeded store for the length of one test. The clock and connection below are shared
    // with it.
    storetest::FixtureStore m_store;
    // The manual clock the store reads for GETDATE and for insert times.
    // ServerTimeComesFromTheClock sets it and reads the time back.
    std::shared_ptr<knit::ManualClock> m_clock;
    // The connection every RecordAccess in the fixture attaches to. The closing and group tests
    // also call execute on it directly.
    std::shared_ptr<knit::db::DbConnection> m_connection;
};

// Board columns (0-based) the screens read.
enum BoardColumn {
    // Each value is an index into a boardQuery row, and such a row has 38 columns. Numbers that
    // are missing from the list are columns these tests do not read.
    bSname = 1, bOrderKg = 2, bLot = 3, bWeight = 4, bMach = 6, bStyle = 7, bCom = 8, bWsName = 9, bNameNo = 10,
    bShift = 11, bSerl = 12, bOrderDate = 23, bWorkId = 25, bWorker = 27, bMachName = 28, bCustomer = 29,
    bTitle = 31, bNote = 32, bPo = 33, bWsSerl = 34, bSmpNo = 35, bBody = 36, bPassCom = 37
};

// One expected column of a row: its index and its text.
struct ColumnText {
    // The index into the row. It must be below the row's column count, since expectColumns indexes
    // the row directly.
    int column;
    // Written as a UTF-8 literal and turned into a QString by fromUtf8, so Hangul text compares
    // correctly.
    const char* text;
};

// Expects each listed column of the row to hold its text.
void expectColumns(const QStringList& row, std::initializer_list<ColumnText> expected)
{
    // Every listed column is checked, even after a mismatch, and each failure names its column.
    for (const ColumnText& c : expected)
        EXPECT_EQ(row[c.column], QString::fromUtf8(c.text)) << "column " << c.column;
}

// ---------------------------------------------------------------------------

TEST_F(StatementsTest, MachineQueryListsTheSectionsMachinesInUseByName)
{
    // Section "1" finds the in-use machines of FT_CODE '01': M03 is left out because USE_YN is
    // 'N', and M04 is in section 02. M02 was inserted first, yet M01 "A01" comes first.
    const Rows rows = fetch(machineQuery(QStringLiteral("1")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"M01", "A01"}));
    EXPECT_EQ(rows[1], (QStringList{"M02", "A02"}));
    EXPECT_TRUE(fetch(machineQuery(QStringLiteral("3"))).empty());
}

TEST_F(StatementsTest, OrderBoardListsOpenOrdersWithTheirShiftAndSampleData)
{
    // Arguments are section, machine, working date and shift.
    const Rows rows = fetch(boardQuery(QStringLiteral("01"), QStringLiteral("M01"), QStringLiteral("2026/03/02"),
                                       QStringLiteral("D")));
    // HIDE_YN NULL, 'N' and 'X' are listed, 'Y' (order 4) is not.
    ASSERT_EQ(rows.size(), 4u);
    // Each board row has 38 columns, so every BoardColumn index is in range.
    ASSERT_EQ(rows[0].size(), 38);
    // Serials 1, 2, 3, 5 follow INS_DATE order. Serial 4 is missing because it is closed.
    EXPECT_EQ(rows[0][bSerl], "1");
    EXPECT_EQ(rows[1][bSerl], "2");
    EXPECT_EQ(rows[2][bSerl], "3");
    EXPECT_EQ(rows[3][bSerl], "5");

    // A running order: day-order target, this shift's weight of every lot,
    // worker, and how far the whole order (both machines, all shifts) is
    // from its 500 kg: 20.5 + 19.5 + 10 + 15 = 65 kg knitted.
    const QStringList& first = rows[0];
    // bWeight 40 is 20.5 + 19.5, the two shift-D rolls of serial 1 (lots L-1 and L-2), though bLot
    // shows L-1. bTitle is knitted minus ordered: 65 − 500 = −435, and bNote wraps the same number
    // in text.
    expectColumns(first, {
        {bSname, "[ST-100] 30/1 CM 싱글저지 - BLACK"},
        {bOrderKg, "200"},
        {bLot, "L-1"},
        {bWeight, "40"},
        {bShift, "D"},
        {bOrderDate, "2026/03/02"},
        {bWorkId, "E001"},
        {bWorker, "김민수"},
        {bMachName, "A01"},
        {bCustomer, "한빛니트"},
        {bTitle, "-435"},
        {bNote, " [생산잔량 : -435 KG]"},
        {bPo, "PO1"},
        {bWsSerl, "1"},
        {bPassCom, "동일염색"},
    });

    // A roll order without a day order for the date and shift: weight 0 and
    // ordered 0, the day-order columns empty.
    const QStringList& noDayOrder = rows[1];
    // NAVY has no day order for 2026/03/02 shift D and no rolls, so bTitle is 0 − 300 = −300, the
    // work-sheet combo's full 300 kg.
    expectColumns(noDayOrder, {
        {bOrderKg, "0"},
        {bWeight, "0"},
        {bShift, ""},
        {bOrderDate, ""},
        {bTitle, "-300"},
    });

    // The sample takes its text, ordered weight and work-sheet name from the
    // sample tables.
    const QStringList& sample = rows[2];
    // bSname joins SMP_MAIN's style, SMP_REQ's work-sheet name, TCF011's class name for body '01'
    // and SMP_PATTERN's colour. bOrderKg is 40 from SMP_REQ, not the day order's 999. bTitle is 12
    // − 40 = −28, one 12 kg roll.
    expectColumns(sample, {
        {bStyle, "샘플"},
        {bSname, "[샘플] HB-5521 후드 20/1 후라이스(몸판) - GREY"},
        {bOrderKg, "40"},
        {bWsName, "20/1 후라이스(몸판)"},
        {bWeight, "12"},
        {bSmpNo, "S1"},
        {bBody, "01"},
        {bTitle, "-28"},
    });

    // 40 + 40 + 30 kg knitted for a 100 kg order: over-produced.
    EXPECT_EQ(rows[3][bTitle], "10");
    // A positive bTitle means more was knitted than ordered: 110 − 100 = 10.
    EXPECT_GT(rows[3][bTitle].toDouble(), 0);
    // The three shift-D rolls of serial 5: 40 + 40 + 30 = 110 kg against the 100 kg WHITE combo.
    EXPECT_EQ(rows[3][bWeight], "110");
    // The customer name comes from TSL15 for code 0002.
    EXPECT_EQ(rows[3][bCustomer], "대한섬유");

    // Another shift of the same date has other day orders and weights.
    const Rows night = fetch(boardQuery(QStringLiteral("01"), QStringLiteral("M01"), QStringLiteral("2026/03/02"),
                                        QStringLiteral("N")));
    // The night board still lists all four open roll orders. The shift only chooses which day
    // orders and weights fill the row: the N day order of 77 kg, roll 06's 10 kg and worker E002.
    ASSERT_EQ(night.size(), 4u);
    EXPECT_EQ(night[0][bOrderKg], "77");
    EXPECT_EQ(night[0][bWeight], "10");
    EXPECT_EQ(night[0][bWorker], "이서연");

    // A machine of another section, or of no order: no rows.
    EXPECT_TRUE(fetch(boardQuery(QStringLiteral("02"), QStringLiteral("M01"), QStringLiteral("2026/03/02"),
                                 QStringLiteral("D")))
                    .empty());
    // M04 is in section 02 but has no roll orders, so the board is empty.
    EXPECT_TRUE(fetch(boardQuery(QStringLiteral("02"), QStringLiteral("M04"), QStringLiteral("2026/03/02"),
                                 QStringLiteral("D")))
                    .empty());
}

TEST_F(StatementsTest, HighestRollNumberCountsEveryShiftOfTheJobDate)
{
    // The day-shift rolls 01–05 and 07 and the night roll 06 all take part. A01-26030207 is the
    // highest as text.
    const Rows rows = fetch(maxRollQuery(QStringLiteral("M01"), QStringLiteral("2026/03/02")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "A01-26030207");

    // No roll yet: one row whose maximum is NULL, read as "".
    const Rows none = fetch(maxRollQuery(QStringLiteral("M01"), QStringLiteral("2026/03/03")));
    // An aggregate over no rows still gives one row, and its NULL maximum is read as "".
    ASSERT_EQ(none.size(), 1u);
    // The caller gets "" when the date has no roll yet.
    EXPECT_EQ(none[0][0], "");
}

TEST_F(StatementsTest, RollInsertCorrectionAndDeleteKeepTheSumsCurrent)
{
    // Fixes the insert time, so INS_DATE can be checked as "2026-03-02 10:30:05".
    m_clock->set(QDateTime(QDate(2026, 3, 2), QTime(10, 30, 5)));
    // A 12.4 kg roll for M01 serial 1, shift D, lot L-1, worker E002.
    const NewRoll roll{"2026/03/02", "M01", "1", "D", "A01-26030208", "L-1", "24", "1500", "12.4", "12.31", "02",
                       "E002", "동일염색"};
    ASSERT_TRUE(change(rollInsert(roll)));
    const Rows stored = fetch(QStringLiteral(
        "SELECT WEIGHT, REAL_KG, IPT_CODE, MANAGER, INS_SCODE, INS_DATE, PASS_COM FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030208'"));
    ASSERT_EQ(stored.size(), 1u);
    // The one worker value fills both MANAGER and INS_SCODE. INS_DATE is the clock time in the
    // store's text form.
    EXPECT_EQ(stored[0], (QStringList{"12.4", "12.31", "02", "E002", "E002", "2026-03-02 10:30:05", "동일염색"}));
    // Only the L-1 group of serial 1 in shift D changes: 20.5 + 12.4 = 32.9. All other M01 groups
    // keep their seeded sums.
    EXPECT_EQ(mainRows(), (QStringList{"2026/03/02|M01|1|D|L-1|32.9", "2026/03/02|M01|1|D|L-2|19.5",
                                       "2026/03/02|M01|1|N|L-1|10", "2026/03/02|M01|3|D|SL-1|12",
                                       "2026/03/02|M01|5|D|L-5|110"}));
    // After the sums check, the board's shift-D weight for serial 1 becomes 40 + 12.4 = 52.4.
    expectSumsMatchRolls();
    // The board shows the new roll at once.
    EXPECT_EQ(fetch(boardQuery("01", "M01", "2026/03/02", "D"))[0][bWeight], "52.4");

    // The same roll number again is refused and changes nothing.
    EXPECT_FALSE(change(rollInsert(roll)));
    // A count that is not a number never reaches the store.
    NewRoll bad = roll;
    // A new roll number, so that only the empty count can make the insert fail, not the duplicate
    // key.
    bad.rollNum = QStringLiteral("A01-26030209");
    bad.count = QString();
    EXPECT_FALSE(change(rollInsert(bad)));
    // 8 seeded rolls + 1 inserted = 9: neither refused insert left a row.
    EXPECT_EQ(fetch(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE"))[0][0], "9");

    // Correction: another lot, room, count and worker. The roll moves from
    // lot L-1 to L-2 in the per-lot sums; the per-shift sum stays.
    const RollKeys keys{"A01-26030208", "2026/03/02", "M01", "D", "1"};
    // The 12.4 kg roll moves from lot L-1 to L-2, so L-1 drops back to 20.5 and L-2 becomes 19.5 +
    // 12.4 = 31.9. The shift total stays 52.4.
    ASSERT_TRUE(change(correctionUpdate(keys, "03", "L-2", "태광방적", "1600", "E001")));
    EXPECT_EQ(fetch(QStringLiteral("SELECT IPT_CODE, LOT_NO, PASS_COM, THIS_COUNT, INS_SCODE FROM MK_DAYMAKE "
                                   "WHERE ROLL_NUM = 'A01-26030208'"))[0],
              (QStringList{"03", "L-2", "태광방적", "1600", "E001"}));
    EXPECT_EQ(mainRows().mid(0, 2), (QStringList{"2026/03/02|M01|1|D|L-1|20.5", "2026/03/02|M01|1|D|L-2|31.9"}));
    expectSumsMatchRolls();

    // The roll order checked below is M01 serial 1.
    const OrderKeys order{"M01", "PO1", "0001", "1", "1", "", ""};
    // Writes the room, lot, pass company and worker onto the roll order. The worker is read back
    // as WORK_ID.
    ASSERT_TRUE(change(rollOrderUpdate(order, "03", "L-2", "태광방적", "E001")));
    EXPECT_EQ(fetch(QStringLiteral("SELECT IPT_CODE, LOT_NO, PASS_COM, WORK_ID FROM MK_ROLL_ORDER WHERE MACH_CODE = 'M01' AND SERL = 1"))[0],
              (QStringList{"03", "L-2", "태광방적", "E001"}));

    // A correction moving the only roll of a lot empties that lot's group.
    ASSERT_TRUE(change(correctionUpdate(RollKeys{"A01-26030201", "2026/03/02", "M01", "D", "1"}, "01", "L-2",
                                        "태광방적", "1500", "E001")));
    // Roll 01 (20.5 kg) was L-1's only roll, so the L-1 row goes away and L-2 becomes 31.9 + 20.5
    // = 52.4.
    EXPECT_EQ(mainRows().mid(0, 1), (QStringList{"2026/03/02|M01|1|D|L-2|52.4"}));
    expectSumsMatchRolls();

    // Delete: matched by roll number, keys and lot; the roll's weight leaves
    // the sums, and a group whose last roll goes disappears.
    EXPECT_TRUE(change(rollDelete(keys, "L-1"))); // wrong lot: no row, no error
    // Still 9 rows: the delete matched no roll, yet change reported success.
    EXPECT_EQ(fetch(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE"))[0][0], "9");
    // Removes the 12.4 kg roll from L-2: 52.4 − 12.4 = 40.
    ASSERT_TRUE(change(rollDelete(keys, "L-2")));
    // Removes the only roll of serial 3, the 12 kg sample roll.
    ASSERT_TRUE(change(rollDelete(RollKeys{"A01-26030207", "2026/03/02", "M01", "D", "3"}, "SL-1")));
    // What remains of M01: L-2 with 40, the night L-1 with 10, and serial 5 with 110.
    EXPECT_EQ(mainRows(), (QStringList{"2026/03/02|M01|1|D|L-2|40", "2026/03/02|M01|1|N|L-1|10",
                                       "2026/03/02|M01|5|D|L-5|110"}));
    // The shift table drops the group of serial 3 entirely rather than keeping a zero row.
    EXPECT_TRUE(fetch(QStringLiteral("SELECT * FROM MK_DAYMAKE_SHIFT WHERE MACH_CODE = 'M01' AND ORD_SERL = 3")).empty());
    expectSumsMatchRolls();
}

TEST_F(StatementsTest, SumsFollowAChangeOfAnyKeyOrWeight)
{
    // Whatever moves a roll to another group, both groups are recomputed.
    const char* const changes[] = {
        "UPDATE MK_DAYMAKE SET JOB_DATE = '2026/03/03' WHERE ROLL_NUM = 'A01-26030206'",
        "UPDATE MK_DAYMAKE SET MACH_CODE = 'M02' WHERE ROLL_NUM = 'A01-26030202'",
        "UPDATE MK_DAYMAKE SET ORD_SERL = 2 WHERE ROLL_NUM = 'A01-26030203'",
        "UPDATE MK_DAYMAKE SET DAY_GUBUN = 'V' WHERE ROLL_NUM = 'A01-26030204'",
        "UPDATE MK_DAYMAKE SET WEIGHT = 21.7 WHERE ROLL_NUM = 'A01-26030201'",
        "UPDATE MK_DAYMAKE SET LOT_NO = 'L-7', WEIGHT = WEIGHT + 1 WHERE MACH_CODE = 'M01' AND ORD_SERL = 5",
        "DELETE FROM MK_DAYMAKE WHERE ORD_SERL = 5",
    };
    // The changes pile up, each on top of the one before, and the full sum check runs after each.
    // SCOPED_TRACE comes after the ASSERT, which names the SQL itself, so any sum mismatch also
    // names the change that caused it.
    for (const char* sql : changes) {
        ASSERT_TRUE(change(Statement(QString::fromUtf8(sql)))) << sql;
        SCOPED_TRACE(sql);
        expectSumsMatchRolls();
    }
    // The delete takes roll 04 (moved to shift V, still serial 5) and roll 05 (its lot now L-7).
    // Roll 03 now has serial 2 and stays. No M01 serial 5 row may remain in the shift table.
    EXPECT_TRUE(fetch(QStringLiteral("SELECT * FROM MK_DAYMAKE_SHIFT WHERE MACH_CODE = 'M01' AND ORD_SERL = 5")).empty());
}

TEST_F(StatementsTest, RejectedChangesRollBackTogether)
{
    // The correction's two statements run in one transaction: when the second
    // fails (an empty combo number is not a number), the first is undone.
    RecordAccess access;
    // A manual transaction rather than change, so that two statements share one BeginTrans and one
    // rollback.
    access.SetConnection(m_connection);
    access.BeginTrans();
    // The first statement succeeds: roll 01 would move to lot L-2 with count 1400.
    ASSERT_TRUE(access.Execute(correctionUpdate(RollKeys{"A01-26030201", "2026/03/02", "M01", "D", "1"}, "04", "L-2",
                                                "태광방적", "1400", "E002")));
    // The same order keys as before, but with the fifth field empty, make the second statement
    // fail.
    EXPECT_FALSE(access.Execute(rollOrderUpdate(OrderKeys{"M01", "PO1", "0001", "1", "", "", ""}, "04", "L-2",
                                                "태광방적", "E002")));
    // The rollback undoes both statements, including the correction that had already succeeded.
    access.RollbackTrans();
    // Back to the seed: lot L-1, count 1500.
    EXPECT_EQ(fetch(QStringLiteral("SELECT LOT_NO, THIS_COUNT FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030201'"))[0],
              (QStringList{"L-1", "1500"}));
    // The trigger-kept sum is back at 20.5 too, so the rollback reached the sum tables as well.
    EXPECT_EQ(mainRows()[0], "2026/03/02|M01|1|D|L-1|20.5");
    expectSumsMatchRolls();
}

TEST_F(StatementsTest, ShiftListShowsTheMachinesRollsOfOneShift)
{
    // Arguments are date, shift, section and machine.
    const Rows rows = fetch(shiftList(QStringLiteral("2026/03/02"), QStringLiteral("D"), QStringLiteral("01"),
                                      QStringLiteral("M01")));
    // M01's shift-D rolls 01–05 and 07. Roll 06 belongs to the night shift, and A02-26030201 to
    // machine M02.
    ASSERT_EQ(rows.size(), 6u);
    // Shift-list rows have 30 columns. Column 0 is the roll number and column 23 its weight.
    ASSERT_EQ(rows[0].size(), 30);
    QStringList rollNumbers;
    double total = 0;
    for (const QStringList& r : rows) {
        rollNumbers << r[0];
        // 20.5 + 19.5 + 40 + 40 + 30 + 12 = 162 kg.
        total += r[23].toDouble();
    }
    // Sorted first, so the test does not depend on the order of the list's rows.
    rollNumbers.sort();
    EXPECT_EQ(rollNumbers, (QStringList{"A01-26030201", "A01-26030202", "A01-26030203", "A01-26030204",
                                        "A01-26030205", "A01-26030207"}));
    EXPECT_DOUBLE_EQ(total, 20.5 + 19.5 + 40 + 40 + 30 + 12);

    for (const QStringList& r : rows) {
        // The shift code D is shown as "(Day)", and the machine as its name followed by "호기".
        EXPECT_EQ(r[2], "(Day)");
        EXPECT_EQ(r[8], "A01 호기");
        if (r[0] == QLatin1String("A01-26030201")) {
            expectColumns(r, {
                {3, "[ST-100] 30/1 CM 싱글저지 - BLACK"},
                {4, "200"},  // ordered
                {5, "20.5"}, // this lot's weight in the shift
                {9, "ST-100"},
                {11, "한빛니트"},
                {14, "BLACK"},
                {16, "김민수"},
                {17, "1"},
                {18, "01"},
                {19, "2026/03/02"},
                {20, "L-1"},
                {23, "20.5"},
                {24, "2400"},
                {25, "PO1"},
                {29, "동일염색"},
            });
        }
        // Unlike the board, the sample's title here takes no colour, which leaves "- " at the end.
        // Its style column is "[샘플]" joined to SMP_MAIN's style with no space, the form lotList
        // also accepts as a sample.
        if (r[0] == QLatin1String("A01-26030207")) { // the sample roll
            expectColumns(r, {
                {3, "[샘플] 20/1 후라이스 - "},
                {9, "[샘플]HB-5521 후드"},
                {12, "20/1 후라이스"},
                {27, "S1"},
                {28, "01"},
            });
        }
    }

    // Shift N has only roll 06. Shift V, section 02 or an empty machine code give no rows.
    EXPECT_EQ(fetch(shiftList("2026/03/02", "N", "01", "M01")).size(), 1u);
    EXPECT_TRUE(fetch(shiftList("2026/03/02", "V", "01", "M01")).empty());
    EXPECT_TRUE(fetch(shiftList("2026/03/02", "D", "02", "M01")).empty());
    EXPECT_TRUE(fetch(shiftList("2026/03/02", "D", "01", "")).empty());
}

TEST_F(StatementsTest, OrderCloseHidesTheOrderFromTheBoard)
{
    // An order without sample data (SMP_NO stored NULL, shown as '') is
    // matched by the empty text the board shows, and closed.
    ASSERT_TRUE(m_connection->execute(QStringLiteral("UPDATE MK_ROLL_ORDER SET SMP_NO = NULL WHERE MACH_CODE = 'M01' AND SERL = 2"), nullptr));
    // After SMP_NO is set to NULL, the board still shows 4 rows.
    ASSERT_EQ(fetch(boardQuery("01", "M01", "2026/03/02", "D")).size(), 4u);
    const OrderKeys navy{"M01", "PO1", "0001", "1", "2", "", ""};
    // Closes the NAVY order (serial 2) of M01.
    ASSERT_TRUE(change(orderClose(navy)));
    // One fewer open order: serials 1, 3 and 5.
    EXPECT_EQ(fetch(boardQuery("01", "M01", "2026/03/02", "D")).size(), 3u);

    // A sample order is closed with its sample number and body kind as well.
    const OrderKeys sample{"M01", "SMP-0001", "0001", "1", "1", "S1", "01"};
    ASSERT_TRUE(change(orderClose(sample)));
    const Rows rows = fetch(boardQuery("01", "M01", "2026/03/02", "D"));
    // Only serials 1 and 5 remain.
    ASSERT_EQ(rows.size(), 2u);
    for (const QStringList& r : rows) {
        EXPECT_NE(r[bSerl], "2");
        EXPECT_NE(r[bSerl], "3");
    }
    // The rolls of a closed order stay.
    EXPECT_EQ(fetch(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE ORD_SERL = 3"))[0][0], "1");
    // Serials that are not numbers never reach the store.
    EXPECT_FALSE(change(orderClose(OrderKeys{"M01", "PO1", "0001", "1 OR 1=1", "1", "", ""})));
}

TEST_F(StatementsTest, ReprintLookupFindsTheRollByItsNumber)
{
    // Looks the roll up by its number alone.
    const Rows rows = fetch(reprintLookup(QStringLiteral("A01-26030201")));
    ASSERT_EQ(rows.size(), 1u);
    // Customer, style, work-sheet name, colour, lot, date, machine name, weight (WEIGHT 20.5, not
    // REAL_KG 20.41), needle count, pass company, machine code and worker.
    EXPECT_EQ(rows[0], (QStringList{"한빛니트", "ST-100", "30/1 CM 싱글저지", "BLACK", "L-1", "2026/03/02", "A01",
                                    "20.5", "2400", "동일염색", "M01", "E001"}));
    // An unknown roll number gives no rows.
    EXPECT_TRUE(fetch(reprintLookup(QStringLiteral("A01-26030299"))).empty());
    // A quote inside the roll number is matched as part of the value and finds nothing.
    EXPECT_TRUE(fetch(reprintLookup(QStringLiteral("x' OR '1'='1"))).empty());
}

TEST_F(StatementsTest, LotProcedureGivesTheOrdersLotsInDisplayOrder)
{
    // Not yet arrived (L-3, from 2026/03/10) and out of use (L-4) are left out.
    EXPECT_EQ(fetch(lotList("0001", "PO1", "1", "1", "2026/03/02", "ST-100", "", "")),
              (Rows{{"L-1", "동일염색"}, {"L-2", "태광방적"}}));
    // From 2026/03/10, L-3 has arrived: L-1, L-2 and L-3. L-4 stays out because its USE_YN is 'N'.
    // L-1 has no IN_DATE and is listed on either date, ahead of L-2 by SORT_SEQ though inserted
    // after it.
    EXPECT_EQ(fetch(lotList("0001", "PO1", "1", "1", "2026/03/10", "ST-100", "", "")).size(), 3u);
    // The NAVY combo has one lot, whose NULL pass company is read as "".
    EXPECT_EQ(fetch(lotList("0001", "PO1", "1", "2", "2026/03/02", "ST-100", "", "")), (Rows{{"L-9", ""}}));
    // A sample passes its number and body kind; a correction's style text
    // "[샘플]..." counts as a sample too.
    EXPECT_EQ(fetch(lotList("0001", "SMP-0001", "1", "1", "2026/03/02", "[샘플]HB-5521 후드", "S1", "01")),
              (Rows{{"SL-1", "자체"}}));
    // The sample number and body kind alone find nothing when the style text is not a sample's.
    EXPECT_TRUE(fetch(lotList("0001", "SMP-0001", "1", "1", "2026/03/02", "ST-100", "S1", "01")).empty());
    // A code with a quote and a second statement finds no lots.
    EXPECT_TRUE(fetch(lotList("0001'; DROP TABLE MK_LOT; --", "PO1", "1", "1", "2026/03/02", "ST-100", "", "")).empty());
    // MK_LOT still holds all 6 seeded rows afterwards.
    EXPECT_EQ(fetch(QStringLiteral("SELECT COUNT(*) FROM MK_LOT"))[0][0], "6");
}

TEST_F(StatementsTest, ProgressProcedureListsOpenOrderLinesWithFilters)
{
    ProgressFilter all;
    all.date = QStringLiteral("2026/03/02");
    // Every other filter field is left as its default.
    const Rows rows = fetch(progressQuery(all));
    // PO1's two combos are open; PO2 was shipped in full before the date
    // (0.7 + 0.1 of 0.8 kg counts as in full); PO3 (on hold) is open with
    // nothing shipped.
    ASSERT_EQ(rows.size(), 3u);
    // Progress rows have 20 columns. Column 18 is the PO and column 7 the combo.
    ASSERT_EQ(rows[0].size(), 20);
    // PO1 BLACK: 500 kg ordered. The shipments are 100 on 03/01, 50.5 on 03/02 and 70 on 03/03.
    // Column 10 is the 50.5 of the date itself, column 11 the 150.5 shipped up to it, column 12
    // the 500 − 150.5 = 349.5 still to go. The 70 kg after the date is not counted.
    EXPECT_EQ(rows[0], (QStringList{"0001", "한빛니트", "NORTHWIND", "ST-100", "30/1 CM 싱글저지", "1", "2026/03/20", "1",
                                    "BLACK", "500", "50.5", "150.5", "349.5", "본사 창고", "롤당 20kg", "", "", "2400",
                                    "PO1", "1"}));
    // Combo 2, NAVY: nothing shipped, all 300 kg still open.
    EXPECT_EQ(rows[1][7], "2");
    EXPECT_EQ(rows[1][11], "0");
    EXPECT_EQ(rows[1][12], "300");
    // The third line is PO3 of customer 0002.
    EXPECT_EQ(rows[2][0], "0002");
    EXPECT_EQ(rows[2][18], "PO3");

    struct Case {
        // Names the case in the failure message.
        const char* what;
        ProgressFilter filter;
        // The expected lines in order, as "PO/combo".
        QStringList pos; // PO and combo of each row
    };
    // Copies the date-only filter and lets one lambda change it, so each case differs from `all`
    // only in the fields it sets.
    auto with = [&](auto set) { ProgressFilter f = all; set(f); return f; };
    // Textile group IL finds nothing because PO2, the IL order, is fully shipped by 03/02. On
    // 02/24, status "2" lists PO1, whose MAKE_DATE is 02/25. On 02/20 both PO2 combos are still
    // listed. A code with a quote in it finds no line.
    const Case cases[] = {
        {"customer", with([](ProgressFilter& f) { f.customer = "0002"; }), {"PO3/1"}},
        {"textile group", with([](ProgressFilter& f) { f.textileGroup = "IL"; }), {}},
        {"status running", with([](ProgressFilter& f) { f.status = "1"; }), {"PO1/1", "PO1/2"}},
        {"status not running", with([](ProgressFilter& f) { f.status = "2"; }), {}},
        {"status on hold", with([](ProgressFilter& f) { f.status = "3"; }), {"PO3/1"}},
        {"empty status entry", with([](ProgressFilter& f) { f.status = "0"; }), {"PO1/1", "PO1/2", "PO3/1"}},
        {"PO", with([](ProgressFilter& f) { f.po = "PO1"; }), {"PO1/1", "PO1/2"}},
        {"buyer", with([](ProgressFilter& f) { f.buyer = "B02"; }), {"PO3/1"}},
        {"needle count", with([](ProgressFilter& f) { f.needles = "2400"; }), {"PO1/1", "PO1/2", "PO3/1"}},
        {"other needle count", with([](ProgressFilter& f) { f.needles = "2112"; }), {}},
        {"before the start", with([](ProgressFilter& f) { f.date = "2026/02/24"; f.status = "2"; }), {"PO1/1", "PO1/2"}},
        {"day of the last shipment", with([](ProgressFilter& f) { f.date = "2026/02/20"; f.customer = "0002"; }),
         {"PO2/1", "PO2/2", "PO3/1"}},
        {"quote in a code", with([](ProgressFilter& f) { f.customer = "0001' OR ''='"; }), {}},
    };
    // Runs each filter and labels each row with its PO and combo.
    for (const Case& c : cases) {
        QStringList got;
        for (const QStringList& r : fetch(progressQuery(c.filter)))
            got << r[18] + QLatin1Char('/') + r[7];
        EXPECT_EQ(got, c.pos) << c.what;
    }
    // A needle count that is not a number is never sent.
    RecordAccess access;
    // Attaches this RecordAccess to the fixture's connection.
    access.SetConnection(m_connection);
    // The open fails for the needle count "24x".
    EXPECT_FALSE(access.OpenRecordset(progressQuery(with([](ProgressFilter& f) { f.needles = "24x"; }))));
}

TEST_F(StatementsTest, WorkerQueryListsActiveTeamMembersByName)
{
    // Team 3011 with USE_OX '0'. E003 is inactive and E004 is in team 3012. E002 was inserted
    // first yet comes second.
    EXPECT_EQ(fetch(workerQuery(QStringLiteral("3011"))),
              (Rows{{"3011", "E001", "김민수"}, {"3011", "E002", "이서연"}}));
    // An empty team code lists no one.
    EXPECT_TRUE(fetch(workerQuery(QString())).empty());
}

TEST_F(StatementsTest, ExactMatchLookupsFindCodesByName)
{
    // The whole name must match, and the result gives code and name.
    EXPECT_EQ(fetch(codeCheck("MK_BUYER", "BUY_CODE", "BUY_NAME", "NORTHWIND")), (Rows{{"B01", "NORTHWIND"}}));
    // Spaces around the name are ignored, and a name with a quote in it is still found.
    EXPECT_EQ(fetch(codeCheck("MK_BUYER", "BUY_CODE", "BUY_NAME", " D'ARCY KIDS ")), (Rows{{"B02", "D'ARCY KIDS"}}));
    // A part of a name finds nothing.
    EXPECT_TRUE(fetch(codeCheck("MK_BUYER", "BUY_CODE", "BUY_NAME", "NORTH")).empty());
    // The customer lookup leaves out customers that are not trading ones.
    EXPECT_EQ(fetch(codeCheck("tsl15", "code", "sname", "한빛니트", "SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'")),
              (Rows{{"0001", "한빛니트"}}));
    // The style lookup with the textile-group and status pieces.
    const QString condition = knit::fnStyleCondition({"0001", "SJ", "진행", "2026/03/02"});
    // The extra condition from company 0001, group SJ, status "진행" and the date keeps PO1, which
    // is in SJ and was made on 02/25.
    EXPECT_EQ(fetch(codeCheck("MK_JSTYLE", "PO_NO", "STYLE_NO", "ST-100", condition)), (Rows{{"PO1", "ST-100"}}));
    const QString notRunning = knit::fnStyleCondition({"0001", "", "미진행", "2026/03/02"});
    // With status "미진행" the same style is not found.
    EXPECT_TRUE(fetch(codeCheck("MK_JSTYLE", "PO_NO", "STYLE_NO", "ST-100", notRunning)).empty());
}

TEST_F(StatementsTest, TextileGroupListStartsWithOneBlankEntry)
{
    // A blank row comes first, then the groups by SORT_SEQ: SJ ('01') before IL ('02'). IL is
    // stored as ' IL ' and comes back as "IL".
    EXPECT_EQ(fetch(textileGroups()), (Rows{{"", "", ""}, {"SJ", "싱글저지", "01"}, {"IL", "인터록", "02"}}));
    // Empties the group table directly on the connection.
    ASSERT_TRUE(m_connection->execute(QStringLiteral("DELETE FROM MK_TEXTILE_GROUP"), nullptr));
    // With no groups the blank row is not given either.
    EXPECT_TRUE(fetch(textileGroups()).empty());
}

TEST_F(StatementsTest, ServerTimeComesFromTheClock)
{
    // A clock time and the text GETDATE should return for it.
    struct Case {
        QDateTime at;
        const char* text;
    };
    // An early-morning and a year-end time.
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 2), QTime(5, 59, 59)), "2026-03-02 05:59:59"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 0, 0)), "2026-12-31 23:00:00"},
    };
    for (const Case& c : cases) {
        // The store's GETDATE reads this clock, not the machine's time.
        m_clock->set(c.at);
        // Spaces around the query text are accepted.
        EXPECT_EQ(fetch(QStringLiteral(" SELECT GETDATE() ")), (Rows{{c.text}}));
        // The CONVERT form with style 120 gives the same "yyyy-MM-dd HH:mm:ss" text as plain
        // GETDATE.
        EXPECT_EQ(fetch(QStringLiteral("SELECT CONVERT(VARCHAR(20), GETDATE(), 120) ")), (Rows{{c.text}}));
    }
}

// ---------------------------------------------------------------------------
// The demo mill has what the screens need.
// ---------------------------------------------------------------------------

TEST(DemoStore, HoldsEverythingTheScreensShow)
{
    QTemporaryDir dir;
    // Without a usable temporary folder the rest would write to an invalid path.
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    knit::demo::DemoOptions options;
    // A fixed today and seed, so that this test can check the counts it expects.
    options.today = QDate(2026, 3, 2);
    options.seed = 7;
    // The landmarks name the machines, sections and teams each check below uses.
    const knit::demo::DemoSummary summary = knit::demo::buildDemoStore(path, options);
    const knit::demo::DemoLandmarks& at = summary.landmarks;
    // After a successful build, no ".building" file is left beside the store.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".building")));
    // Building again onto a path that already holds a store throws std::runtime_error.
    EXPECT_THROW(knit::demo::buildDemoStore(path, options), std::runtime_error);

    // The store gets its own manual clock at 09:00 on the demo's today.
    auto clock = std::make_shared<knit::ManualClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    auto connection = knit::db::openEmbeddedStore(path, clock);
    // Opens the statement with no extra arguments and reads each row as text. Unlike the fixture's
    // fetch, it does not check IsEof against RecordCount.
    auto fetch = [&](const Statement& s) {
        RecordAccess access;
        access.SetConnection(connection);
        EXPECT_TRUE(access.OpenRecordset(s)) << access.lastError().toStdString();
        Rows rows;
        for (; !access.IsEof(); access.MoveNext()) {
            QStringList row;
            for (int c = 0; c < access.columnCount(); ++c)
                row << access.FieldText(c);
            rows.push_back(row);
        }
        return rows;
    };
    // Finds the section of one machine. The code comes from the landmarks and is placed in the SQL
    // text directly.
    auto sectionOf = [&](const QString& machine) {
        return fetch(Statement(QStringLiteral("SELECT FT_CODE FROM MK_MACHINE WHERE MACH_CODE = '") + machine
                               + QStringLiteral("'")))[0][0];
    };
    // The board on 2026/03/02 for a machine, in its own section and the given shift.
    auto board = [&](const QString& machine, const char* shift) {
        return fetch(boardQuery(sectionOf(machine), machine, QStringLiteral("2026/03/02"), QString::fromLatin1(shift)));
    };

    // Seven sections with machines; one with more than 30 in use.
    for (int s = 1; s <= 7; ++s)
        EXPECT_FALSE(fetch(machineQuery(QString::number(s))).empty()) << s;
    // The big section must have between 31 and 70 machines in use.
    const Rows big = fetch(machineQuery(at.bigSection));
    EXPECT_GT(big.size(), 30u);
    EXPECT_LE(big.size(), 70u);
    // The idle machine must not be listed among the in-use machines of its own section.
    for (const QStringList& m : fetch(machineQuery(sectionOf(at.idleMachine))))
        EXPECT_NE(m[0], at.idleMachine);

    // Each shift shows the same number of orders, since the board lists open roll orders whatever
    // the shift.
    for (const char* shift : {"D", "N", "V"}) {
        EXPECT_EQ(board(at.sevenOrderMachine, shift).size(), 7u) << shift;
        EXPECT_EQ(board(at.fiveOrderMachine, shift).size(), 5u) << shift;
    }
    const Rows seven = board(at.sevenOrderMachine, "D");
    // At least one order on the board has no day order, so bOrderKg is "0".
    EXPECT_TRUE(std::any_of(seven.begin(), seven.end(), [](const QStringList& r) { return r[bOrderKg] == "0"; }));
    // More knitted than ordered gives a positive bTitle.
    EXPECT_GT(board(at.overProducedMachine, "D")[0][bTitle].toDouble(), 0);
    const QStringList reached = board(at.targetReachedMachine, "D")[0];
    // Ordered minus knitted is at most zero once the target is reached.
    EXPECT_LE(reached[bOrderKg].toDouble() - reached[bWeight].toDouble(), 0);
    // A machine with no orders gives an empty board.
    EXPECT_TRUE(board(at.noOrderMachine, "D").empty());
    // The sample machine's first board row must be a sample, with its "[샘플] " title and a negative
    // bTitle.
    const QStringList sample = board(at.sampleMachine, "D")[0];
    EXPECT_EQ(sample[bStyle], "샘플");
    EXPECT_TRUE(sample[bSname].startsWith("[샘플] ")) << sample[bSname].toStdString();
    EXPECT_LT(sample[bTitle].toDouble(), 0);

    // Production of today's day shift is listed; the first order's lots.
    const QStringList lots = board(at.manyLotsMachine, "D")[0];
    // Today's day shift on the many-lots machine lists rolls.
    EXPECT_FALSE(fetch(shiftList("2026/03/02", "D", sectionOf(at.manyLotsMachine), at.manyLotsMachine)).empty());
    // The first order's lots, fetched with that row's own keys and style, must number exactly
    // manyLotsCount, which must be above 60.
    EXPECT_EQ(fetch(lotList(lots[bCom], lots[bPo], lots[bWsSerl], lots[bNameNo], "2026/03/02", lots[bStyle], "", ""))
                  .size(),
              std::size_t(at.manyLotsCount));
    EXPECT_GT(at.manyLotsCount, 60);
    // The sample row's lot list, with its sample number and body kind, has 3 lots.
    EXPECT_EQ(fetch(lotList(sample[bCom], sample[bPo], sample[bWsSerl], sample[bNameNo], "2026/03/02",
                            sample[bStyle], sample[bSmpNo], sample[bBody]))
                  .size(),
              3u);

    // The big team lists exactly its active member count, which must be above 80.
    EXPECT_EQ(fetch(workerQuery(at.bigTeam)).size(), std::size_t(at.bigTeamActive));
    EXPECT_GT(at.bigTeamActive, 80);
    // Each of the seven teams has at least one active worker.
    for (const char* team : {"3011", "3012", "3013", "3021", "3022", "3023", "3031"})
        EXPECT_FALSE(fetch(workerQuery(QString::fromLatin1(team))).empty()) << team;
    // One team named as a Vietnamese mill names its workers, accents and all:
    // family name first, the given name last.
    const Rows vietnamese = fetch(workerQuery(at.vietnameseTeam));
    // Without this assertion, the loop below could pass while checking no names at all.
    ASSERT_FALSE(vietnamese.empty());
    static const QRegularExpression accented(QStringLiteral("[\\x{00C0}-\\x{01B0}\\x{1EA0}-\\x{1EF9}]"));
    for (const QStringList& worker : vietnamese) {
        const QString name = worker[2];
        // At least three space-separated parts: the family name, then more names.
        EXPECT_GE(name.split(QLatin1Char(' ')).size(), 3) << name.toStdString();
        // Each name has at least one character from the accented ranges of the pattern.
        EXPECT_TRUE(name.contains(accented)) << name.toStdString();
    }

    // The customer lookup finds the trading customer 0002 in the demo too.
    EXPECT_EQ(fetch(codeCheck("tsl15", "code", "sname", "대한섬유", "SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'")),
              (Rows{{"0002", "대한섬유"}}));
    // More than the blank row and one group.
    EXPECT_GT(fetch(textileGroups()).size(), 2u);
    ProgressFilter today;
    today.date = QStringLiteral("2026/03/02");
    const Rows progress = fetch(progressQuery(today));
    // More than 20 open order lines on the demo's today.
    EXPECT_GT(progress.size(), 20u);
    // At least one line has a shipment on the date itself (column 10).
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](const QStringList& r) { return r[10].toDouble() > 0; }));
    // Each of the three status filters, 1, 2 and 3, finds at least one line.
    for (const char* status : {"1", "2", "3"}) {
        ProgressFilter f = today;
        f.status = QString::fromLatin1(status);
        EXPECT_FALSE(fetch(progressQuery(f)).empty()) << status;
    }
}

} // namespace
