// Correcting and deleting a stored roll without a screen: the statements'
// text, the input-type codes, and both changes run on a store - what they
// write in each table, when they count as done, and that a failure leaves
// nothing changed.
#include "platform/Clock.h"
#include "platform/db/EmbeddedStore.h"
#include "records/RollCorrection.h"
#include "startup/RecordAccess.h"
#include "support/QtPrint.h"
#include "support/ManualClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using knit::RecordAccess;
using knit::RollCorrection;
using knit::RollOrderKey;
using knit::StoredRollKey;

namespace {

// This key matches the fixture's first roll, A01-26030201 of order serial 1, day shift 'D', lot
// L-11, on M01.
const StoredRollKey RollA{QStringLiteral("A01-26030201"), QStringLiteral("2026/03/02"), QStringLiteral("M01"),
                          QStringLiteral("D"),            QStringLiteral("1"),          QStringLiteral("L-11")};

// The correction changes the input type to 2 and sets a new lot, pass company, count and worker.
// Its running-order key names the fixture's SERL 1 order: PO1 / 0001 / work-sheet 1 / name 1, with
// no sample or body.
RollCorrection correctionOfA()
{
    RollCorrection c;
    c.inputType = 2;
    c.lotNo = QStringLiteral("L-99");
    c.passCompany = QStringLiteral("P9");
    c.revolutionCount = QStringLiteral("1620");
    c.workerCode = QStringLiteral("E002");
    c.runningOrder = RollOrderKey{QStringLiteral("M01"), QStringLiteral("PO1"), QStringLiteral("0001"),
                                  QStringLiteral("1"),   QStringLiteral("1"),   QString(),
                                  QString()};
    return c;
}

} // namespace

TEST(RollCorrectionText, InputTypeCodes)
{
    // Only "01" to "04" map to 1 to 4, after trimming (so " 03 " gives 3). An empty code, "05" and
    // "1" all fall back to 4.
    const std::pair<const char*, int> codes[] = {{"01", 1}, {"02", 2}, {"03", 3}, {"04", 4},
                                                 {"", 4},   {"05", 4}, {"1", 4},  {" 03 ", 3}};
    for (const auto& [code, button] : codes)
        EXPECT_EQ(knit::inputTypeForCode(QString::fromLatin1(code)), button) << code;
    const std::pair<int, const char*> pieces[] = {
        {1, " IPT_CODE = '01', "}, {2, " IPT_CODE = '02', "}, {3, " IPT_CODE = '03', "},
        {4, " IPT_CODE = '04', "}, {0, " IPT_CODE = '04', "}, {7, " IPT_CODE = '04', "}};
    for (const auto& [button, piece] : pieces)
        EXPECT_EQ(knit::inputTypePiece(button), QString::fromLatin1(piece)) << button;
}

TEST(RollCorrectionText, StatementsAsSent)
{
    const RollCorrection c = correctionOfA();
    // Lines end in CRLF and THIS_COUNT is sent as a bare number. The roll is matched by roll
    // number, date, machine, shift and serial, but not by lot, unlike the delete below, which also
    // requires LOT_NO.
    EXPECT_EQ(knit::rollCorrectionStatement(RollA, c).sql(),
              QStringLiteral(" UPDATE MK_DAYMAKE SET \r\n IPT_CODE = '02', \r\n LOT_NO = 'L-99', \r\n"
                             " PASS_COM = 'P9', \r\n THIS_COUNT = 1620, \r\n INS_SCODE = 'E002' \r\n"
                             " WHERE ROLL_NUM = 'A01-26030201' AND JOB_DATE = '2026/03/02' AND MACH_CODE = 'M01'"
                             " AND DAY_GUBUN = 'D' AND ORD_SERL = '1'\r\n"));
    // Empty sample and body texts are matched through ISNULL(x, '') = '', so a NULL column and an
    // empty one both match.
    EXPECT_EQ(knit::runningOrderCorrectionStatement(c).sql(),
              QStringLiteral(" UPDATE MK_ROLL_ORDER SET \r\n IPT_CODE = '02', \r\n LOT_NO = 'L-99', \r\n"
                             " PASS_COM = 'P9', \r\n WORK_ID = 'E002' \r\n WHERE MACH_CODE = 'M01' \r\n"
                             " AND PO_NO = 'PO1' \r\n AND COM_CODE = '0001' \r\n AND WS_SERL = 1 \r\n"
                             " AND NAME_NO = 1 \r\n AND ISNULL(SMP_NO, '') = '' \r\n"
                             " AND ISNULL(BODY_GUBUN, '') = '' \r\n"));
    EXPECT_EQ(knit::rollDeleteStatement(RollA).sql(),
              QStringLiteral(" DELETE FROM MK_DAYMAKE \r\n WHERE ROLL_NUM = 'A01-26030201' AND JOB_DATE = '2026/03/02'"
                             " AND MACH_CODE = 'M01' AND DAY_GUBUN = 'D' AND ORD_SERL = 1 AND LOT_NO = 'L-11'\r\n"));

    // Typed or picked texts stay values; a count that is no number is never sent.
    RollCorrection quoted = c;
    quoted.lotNo = QStringLiteral("L'1");
    // The single quote in L'1 is doubled, so the lot stays a single text value.
    EXPECT_TRUE(knit::rollCorrectionStatement(RollA, quoted).sql().contains(QStringLiteral(" LOT_NO = 'L''1', ")));
    // An empty count, a decimal comma, or extra text all make the statement invalid instead of
    // producing SQL.
    for (const char* count : {"", "12,5", "1 OR 1=1"}) {
        RollCorrection bad = c;
        bad.revolutionCount = QString::fromLatin1(count);
        EXPECT_FALSE(knit::rollCorrectionStatement(RollA, bad).isValid()) << count;
    }
}

namespace {

// A store with two running orders on M01 and three rolls of the day shift.
class StoredRolls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("rolls.db"));
        // Both connections open the same file with one manual clock fixed at 2026-03-02 09:15. db
        // makes the changes and other reads them back.
        knit::db::createEmbeddedStore(path);
        auto clock = std::make_shared<knit::ManualClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 15)));
        db.SetConnection(knit::db::openEmbeddedStore(path, clock));
        other.SetConnection(knit::db::openEmbeddedStore(path, clock));
        // Order SERL 1 has NULL sample and body, while SERL 2 has S-7 / B. Rolls 01 and 02 belong
        // to order 1, lot L-11, with weights 20.5 and 21.0; roll 03 belongs to order 2.
        ASSERT_TRUE(db.Execute(QStringLiteral(R"SQL(
INSERT INTO MK_ROLL_ORDER (MACH_CODE, SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO, BODY_GUBUN, LOT_NO, PASS_COM,
                           IPT_CODE, WORK_ID, HIDE_YN) VALUES
  ('M01', 1, '0001', 'PO1', 1, 1, NULL, NULL, 'L-11', 'P1', '01', 'E001', 'N'),
  ('M01', 2, '0002', 'PO2', 1, 1, 'S-7', 'B', 'L-12', 'P1', '01', 'E001', 'N');
INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG,
                        IPT_CODE, MANAGER, PASS_COM, INS_DATE, INS_SCODE) VALUES
  ('A01-26030201', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 20.5, 20.6, '01', 'E001', 'P1', '2026-03-02 08:00:00', 'E001'),
  ('A01-26030202', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 21.0, 21.1, '01', 'E001', 'P1', '2026-03-02 08:30:00', 'E001'),
  ('A01-26030203', '2026/03/02', 'M01', 2, 'D', 'L-12', 26, 1400, 19.0, 19.0, '03', 'E001', 'P1', '2026-03-02 09:00:00', 'E001');
)SQL"))) << db.lastError().toStdString();
    }

    // The first row of sql (empty when there is none); a query that fails
    // fails the test, so that an empty answer always means no row.
    QStringList row(const QString& sql)
    {
        QStringList values;
        if (!other.OpenRecordset(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << other.lastError().toStdString();
        else if (!other.IsEof())
            for (int c = 0; c < other.columnCount(); ++c)
                values << other.FieldText(c);
        // The recordset is closed on every path, so the next query always starts fresh.
        other.CloseRecordset();
        return values;
    }
    QStringList roll(const QString& number)
    {
        return row(QStringLiteral("SELECT IPT_CODE, LOT_NO, PASS_COM, THIS_COUNT, INS_SCODE, RPM, WEIGHT "
                                  "FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'").arg(number));
    }
    QStringList runningOrder(int serl)
    {
        return row(QStringLiteral("SELECT IPT_CODE, LOT_NO, PASS_COM, WORK_ID FROM MK_ROLL_ORDER "
                                  "WHERE MACH_CODE = 'M01' AND SERL = %1").arg(serl));
    }
    QStringList lotSums(int orderSerial)
    {
        QStringList sums;
        // The fixture writes nothing to MK_DAYMAKE_MAIN, so these per-lot weights are kept by the
        // store from MK_DAYMAKE rows; order 1 starts as L-11=41.5 (20.5 + 21.0).
        if (!other.OpenRecordset(QStringLiteral("SELECT LOT_NO, WEIGHT FROM MK_DAYMAKE_MAIN WHERE MACH_CODE = 'M01' "
                                                "AND ORD_SERL = %1 ORDER BY LOT_NO").arg(orderSerial)))
            ADD_FAILURE() << other.lastError().toStdString();
        else
            for (; !other.IsEof(); other.MoveNext())
                sums << other.FieldText(0) + QLatin1Char('=') + other.FieldText(1);
        other.CloseRecordset();
        return sums;
    }

    QTemporaryDir dir;
    RecordAccess db;
    RecordAccess other; // sees only what was committed
};

} // namespace

TEST_F(StoredRolls, CorrectionWritesTheRollAndTheRunningOrder)
{
    // What the running order holds before the update, for the journal.
    knit::RunningOrderChange order = knit::readRunningOrderBefore(db, correctionOfA().runningOrder);
    // The values read before the update are passed in, so correctStoredRoll can set changed by
    // comparing them with the new ones.
    ASSERT_TRUE(knit::correctStoredRoll(db, RollA, correctionOfA(), &order)) << db.lastError().toStdString();
    EXPECT_TRUE(order.beforeKnown);
    ASSERT_TRUE(order.before.has_value());
    // These are the SERL 1 row's original IPT_CODE, LOT_NO, PASS_COM and WORK_ID.
    EXPECT_EQ(*order.before, (knit::RunningOrderValues{"01", "L-11", "P1", "E001"}));
    EXPECT_TRUE(order.changed);
    // Speed and weight are not written.
    EXPECT_EQ(roll(RollA.rollNumber), QStringList({"02", "L-99", "P9", "1620", "E002", "24", "20.5"}));
    // Roll 02 shares the order and shift but is untouched, because the key includes the roll
    // number.
    EXPECT_EQ(roll(QStringLiteral("A01-26030202")), QStringList({"01", "L-11", "P1", "1500", "E001", "24", "21"}));
    // The order without sample data is found by the empty texts the list shows.
    EXPECT_EQ(runningOrder(1), QStringList({"02", "L-99", "P9", "E002"}));
    EXPECT_EQ(runningOrder(2), QStringList({"01", "L-12", "P1", "E001"}));
    // The weights per lot follow the roll to its new lot.
    EXPECT_EQ(lotSums(1), QStringList({"L-11=21", "L-99=20.5"}));
}

TEST_F(StoredRolls, FailedCorrectionLeavesBothTablesAsTheyWere)
{
    struct Case {
        const char* what;
        std::function<void(RollCorrection&)> change;
        std::function<void(RecordAccess&, const QString& roll)> meanwhile;
    };
    const Case cases[] = {
        {"second statement rejected (no work-sheet serial)", [](RollCorrection& c) { c.runningOrder.wsSerial.clear(); },
         nullptr},
        {"first statement rejected (no count)", [](RollCorrection& c) { c.revolutionCount.clear(); }, nullptr},
        {"roll deleted by another terminal", nullptr,
         [](RecordAccess& o, const QString& roll) {
             ASSERT_TRUE(o.Execute(QStringLiteral("DELETE FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'").arg(roll)));
         }},
        {"roll moved to another shift by another terminal", nullptr,
         [](RecordAccess& o, const QString& roll) {
             ASSERT_TRUE(o.Execute(QStringLiteral("UPDATE MK_DAYMAKE SET DAY_GUBUN = 'N' WHERE ROLL_NUM = '%1'").arg(roll)));
         }},
    };
    // Roll numbers therefore start at A01-2603021x, which cannot collide with the fixture's rolls
    // 01 to 03.
    int n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a roll of its own, stored as the list shows it, so no
        // case meets a roll an earlier case changed.
        StoredRollKey key = RollA;
        key.rollNumber = QStringLiteral("A01-260302%1").arg(++n);
        // The roll is inserted through other, so it is committed before db touches it.
        ASSERT_TRUE(other.Execute(QStringLiteral(
            "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT, "
            "IPT_CODE, PASS_COM, INS_SCODE) VALUES ('%1', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 20, '01', 'P1', "
            "'E001')").arg(key.rollNumber)))
            << other.lastError().toStdString();
        RollCorrection correction = correctionOfA();
        if (c.change)
            c.change(correction);
        if (c.meanwhile)
            c.meanwhile(other, key.rollNumber);
        // The before state is read through other, which sees only committed data, so an
        // uncommitted first update would not be seen here.
        const QStringList rollBefore = roll(key.rollNumber);
        const QStringList orderBefore = runningOrder(1);

        // In the first case the roll update could succeed before the running-order update is
        // rejected, so the unchanged roll also shows that it was undone. In the last two cases the
        // update matches no row, which counts as failure.
        EXPECT_FALSE(knit::correctStoredRoll(db, key, correction));
        EXPECT_EQ(roll(key.rollNumber), rollBefore);
        EXPECT_EQ(runningOrder(1), orderBefore);
    }
}

TEST_F(StoredRolls, DeleteRemovesExactlyTheListedRoll)
{
    // The delete matches on the full key, lot included.
    ASSERT_TRUE(knit::deleteStoredRoll(db, RollA)) << db.lastError().toStdString();
    EXPECT_TRUE(roll(RollA.rollNumber).isEmpty());
    EXPECT_FALSE(roll(QStringLiteral("A01-26030202")).isEmpty());
    EXPECT_FALSE(roll(QStringLiteral("A01-26030203")).isEmpty());
    // Removing roll 01's 20.5 leaves L-11 with 21.
    EXPECT_EQ(lotSums(1), QStringList({"L-11=21"}));
    // The running order is not touched.
    EXPECT_EQ(runningOrder(1), QStringList({"01", "L-11", "P1", "E001"}));

    // Deleted once: a second delete of the same roll is no success.
    EXPECT_FALSE(knit::deleteStoredRoll(db, RollA));
}

TEST_F(StoredRolls, DeleteThatMatchesNoRollIsNoSuccess)
{
    struct Case {
        const char* what;
        StoredRollKey key;
    };
    StoredRollKey otherLot = RollA;
    otherLot.lotNo = QStringLiteral("L-12"); // a lot picked in the panel, not the roll's
    StoredRollKey otherSerial = RollA;
    otherSerial.orderSerial = QStringLiteral("2");
    StoredRollKey noSerial = RollA;
    noSerial.orderSerial.clear();
    // Each key differs from the stored roll in lot or serial, or lacks a serial, so the delete
    // matches nothing.
    const Case cases[] = {{"another lot", otherLot}, {"another order serial", otherSerial}, {"no serial", noSerial}};
    for (const Case& c : cases) {
        EXPECT_FALSE(knit::deleteStoredRoll(db, c.key)) << c.what;
        EXPECT_FALSE(roll(RollA.rollNumber).isEmpty()) << c.what;
    }
    // The per-lot sum is still the original 20.5 + 21.0, so no roll was removed by any case.
    EXPECT_EQ(lotSums(1), QStringList({"L-11=41.5"}));
}
