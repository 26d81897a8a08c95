/*
 * Checks the rules behind saving one roll as plain functions: a scale reading is parsed,
 * range-checked and raised to the stored weight; the next roll sequence is chosen and roll numbers
 * are ordered; the statements for the number's lock, maximum, taken check and insert are built as
 * exact SQL text; and an order's recent rolls give a usual weight that a new reading is measured
 * against. Most tests run a table of cases through the function under test, and every failure
 * names its input. One test opens two connections on one embedded fixture store to show that a
 * save's number stays locked until its commit.
 */
#include "production/OrderSelectionLogic.h"
#include "production/RollInsert.h"
#include "production/RollNumber.h"
#include "production/RollWeight.h"
#include "startup/RecordAccess.h"
#include "terminal/RollNumberOrder.h"
#include "support/FixtureStore.h"
#include "production/UsualWeight.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace knit;

namespace {

QString stored(const char* reading, const char* customer = "0001")
{
    // A reading that does not parse records a failure and yields an empty string, so that case
    // also fails its comparison instead of being skipped.
    const auto w = parseScaleReading(QString::fromUtf8(reading));
    EXPECT_TRUE(w.has_value()) << reading;
    return w ? sbCalcWeight(*w, QString::fromUtf8(customer)).text() : QString();
}

} // namespace

TEST(RollWeight, StoredWeightRaisesToTheNextTenthExactly)
{
    struct Case { const char* reading; const char* customer; const char* expected; };
    // Worked cases: "12.31" rises to 12.4 while "12.30" stays 12.3, and "1.0" prints as "1".
    // Digits past the hundredths are dropped before the raise, so "12.309" stores 12.3. For
    // "0002", 19.99 × 1.005 = 20.08995 rises to 20.1. "00002" gets no extra, so the customer code
    // is compared as text, not as a number.
    const Case cases[] = {
        {"12.31 kg", "0001", "12.4"}, {"12.30 kg", "0001", "12.3"}, {"1.0 kg", "0001", "1"},
        {"40.0 kg", "0001", "40"},    {"2.01 kg", "0001", "2.1"},   {"8.31 kg", "0001", "8.4"},
        {"16.21 kg", "0001", "16.3"}, {"20.21 kg", "0001", "20.3"}, {"33.01kg", "0001", "33.1"},
        {"12.3", "0001", "12.3"},     {"12.309 kg", "0001", "12.3"}, {"12.301", "0001", "12.3"},
        // Customer 0002 gets half a percent more before rounding.
        {"20.00 kg", "0002", "20.1"}, {"19.99 kg", "0002", "20.1"}, {"10.00 kg", "0002", "10.1"},
        {"20.00 kg", "00002", "20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stored(c.reading, c.customer), QString::fromUtf8(c.expected)) << c.reading << " " << c.customer;
}

TEST(RollWeight, ReadingsAreCheckedBeforeSaving)
{
    struct Case { const char* caption; bool number; bool savable; const char* measured; };
    // "savable" marks the range 1.0 to 40.0 kg, both ends included: 0.9 and 40.1 parse but are
    // refused. An empty caption parses as 0 and is refused by the range, not by the parser.
    const Case cases[] = {
        {"  12.31 kg", true, true, "12.31"}, {"1.0 kg", true, true, "1"},   {"40.0 kg", true, true, "40"},
        {"0.9 kg", true, false, "0.9"},      {"40.1 kg", true, false, "40.1"}, {"", true, false, "0"},
        {"0.0", true, false, "0"},           {"-5 kg", true, false, "-5"},
        {"12,5 kg", false, false, ""},       {"ST,GS kg", false, false, ""}, {"1e1 kg", false, false, ""},
        {"12.3.4", false, false, ""},
        // A sign with blanks before the digits, as industrial scales send it.
        {"+  12.34 kg", true, true, "12.34"}, {"- 5 kg", true, false, "-5"},
        // "number kg" and nothing else: no "kg" is removed from the middle.
        {"1kg2 kg", false, false, ""},       {"kg", false, false, ""},      {"12 kg kg", false, false, ""},
        {"12 kg x", false, false, ""},       {"2\nkg", false, false, ""},
    };
    for (const Case& c : cases) {
        const auto w = parseScaleReading(QString::fromUtf8(c.caption));
        // ASSERT stops the whole test at the first case whose parsing differs, because the checks
        // that follow would read a missing value.
        ASSERT_EQ(w.has_value(), c.number) << c.caption;
        if (!w)
            continue;
        EXPECT_EQ(weightInSavableRange(*w), c.savable) << c.caption;
        EXPECT_EQ(w->text(), QString::fromUtf8(c.measured)) << c.caption;
    }
}

TEST(RollNumber, SequenceContinuesPastNinetyNine)
{
    int listed = 0;
    // The lister counts its calls, which shows that a sequence below 99 is taken from the text
    // maximum alone and the rows are never listed.
    const auto none = [&] { ++listed; return QStringList{}; };
    EXPECT_EQ(nextRollSequence("", none), "01");
    EXPECT_EQ(nextRollSequence("K-01-26121307", none), "08");
    EXPECT_EQ(nextRollSequence("K-01-26121309", none), "10");
    EXPECT_EQ(nextRollSequence("K-01-26121398", none), "99");
    EXPECT_EQ(listed, 0) << "two-digit sequences come from the text maximum alone";

    // "...99" is the text maximum even when 100 and 101 exist.
    const QStringList rolls{"K-01-26121399", "K-01-261213100", "K-01-261213101", "K-01-26121305"};
    // Once the text maximum ends in 99, every roll is listed and their sequences are compared as
    // numbers: 101 is the largest here, so the next is 102, and the stray 05 changes nothing.
    EXPECT_EQ(nextRollSequence("K-01-26121399", [&] { return rolls; }), "102");
    EXPECT_EQ(nextRollSequence("K-01-26121399", [] { return QStringList{"K-01-26121399"}; }), "100");
    // At 990 the text maximum is "...990", whose last two digits say nothing.
    EXPECT_EQ(nextRollSequence("K-01-261213990", [] { return QStringList{"K-01-261213990", "K-01-26121399"}; }),
              "991");

    // A sequence that is not digits throws, so a save cannot continue from an unreadable maximum.
    EXPECT_THROW(nextRollSequence("K-01-261213AB", none), std::runtime_error);
}

// Text order puts "...100" between "...10" and "...11"; roll numbers are
// ordered as they were given, within a machine's day and across days.
TEST(RollNumber, NumbersPastNinetyNineAreOrderedAsNumbers)
{
    QStringList rolls{"K-01-261213100", "K-01-26121310", "K-01-26121399", "K-01-26121311", "K-01-26121401",
                      "K-01-261213101", "K-01-26121301", "no sequence"};
    // rollNumberBefore compares the day part first and then the sequence as a number, so "...100"
    // follows "...99". A number without a readable sequence sorts last.
    std::sort(rolls.begin(), rolls.end(), knit::rollNumberBefore);
    EXPECT_EQ(rolls, (QStringList{"K-01-26121301", "K-01-26121310", "K-01-26121311", "K-01-26121399",
                                  "K-01-261213100", "K-01-261213101", "K-01-26121401", "no sequence"}));
    EXPECT_EQ(knit::rollSequence("K-01-261213100"), 100);
    EXPECT_FALSE(knit::rollSequence("K-01-261213AB").has_value());
    // A number that ends right after its day part has no sequence at all.
    EXPECT_FALSE(knit::rollSequence("K-01-261213").has_value());
}

TEST(RollNumber, PrefixAndStatements)
{
    // The prefix is the machine code, a dash and the date as yymmdd: "2026/12/13" gives 261213.
    EXPECT_EQ(rollNumberPrefix("K-01", "2026/12/13"), "K-01-261213");
    EXPECT_EQ(maxRollNumberStatement("M'01", "2026/12/13").sql(),
              " SELECT MAX(ROLL_NUM) \r\n FROM MK_DAYMAKE \r\n WHERE MACH_CODE = 'M''01' \r\n"
              " AND JOB_DATE = '2026/12/13' \r\n");
    // The save's lock: one machine and job date, held by the transaction.
    EXPECT_EQ(rollNumberLockStatement("B02", "2026/12/13").sql(),
              "DECLARE @lock INT EXEC @lock = sp_getapplock @Resource = 'knitfloor roll B02 20261213', "
              "@LockMode = 'Exclusive', @LockOwner = 'Transaction', @LockTimeout = 5000 SELECT @lock AS LOCK_RESULT");
    // Quotes in the machine code are doubled both in the WHERE text and inside the lock's resource
    // name. The slashes are dropped from the date in that name.
    EXPECT_TRUE(rollNumberLockStatement("B'02", "2026/12/13").sql().contains("@Resource = 'knitfloor roll B''02 20261213'"));
    EXPECT_EQ(rollNumberTakenStatement("M01", "2026/12/13", "K-01-261213'01").sql(),
              " SELECT COUNT(*) \r\n FROM MK_DAYMAKE \r\n WHERE MACH_CODE = 'M01' \r\n"
              " AND JOB_DATE = '2026/12/13' \r\n AND ROLL_NUM = 'K-01-261213''01' \r\n");
}

TEST(RollNumber, LockAnswersBelowZeroAreFailedReads)
{
    struct Case { const char* answer; bool granted; bool deadlockVictim; const char* why; };
    // Only 0 and 1 count as granted. -1 is explained as the 5000 ms timeout and -3 as a deadlock
    // victim. Any other answer, an empty one included, is quoted back as it came.
    const Case cases[] = {
        {"0", true, false, ""},
        {"1", true, false, ""}, // granted after waiting
        {"-1", false, false, "another save held them for more than 5000 ms."},
        {"-2", false, false, "the server answered \"-2\"."},
        {"-3", false, true, "the server chose this save as a deadlock victim."},
        {"-999", false, false, "the server answered \"-999\"."},
        {"", false, false, "the server answered \"\"."}, // no row at all
    };
    for (const Case& c : cases) {
        try {
            // A granted answer returns normally, and any refusal throws RollNumberQueryFailed. Its
            // message names the machine and job date, and it says whether the save may be retried
            // as a deadlock victim.
            checkRollNumberLockAnswer(QString::fromUtf8(c.answer), "B02", "2026/12/13");
            EXPECT_TRUE(c.granted) << c.answer;
        } catch (const RollNumberQueryFailed& e) {
            EXPECT_FALSE(c.granted) << c.answer;
            EXPECT_EQ(e.deadlockVictim(), c.deadlockVictim) << c.answer;
            EXPECT_EQ(QString::fromStdString(e.what()),
                      "The roll numbers of machine B02 on 2026/12/13 could not be locked: " + QString::fromUtf8(c.why));
        }
    }
}

// Two terminals on one embedded store: the lock of a save is the store's
// write lock, held from the number's settling to the commit; the other
// terminal's save gets no number meanwhile, and the next free one after it.
TEST(RollNumber, SaveHoldsTheEmbeddedStoreUntilItsCommit)
{
    storetest::FixtureStore store;
    QString error;
    ASSERT_TRUE(store.build({}, &error)) << error.toStdString();
    knit::db::EmbeddedOptions shortWait;
    // With a 50 ms busy timeout, the blocked second connection fails quickly instead of waiting
    // out the first one's transaction.
    shortWait.busyTimeoutMs = 50;
    RecordAccess first;
    first.SetConnection(knit::db::openEmbeddedStore(store.path, store.clock, shortWait));
    RecordAccess second;
    second.SetConnection(knit::db::openEmbeddedStore(store.path, store.clock, shortWait));
    const QString prefix = rollNumberPrefix("K-01", "2026/03/02");

    first.BeginTrans();
    RollRow roll{"2026/03/02", "M01", "1", "D", "", "L1", "24.5", "120", "12.4", "12.31", 1, "E01", "PC"};
    // The number is settled inside first's open transaction. From here until the commit below, the
    // store's write lock stays with first.
    roll.rollNumber = settleRollNumber(first, "M01", "2026/03/02", prefix, prefix + "01");
    EXPECT_EQ(roll.rollNumber, prefix + "01");

    second.BeginTrans();
    // While first holds the lock, second cannot settle any number, even the same proposed one, and
    // the driver's error mentions the lock.
    EXPECT_THROW(settleRollNumber(second, "M01", "2026/03/02", prefix, prefix + "01"), RollNumberQueryFailed);
    EXPECT_TRUE(second.lastError().contains("locked")) << second.lastError().toStdString();
    second.RollbackTrans();

    ASSERT_TRUE(first.Execute(rollInsertStatement(roll))) << first.lastError().toStdString();
    first.CommitTrans();

    second.BeginTrans();
    // After first commits its insert of "...01", second reads that stored roll and moves on to
    // "...02" instead of reusing the proposed "...01".
    EXPECT_EQ(settleRollNumber(second, "M01", "2026/03/02", prefix, prefix + "01"), prefix + "02");
    second.RollbackTrans();
}

TEST(RollInsert, RollDayOfAnOrderWithoutDayOrderIsTheScreens)
{
    struct Case { const char* jobDate; const char* shift; const char* label; const char* date; const char* code; };
    // A day order's own date and shift win over the screen. A blank or whitespace job date falls
    // back to the screen's date, and the shift is then taken from the label: Night gives N,
    // Evening gives V and Day gives D.
    const Case cases[] = {
        {"2026/03/01", "V", "(Day)", "2026/03/01", "V"}, // the day order's, whatever the screen shows
        {"", "", "(Night)", "2026/03/02", "N"},
        {"  ", "", "(Evening)", "2026/03/02", "V"},
        {"", "", "(Day)", "2026/03/02", "D"},
    };
    for (const Case& c : cases) {
        const RollDay d = rollDayOf(c.jobDate, c.shift, "2026/03/02", c.label);
        EXPECT_EQ(d.jobDate, QString::fromUtf8(c.date)) << c.label;
        EXPECT_EQ(d.shiftCode, QString::fromUtf8(c.code)) << c.label;
    }
}

TEST(RollInsert, StatementTextAndRefusedNumbers)
{
    RollRow r{"2026/12/13", "M01", "3", "D", "K-01-26121301", "L'7", "24.5", "120", "12.4", "12.31", 2, "E01", "PC"};
    const Statement s = rollInsertStatement(r);
    ASSERT_TRUE(s.isValid());
    // The integer 2 is written as '02' for IPT_CODE, the quote in the lot is doubled, and the
    // numeric fields go in unquoted. GETDATE() stamps the row on the server.
    EXPECT_EQ(s.sql(),
              "INSERT INTO MK_DAYMAKE  (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, THIS_COUNT, "
              "WEIGHT, REAL_KG, IPT_CODE,  MANAGER, PASS_COM, INS_DATE, INS_SCODE) \r\n VALUES ( '2026/12/13', 'M01', "
              "3, 'D', 'K-01-26121301', 'L''7', 24.5, 120, 12.4, 12.31,  '02', 'E01', 'PC', GETDATE(), 'E01')");

    // The rpm, count and order serial are written unquoted, so each one must be a plain number. A
    // pointer to member runs every bad text through each field: empty, a letter O, a decimal comma
    // or injected SQL all make the statement invalid.
    for (QString RollRow::*field : {&RollRow::rpm, &RollRow::revolutionCount, &RollRow::orderSerial}) {
        for (const char* bad : {"", "12O", "1,5", "0); DELETE FROM MK_DAYMAKE; --"}) {
            RollRow b = r;
            b.*field = QString::fromUtf8(bad);
            EXPECT_FALSE(rollInsertStatement(b).isValid()) << bad;
        }
    }
}

TEST(OrderSelection, InspectionRoomFromAddress)
{
    struct Case { const char* ip; int room; };
    // Only the last part of the address is used: 161–162 give room 1, 163–164 room 2, 165–166 room
    // 3, and anything else gives 4. That includes 261, 16 and an empty address.
    const Case cases[] = {
        {"10.1.1.161", 1}, {"10.1.1.162", 1}, {"10.1.1.163", 2}, {"10.1.1.164", 2}, {"10.1.1.165", 3},
        {"10.1.1.166", 3}, {"10.1.1.167", 4}, {"10.1.1.261", 4}, {"10.1.1.16", 4},  {"", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inspectionRoomForAddress(QString::fromUtf8(c.ip)), c.room) << c.ip;
}

TEST(OrderSelection, FabricCaptionAndConfirmation)
{
    const QString note = QStringLiteral(" [생산잔량 : 120 KG]");
    const QString fifty(50, QLatin1Char('x'));
    // A fabric name of exactly 50 characters gets a line break before the note, and 51 characters
    // get none.
    EXPECT_EQ(fabricCaption(fifty, note), fifty + "\r\n" + note);
    EXPECT_EQ(fabricCaption(fifty + "y", note), fifty + "y" + note);
    // Only these lengths are checked: 96 gives size 8, 95 gives 9, 73 gives 10, 59 gives 11 and 58
    // gives 12.
    EXPECT_EQ(fabricCaptionFontSize(QString(96, 'a')), 8);
    EXPECT_EQ(fabricCaptionFontSize(QString(95, 'a')), 9);
    EXPECT_EQ(fabricCaptionFontSize(QString(73, 'a')), 10);
    EXPECT_EQ(fabricCaptionFontSize(QString(59, 'a')), 11);
    EXPECT_EQ(fabricCaptionFontSize(QString(58, 'a')), 12);

    EXPECT_EQ(orderConfirmationText("2026/12/13 ", "(Day)", "[ST1] WS - C", "홍길동", -2.5),
              QStringLiteral("선택하신 작지정보는 \r\n작지정보 : 2026/12/13 (Day)\r\n원단명 : [ST1] WS - C\r\n"
                             "작업자 : 홍길동 입니다. \r\n미달량 : -2.5\r\n이작지정보로 작업하시겠습니까?"));
    // A whole result prints without a decimal point: 120 − 35.5 prints as 84.5, and zero prints as
    // "0".
    EXPECT_EQ(generalNumber(120 - 35.5), "84.5");
    EXPECT_EQ(generalNumber(0.0), "0");
}

namespace {

std::vector<DecimalWeight> weights(const QStringList& texts)
{
    std::vector<DecimalWeight> out;
    for (const QString& t : texts) {
        // Texts that are no weight are reported and dropped, so a case with an unreadable roll
        // still runs on the rest.
        const auto w = storedWeightFromText(t);
        EXPECT_TRUE(w.has_value()) << t.toStdString();
        if (w)
            out.push_back(*w);
    }
    return out;
}

} // namespace

// The order's recent rolls (newest first) give its usual weight; a reading is
// then inside or outside the tolerance, exactly in decimal.
TEST(UsualWeight, ReadingsAgainstTheOrdersUsualWeight)
{
    struct Case {
        const char* name;
        QStringList rolls; // REAL_KG as read, newest first
        int toleranceHundredths;
        const char* reading;
        const char* usual; // "" = none
        bool far;
    };
    const QStringList ten = {"10", "10.1", "9.9", "10", "10", "10", "10", "10", "10", "10"};
    // Tolerances are in hundredths of a percent, so 2000 is 20%: around a usual 10.0 the band is
    // 8.0 to 12.0, both ends inside. 1250 around 16.0 is ±2.0, which puts 14.0 on the edge. A
    // tolerance of 0 turns the check off.
    const Case cases[] = {
        {"inside", ten, 2000, "10.5", "10.0", false},
        {"at the lower edge", ten, 2000, "8.0", "10.0", false},
        {"at the upper edge", ten, 2000, "12.0", "10.0", false},
        {"just below", ten, 2000, "7.99", "10.0", true},
        {"just above", ten, 2000, "12.01", "10.0", true},
        {"far below: a half roll", ten, 2000, "4.6", "10.0", true},
        {"far above: another fabric", ten, 2000, "19.2", "10.0", true},
        {"tolerance with decimals, edge", {"16", "16", "16"}, 1250, "14.0", "16.0", false},
        {"tolerance with decimals, past it", {"16", "16", "16"}, 1250, "13.99", "16.0", true},
        {"tolerance 0: no check", ten, 0, "1.0", "10.0", false},
        {"two rolls: no usual weight", {"18.4", "18.5"}, 2000, "40.0", "", false},
        {"three rolls: the median", {"18.4", "5.1", "18.6"}, 2000, "18.0", "18.4", false},
        {"the median ignores a mistaken roll", {"18.4", "36.8", "18.2", "18.6"}, 2000, "22.0", "18.5", false},
        {"even count: the middle two, rounded", {"18.31", "18.44", "18.2", "18.6"}, 2000, "18.0", "18.4", false},
        {"only the ten newest count", QStringList(ten) + QStringList(11, QStringLiteral("30")),
         2000, "10.0", "10.0", false},
        {"a real column's digits", {"18.4300003", "18.4300003", "18.4300003"}, 2000, "18.43", "18.4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DecimalWeight> usual = usualWeightOf(weights(c.rolls));
        // An empty expected text means no usual weight; its first character being the terminator
        // is what tells the two cases apart.
        ASSERT_EQ(usual.has_value(), *c.usual != 0);
        const auto reading = parseScaleReading(QString::fromUtf8(c.reading));
        ASSERT_TRUE(reading.has_value());
        if (usual) {
            EXPECT_EQ(weightKgText(*usual), QString::fromUtf8(c.usual));
            EXPECT_EQ(farFromUsual(*reading, *usual, WeightTolerance::fromHundredths(c.toleranceHundredths)), c.far);
        }
    }
}

TEST(UsualWeight, StoredWeightsThatAreNoWeightDoNotCount)
{
    // Empty text, letters, a comma, an exponent and 12345.6 are all read as no weight.
    for (const char* text : {"", "abc", "12,5", "1e3", "12345.6"})
        EXPECT_FALSE(storedWeightFromText(QString::fromUtf8(text)).has_value()) << text;
    // A stored weight keeps three decimals, and the half rounds up: 18.4305 becomes 18.431.
    EXPECT_EQ(storedWeightFromText(QStringLiteral("18.4305"))->text(), QStringLiteral("18.431"));
}

TEST(UsualWeight, StatementIsPlainSqlOverTheWindow)
{
    const auto s = usualWeightStatement(QStringLiteral("M01 "), QStringLiteral("12"), QStringLiteral("2026/03/02"));
    ASSERT_TRUE(s.has_value());
    // The machine code is trimmed, and the window runs from six days before the job date to the
    // job date itself. Rows come newest first by date and shift, then by the length and text of
    // the roll number, so "...100" comes before "...99".
    EXPECT_EQ(s->sql(), QStringLiteral(" SELECT REAL_KG \r\n   FROM MK_DAYMAKE \r\n  WHERE MACH_CODE = 'M01' \r\n"
                                       "    AND JOB_DATE >= '2026/02/24' AND JOB_DATE <= '2026/03/02' \r\n"
                                       "    AND ORD_SERL = 12 \r\n    AND REAL_KG IS NOT NULL \r\n"
                                       "  ORDER BY JOB_DATE DESC, DAY_GUBUN DESC, LEN(ROLL_NUM) DESC, ROLL_NUM DESC \r\n"));
    // A serial that is no number, or no job date: no statement, no check.
    EXPECT_FALSE(usualWeightStatement(QStringLiteral("M01"), QStringLiteral("1 OR 1=1"), QStringLiteral("2026/03/02")));
    // A serial that is not a number, or an empty job date, yields no statement at all, and the
    // check is then skipped.
    EXPECT_FALSE(usualWeightStatement(QStringLiteral("M01"), QStringLiteral("1"), QString()));
}
