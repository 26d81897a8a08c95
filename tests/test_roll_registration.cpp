// Registering a roll from the entry panel: the lot and weight checks and
// their order, the stored row column by column with its trigger-kept sums,
// the label printed after the commit, the rolled-back failures, typed quotes,
// and cancelling.
#include "support/EntryTerminal.h"

#include "journal/FileJournal.h"
#include "platform/DeviceSettings.h"
#include "platform/VbColor.h"
#include "platform/widgets/TouchLabel.h"
#include "production/ChangeSettlement.h"
#include "production/RollRegistration.h"
#include "production/WeightCheck.h"
#include "records/LabelRecord.h"
#include "support/JournalLines.h"

#include <algorithm>
#include <utility>

using entrytest::EntryTerminal;
using entrytest::touch;
using entrytest::vb;
using knit::LabelLine;
using knit::Message;
using knit::MsgButtons;
using knit::MsgIcon;

namespace {

const Message LotMessage{QStringLiteral("Save"),
                         QStringLiteral("LOT NO를 입력하여 주십시오.     \r\n\r\nEnter the LOT NO.     "),
                         MsgIcon::Exclamation, MsgButtons::Ok};
const Message WeightMessage{QStringLiteral("Save"),
                            QStringLiteral("중량을 입력하여 주십시오.     \r\n\r\nEnter the weight.     "),
                            MsgIcon::Exclamation, MsgButtons::Ok};
const Message NotSavedMessage{
    QStringLiteral("Save"),
    QStringLiteral("자료가 저장되지 않았습니다. 다시시도하여주십시오.     \r\n\r\nCould not be saved. Please try again.     "),
    MsgIcon::Exclamation, MsgButtons::Ok};

const QString RollColumns = QStringLiteral(
    "SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG, IPT_CODE, "
    "MANAGER, PASS_COM, INS_DATE, INS_SCODE FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'");

class RollRegistrationTest : public EntryTerminal {
protected:
    // Order k of M01 chosen, the count typed and the scale's reading shown.
    void readyToSave(int k = 1, const QString& weight = QStringLiteral("12.31 kg"),
                     const QString& count = QStringLiteral("1480"))
    {
        chooseOrder(k);
        ASSERT_TRUE(messages.shown().empty());
        entry().LBLROLL_COUNT->setCaption(count);
        entry().LBLWEIGHT->setCaption(weight);
    }

    void save() { touch(frm->findChild<QWidget*>(QStringLiteral("BTNSAVE"))); }

    QStringList storedRoll(const QString& rollNumber) { return committedRow(RollColumns.arg(rollNumber)); }
    QString producedWeight(const QString& lot)
    {
        return committedRow(QStringLiteral("SELECT WEIGHT FROM MK_DAYMAKE_MAIN WHERE JOB_DATE = '2026/03/02' AND "
                                           "MACH_CODE = 'M01' AND ORD_SERL = 1 AND DAY_GUBUN = 'D' AND LOT_NO = '%1'")
                                .arg(lot))
            .value(0);
    }

    bool entryStillOpen() { return !shell().SP4->isHidden() && state().EntryBusy == 1; }
    bool home()
    {
        if (shell().SP1->isHidden())
            return false;
        for (QWidget* w : {shell().SP2, shell().SP3, shell().SP4, shell().SP5, shell().SP6, shell().sspLot})
            if (!w->isHidden())
                return false;
        return state().EntryBusy == 0;
    }
    bool machinesUnselected()
    {
        for (int j = 1; j <= 70; ++j)
            if (frm->machines().machineButton(j)->backColor() != vb(0xD2EBEC))
                return false;
        return true;
    }
    bool insertSent() const
    {
        for (const QString& sql : connection->executed)
            if (sql.startsWith(QStringLiteral("INSERT INTO MK_DAYMAKE")))
                return true;
        return false;
    }
};

} // namespace

TEST_F(RollRegistrationTest, LotIsCheckedBeforeWeightAndRefusalsLeaveTheEntryOpen)
{
    struct Case {
        QString lot, weight;
        Message box;
    };
    const Case cases[] = {
        {"", "", LotMessage}, // the lot first, even with the weight missing too
        {"   ", "12.3 kg", LotMessage},
        {"L-11", "", WeightMessage},
        {"L-11", "0.0", WeightMessage},
        {"L-11", "0.9 kg", WeightMessage},
        {"L-11", "40.1 kg", WeightMessage},
        {"L-11", "-12.3 kg", WeightMessage},
        {"L-11", "12,3 kg", WeightMessage},
        {"L-11", "ERR kg", WeightMessage},
        {"L-11", "12.3 lb", WeightMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(("lot \"" + c.lot + "\", weight \"" + c.weight + "\"").toStdString());
        readyToSave();
        entry().LBLLOT_NO->setCaption(c.lot);
        entry().LBLWEIGHT->setCaption(c.weight);
        state().IdleMillis = 1234;

        save();

        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0], c.box);
        EXPECT_TRUE(entryStillOpen());
        EXPECT_EQ(state().IdleMillis, 1234);
        EXPECT_EQ(entry().LBLWEIGHT->caption(), c.weight);
        EXPECT_FALSE(insertSent());
        EXPECT_TRUE(printer->printed().empty());
        messages.clear();
    }
    EXPECT_EQ(rollCount(), 0);
}

TEST_F(RollRegistrationTest, StoredWeightFromTheReading)
{
    struct Case {
        int order; // 2 is customer "0002"
        QString reading, stored, measured;
    };
    const Case cases[] = {
        {1, "1.0 kg", "1", "1"},         {1, "40.0 kg", "40", "40"},     {1, "12.31 kg", "12.4", "12.31"},
        {1, "12.30 kg", "12.3", "12.3"}, {1, "16.21 kg", "16.3", "16.21"}, {1, "8.31 kg", "8.4", "8.31"},
        {1, "2.01kg", "2.1", "2.01"},    {2, "20.00 kg", "20.1", "20"},  {2, "19.99 kg", "20.1", "19.99"},
        {2, "12.30 kg", "12.4", "12.3"},
    };
    // Readings far apart on one order on purpose: no question in between.
    frm->weightCheck().setTolerance(knit::WeightTolerance::fromHundredths(0));
    int roll = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading.toStdString());
        readyToSave(c.order, c.reading);
        save();
        ASSERT_TRUE(messages.shown().empty()) << messages.shown()[0].text.toStdString();
        const QString number = QStringLiteral("A01-260302%1").arg(++roll, 2, 10, QLatin1Char('0'));
        const QStringList row = storedRoll(number);
        ASSERT_EQ(row.size(), 15);
        EXPECT_EQ(row[8], c.stored);   // WEIGHT
        EXPECT_EQ(row[9], c.measured); // REAL_KG
        EXPECT_EQ(frm->labelRecord().WEIGHT, c.stored);
        EXPECT_EQ(printer->printed().back()[size_t(LabelLine::Weight)], c.stored);
    }
}

TEST_F(RollRegistrationTest, RollIsStoredCommittedThenLabelledAndTheScreenGoesHome)
{
    readyToSave(1, QStringLiteral("12.31 kg"));
    touch(entry().optipt(2));
    state().IdleMillis = 5000;

    // While the label shows: SP5 is the only central panel and the roll is
    // already committed (a second connection sees it).
    QStringList committedDuringLabel;
    bool onlySp5 = false;
    wait->setDuringWait([&] {
        committedDuringLabel = storedRoll(QStringLiteral("A01-26030201"));
        onlySp5 = !shell().SP5->isHidden();
        for (QWidget* w : {shell().SP1, shell().SP2, shell().SP3, shell().SP4, shell().SP6, shell().sspLot})
            onlySp5 = onlySp5 && w->isHidden();
    });

    save();

    ASSERT_TRUE(messages.shown().empty()) << messages.shown()[0].text.toStdString();
    const QStringList expected = {"2026/03/02", "M01",   "1",    "D",  "A01-26030201",        "L-11", "24",  "1480",
                                  "12.4",       "12.31", "02",   "E001", "P1", "2026-03-02 09:15:30", "E001"};
    EXPECT_EQ(storedRoll(QStringLiteral("A01-26030201")), expected);
    EXPECT_EQ(committedDuringLabel, expected);
    EXPECT_TRUE(onlySp5);
    EXPECT_EQ(producedWeight(QStringLiteral("L-11")), QStringLiteral("12.4"));

    // The label: every field of the record, CHIM_SU from the order selection.
    const knit::LabelRecord label{"2026/03/02", "A01-26030201",  "ST-100", "한빛니트", "L-11",
                                  "P1",         "30/1 싱글저지", "BLACK",  "12.4",     "2400"};
    EXPECT_EQ(frm->labelRecord(), label);
    ASSERT_EQ(printer->printed().size(), 1u);
    EXPECT_EQ(printer->printed()[0], knit::labelTexts(label));
    EXPECT_EQ(wait->waits(), std::vector<float>{3.0f});

    EXPECT_TRUE(home());
    EXPECT_TRUE(machinesUnselected());
    EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("0.0"));
    EXPECT_EQ(state().IdleMillis, 0);

    // The next roll of the order takes the next number, and the shift's sum follows.
    readyToSave(1, QStringLiteral("20.00 kg"));
    EXPECT_EQ(entry().LBLROLL_NO->caption(), QStringLiteral("A01-26030202"));
    save();
    EXPECT_EQ(producedWeight(QStringLiteral("L-11")), QStringLiteral("32.4"));
    EXPECT_EQ(printer->printed().size(), 2u);
}

// The save holds the window's thread until the server answers: from the touch
// until that answer the screen says that the roll is being saved, and no
// outcome leaves the notice behind.
TEST_F(RollRegistrationTest, SavingIsShownFromTheTouchUntilTheAnswer)
{
    using Lost = storetest::FailingConnection::LostCommit;
    struct Case {
        const char* name;
        bool refused;
        Lost lost;
    };
    const Case cases[] = {
        {"stored", false, Lost::None},
        {"refused", true, Lost::None},
        {"answer lost", false, Lost::AfterIt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        knit::ui::TouchLabel* saving = nullptr;
        for (knit::ui::TouchLabel* label : frm->findChildren<knit::ui::TouchLabel*>())
            if (label->caption() == knit::RollRegistration::savingCaption())
                saving = label;
        ASSERT_NE(saving, nullptr);
        readyToSave();
        connection->failCommits(c.refused);
        connection->loseCommitAnswers(c.lost);
        bool shownWhileCommitting = false;
        connection->duringCommit = [&] { shownWhileCommitting = !saving->isHidden(); };

        save();

        EXPECT_TRUE(shownWhileCommitting);
        EXPECT_TRUE(saving->isHidden());
        connection->duringCommit = nullptr;
        connection->failCommits(false);
        connection->loseCommitAnswers(Lost::None);
        messages.clear();
    }
}

TEST_F(RollRegistrationTest, LabelThatDoesNotComeOutIsShownWithTheRollNumber)
{
    for (const auto fail : {knit::RecordingLabelPrinter::Fail::Other, knit::RecordingLabelPrinter::Fail::Unavailable}) {
        printer->setFail(fail);
        messages.clear();
        readyToSave(1, QStringLiteral("12.31 kg"));
        const QString roll = entry().LBLROLL_NO->caption();
        save();
        // The roll is stored; the operator learns which roll has no label.
        EXPECT_FALSE(storedRoll(roll).isEmpty());
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("단번: ") + roll))
            << messages.shown()[0].text.toStdString();
        EXPECT_TRUE(home());
    }
}

TEST_F(RollRegistrationTest, RejectedRollIsRolledBackWithNothingStored)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool statementSent;
    };
    const Case cases[] = {
        {"empty count", [&] { entry().LBLROLL_COUNT->setCaption(QString()); }, false},
        {"count that is no number", [&] { entry().LBLROLL_COUNT->setCaption(QStringLiteral("12-0")); }, false},
        {"empty speed", [&] { entry().LBLRPM->setCaption(QString()); }, false},
        {"no roll number", [&] { entry().LBLROLL_NO->setCaption(QString()); }, false},
        {"commit fails", [&] { connection->failCommits(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        ASSERT_TRUE(connection->execute(QStringLiteral("DELETE FROM MK_DAYMAKE"), &error));
        readyToSave(1, QStringLiteral("12.31 kg"));
        c.arrange();
        const int rollsBefore = rollCount();
        connection->executed.clear();

        save();

        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0], NotSavedMessage);
        EXPECT_EQ(insertSent(), c.statementSent);
        EXPECT_EQ(rollCount(), rollsBefore);
        EXPECT_EQ(producedWeight(QStringLiteral("L-11")), QString());
        EXPECT_TRUE(printer->printed().empty());
        EXPECT_TRUE(home());
        EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("12.31 kg")); // keeps its reading
        messages.clear();
        connection->failCommits(false);
    }

    // Nothing was left open: the next roll is stored.
    QString error;
    ASSERT_TRUE(connection->execute(QStringLiteral("DELETE FROM MK_DAYMAKE"), &error));
    readyToSave(1, QStringLiteral("12.31 kg"));
    save();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(storedRoll(QStringLiteral("A01-26030201")).value(9), QStringLiteral("12.31"));
}

// A refusal that a new try would only meet again (a trigger's rule, a
// commit the store refuses) reaches the store once: the save is not tried
// again, and nothing is stored.
TEST_F(RollRegistrationTest, RefusalThatWouldRecurIsSentOnce)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a trigger's refusal",
         [&] {
             QString error;
             ASSERT_TRUE(connection->execute(
                 QStringLiteral("CREATE TRIGGER TR_TEST_REFUSES BEFORE INSERT ON MK_DAYMAKE "
                                "BEGIN SELECT RAISE(ABORT, 'The mill refuses this roll.'); END"),
                 &error))
                 << error.toStdString();
         }},
        {"a refused commit", [&] { connection->failCommits(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readyToSave(1);
        c.arrange();
        connection->executed.clear();

        save();

        EXPECT_EQ(messages.shown(), std::vector<Message>{NotSavedMessage});
        EXPECT_EQ(std::count_if(connection->executed.begin(), connection->executed.end(),
                                [](const QString& sql) { return sql.startsWith(QStringLiteral("INSERT INTO MK_DAYMAKE")); }),
                  1);
        EXPECT_EQ(rollCount(), 0);
        messages.clear();
        connection->failCommits(false);
        QString error;
        connection->execute(QStringLiteral("DROP TRIGGER IF EXISTS TR_TEST_REFUSES"), &error);
    }
}

// Another terminal stored the number this one shows after the order was
// chosen: the roll goes to the next free number of the machine and day,
// settled inside the save, shown on the screen and printed on the label;
// nothing is refused and no number is stored twice.
TEST_F(RollRegistrationTest, NumberTakenMeanwhileGoesToTheNextFreeNumber)
{
    readyToSave(1);
    ASSERT_EQ(entry().LBLROLL_NO->caption(), QStringLiteral("A01-26030201"));
    ASSERT_TRUE(other.Execute(QStringLiteral(
        "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
        "VALUES ('A01-26030201', '2026/03/02', 'M01', 2, 'D', 'L-12', 20)")));

    save();

    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(storedRoll(QStringLiteral("A01-26030202")).value(9), QStringLiteral("12.31"));
    EXPECT_EQ(storedRoll(QStringLiteral("A01-26030201")).value(2), QStringLiteral("2")); // the other's, untouched
    ASSERT_EQ(printer->printed().size(), 1u);
    EXPECT_EQ(printer->printed()[0][static_cast<int>(LabelLine::RollNumber)], QStringLiteral("A01-26030202"));
    EXPECT_EQ(entry().LBLROLL_NO->caption(), QStringLiteral("A01-26030202"));
    EXPECT_EQ(frm->labelRecord().ROLL_NUM, QStringLiteral("A01-26030202"));
}

// A failed commit's reason stays as Db's last error and goes to standard
// error with the roll number, for the mill's IT staff; the operator sees the
// not-saved box.
TEST_F(RollRegistrationTest, FailedCommitKeepsItsReason)
{
    readyToSave(1);
    connection->failCommits(true);
    testing::internal::CaptureStderr();
    save();
    const std::string err = testing::internal::GetCapturedStderr();
    connection->failCommits(false);

    EXPECT_EQ(messages.shown(), std::vector<Message>{NotSavedMessage});
    EXPECT_EQ(frm->Db().lastError(), QStringLiteral("connection lost during commit"));
    EXPECT_NE(err.find("A01-26030201"), std::string::npos) << err;
    EXPECT_NE(err.find("connection lost during commit"), std::string::npos) << err;
    EXPECT_EQ(rollCount(), 0);
}

TEST_F(RollRegistrationTest, TypedQuotesAreStoredAsTypedAndNeverRun)
{
    const QString lot = QStringLiteral("L'11'); DELETE FROM MK_DAYMAKE; --");
    const QString passCompany = QStringLiteral("O'Neil 염색");
    ASSERT_TRUE(other.Execute(QStringLiteral(
        "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
        "VALUES ('A02-26030201', '2026/03/02', 'M02', 1, 'D', 'L-21', 20)")));
    readyToSave();
    entry().LBLLOT_NO->setCaption(lot);
    entry().LBLPASS_COM->setCaption(passCompany);

    save();

    ASSERT_TRUE(messages.shown().empty()) << messages.shown()[0].text.toStdString();
    const QStringList row = storedRoll(QStringLiteral("A01-26030201"));
    ASSERT_EQ(row.size(), 15);
    EXPECT_EQ(row[5], lot);
    EXPECT_EQ(row[12], passCompany);
    EXPECT_EQ(rollCount(), 2);
    EXPECT_EQ(printer->printed().back()[size_t(LabelLine::PassLot)],
              QStringLiteral("(") + passCompany + QStringLiteral(") ") + lot);
}

TEST_F(RollRegistrationTest, CancelEndsTheEntryWithNothingStored)
{
    readyToSave();
    state().IdleMillis = 700;
    touch(frm->findChild<QWidget*>(QStringLiteral("BTNCANCEL")));

    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(home());
    EXPECT_TRUE(machinesUnselected());
    EXPECT_EQ(state().IdleMillis, 0);
    EXPECT_FALSE(insertSent());
    EXPECT_TRUE(printer->printed().empty());
    // The panel keeps its values until the next order overwrites them.
    EXPECT_EQ(entry().LBLROLL_NO->caption(), QStringLiteral("A01-26030201"));
    EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("12.31 kg"));
}

namespace {

// Machine M02 also runs an order that has no day order for the date and
// shift shown: the board lists it (outer join) with an empty job date and
// shift.
class OrderWithoutDayOrder : public RollRegistrationTest {
protected:
    QString extraSeed() const override
    {
        return QStringLiteral(
            "INSERT INTO MK_ROLL_ORDER (MACH_CODE, SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, LOT_NO, PASS_COM, CHIM_SU, "
            "UNITCOUNT, HIDE_YN, INS_DATE) VALUES "
            "('M02', 2, '0002', 'PO2', 1, 1, 'L-22', 'P2', 2600, 1400, 'N', '2026-03-01 08:05:00');"
            // A roll of another date stored with an empty job date, as before.
            "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
            "VALUES ('A02-26022807', '', 'M02', 2, '', 'L-22', 20);");
    }
};

} // namespace

// A roll on such an order is stored with the working date and shift shown
// on the screen, numbered among that date's rolls, so the shift list shows it.
TEST_F(OrderWithoutDayOrder, RollIsStoredWithTheWorkingDateAndShift)
{
    chooseOrder(2, QStringLiteral("M02"));
    ASSERT_FALSE(shell().SP4->isHidden()) << "the order was not opened";
    EXPECT_EQ(entry().LBLROLL_NO->caption(), QStringLiteral("A02-26030201"));
    messages.clear();
    entry().LBLROLL_COUNT->setCaption(QStringLiteral("1400"));
    // The board gives no speed without a day order; one stands in for it here.
    entry().LBLRPM->setCaption(QStringLiteral("25"));
    entry().LBLWEIGHT->setCaption(QStringLiteral("12.31 kg"));

    save();

    EXPECT_TRUE(messages.shown().empty());
    const QStringList row = storedRoll(QStringLiteral("A02-26030201"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.value(0), QStringLiteral("2026/03/02"));
    EXPECT_EQ(row.value(3), QStringLiteral("D"));
    EXPECT_EQ(frm->labelRecord().JOB_DATE, QStringLiteral("2026/03/02"));
}

namespace {

// Order 1 of M01 has three rolls of yesterday around 18.4 kg; the journal is
// written to a temporary folder.
class FarWeightTest : public RollRegistrationTest {
protected:
    QString extraSeed() const override
    {
        QString sql;
        for (const auto& [roll, kg] : {std::pair{"A01-26030101", "18.4"}, {"A01-26030102", "18.2"}, {"A01-26030103", "18.6"}})
            sql += QStringLiteral("INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, "
                                  "WEIGHT, REAL_KG) VALUES ('%1', '2026/03/01', 'M01', 1, 'D', 'L-11', %2, %2);")
                       .arg(QString::fromLatin1(roll), QString::fromLatin1(kg));
        return sql;
    }

    void SetUp() override
    {
        RollRegistrationTest::SetUp();
        frm->weightCheck().setTolerance(knit::WeightTolerance::suggested());
        journalFolder = dir.filePath(QStringLiteral("journal"));
        frm->setJournal(std::make_shared<knit::FileJournal>(journalFolder, [](const QString&) {}));
    }

    std::vector<QJsonObject> registrations() const
    {
        std::vector<QJsonObject> lines;
        for (const QJsonObject& line : journaltest::journalLines(journalFolder))
            if (line.value(QStringLiteral("event")).toString() == QStringLiteral("roll_registered"))
                lines.push_back(line);
        return lines;
    }

    QString journalFolder;
};

const Message FarMessage{
    QStringLiteral("Save"),
    QStringLiteral("중량 12.0 kg 은 이 작지의 평소 중량 18.4 kg 과 차이가 큽니다. 그래도 저장하시겠습니까?\r\n\r\n"
                   "the weight 12.0 kg is far from this order's usual 18.4 kg: save anyway?"),
    MsgIcon::Question, MsgButtons::YesNo, knit::MsgAnswer::No};

} // namespace

// No (the default) goes back to the entry with everything kept; Yes saves as
// always, and the journal keeps the usual weight and the tolerance the roll
// was saved against.
TEST_F(FarWeightTest, FarReadingIsAskedAboutNoKeepsTheEntryYesSavesAndIsJournalled)
{
    readyToSave(1, QStringLiteral("12.0 kg"));
    touch(entry().optipt(3));
    state().IdleMillis = 900;
    messages.queueAnswer(knit::MsgAnswer::No);

    save();

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0], FarMessage);
    EXPECT_TRUE(entryStillOpen());
    EXPECT_EQ(state().IdleMillis, 900);
    EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("12.0 kg"));
    EXPECT_EQ(entry().LBLROLL_COUNT->caption(), QStringLiteral("1480"));
    EXPECT_TRUE(entry().optipt(3)->isChecked());
    EXPECT_EQ(frm->entry().SPWEIGHT->backColor(), knit::WeightCheck::FarFromUsual.toQColor());
    EXPECT_FALSE(insertSent());
    EXPECT_TRUE(printer->printed().empty());

    messages.clear();
    messages.queueAnswer(knit::MsgAnswer::Yes);
    save();

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0], FarMessage);
    const QStringList row = storedRoll(QStringLiteral("A01-26030201"));
    ASSERT_EQ(row.size(), 15);
    EXPECT_EQ(row[9], QStringLiteral("12"));  // REAL_KG
    EXPECT_EQ(row[10], QStringLiteral("03")); // the room chosen before the question
    EXPECT_EQ(printer->printed().size(), 1u);
    EXPECT_TRUE(home());

    // A reading inside the tolerance saves without a question, and its line
    // carries no warning.
    messages.clear();
    readyToSave(1, QStringLiteral("18.9 kg"));
    save();
    EXPECT_TRUE(messages.shown().empty());

    const std::vector<QJsonObject> lines = registrations();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value(QStringLiteral("roll")).toString(), QStringLiteral("A01-26030201"));
    EXPECT_EQ(lines[0].value(QStringLiteral("weight_warning")).toObject(),
              (QJsonObject{{QStringLiteral("usual_kg"), QStringLiteral("18.4")},
                           {QStringLiteral("tolerance_percent"), QStringLiteral("20")}}));
    EXPECT_FALSE(lines[1].contains(QStringLiteral("weight_warning")));
}

// Without [weight] tolerance_percent the save keeps the established flow: a
// reading far from the usual weight is saved without a question, unmarked.
TEST_F(FarWeightTest, WithoutAToleranceSetAFarReadingIsSavedAsEver)
{
    frm->weightCheck().setTolerance(knit::WeightTolerance::fromHundredths(knit::DeviceSettings().weightToleranceHundredths));
    readyToSave(1, QStringLiteral("12.0 kg"));
    EXPECT_NE(frm->entry().SPWEIGHT->backColor(), knit::WeightCheck::FarFromUsual.toQColor());
    save();
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(storedRoll(QStringLiteral("A01-26030201")).value(9), QStringLiteral("12"));
    ASSERT_EQ(registrations().size(), 1u);
    EXPECT_FALSE(registrations()[0].contains(QStringLiteral("weight_warning")));
}

// The range check stays first: a reading outside 1.0-40.0 kg is refused as
// before, without the question.
TEST_F(FarWeightTest, RangeCheckComesFirst)
{
    readyToSave(1, QStringLiteral("40.1 kg"));
    save();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0], WeightMessage);
    EXPECT_TRUE(entryStillOpen());
}

// A usual weight that cannot be read is no reason to stop the floor: no
// usual weight, no question, one line on standard error, and the roll saves.
TEST_F(FarWeightTest, FailedReadOfTheUsualWeightNeverBlocksTheSave)
{
    // The link fails for the one statement (the server gone between two touches).
    connection->failQueriesWith(QStringLiteral("SELECT REAL_KG"));
    testing::internal::CaptureStderr();
    chooseOrder(1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("usual roll weight"), std::string::npos) << err;
    EXPECT_NE(err.find("connection lost"), std::string::npos) << err;
    ASSERT_TRUE(messages.shown().empty());
    EXPECT_FALSE(frm->weightCheck().usual().has_value());
    EXPECT_EQ(entry().usualWeight.english->caption(), QString());

    entry().LBLROLL_COUNT->setCaption(QStringLiteral("1480"));
    entry().LBLWEIGHT->setCaption(QStringLiteral("5.0 kg"));
    EXPECT_EQ(frm->entry().SPWEIGHT->backColor(), vb(0xFFFFFF));
    save();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0].text.toStdString();
    EXPECT_EQ(storedRoll(QStringLiteral("A01-26030201")).value(9), QStringLiteral("5"));
    EXPECT_TRUE(home());
    EXPECT_EQ(registrations().size(), 1u);
}

// A roll in doubt whose lookup the store refuses (a read that fails without
// the link going) stays in doubt and is looked up again at the next tick, not
// left until the next start while the machine's next roll may take its number.
TEST_F(RollRegistrationTest, ARollInDoubtWhoseLookupIsRefusedIsLookedUpAgain)
{
    using Lost = storetest::FailingConnection::LostCommit;
    frm->setJournal(std::make_shared<knit::FileJournal>(dir.filePath(QStringLiteral("journal")), [](const QString&) {}));
    const QString roll = QStringLiteral("A01-26030201");
    readyToSave();
    connection->loseCommitAnswers(Lost::AfterIt);
    save();
    connection->loseCommitAnswers(Lost::None);
    ASSERT_EQ(messages.shown(), std::vector<Message>{knit::rollInDoubtMessage(roll)});

    const auto tick = [&] {
        messages.clear();
        ticks.tick();
        QCoreApplication::processEvents();
    };
    connection->failQueriesWith(QStringLiteral("SELECT JOB_DATE, MACH_CODE, ORD_SERL"));
    tick();
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    connection->failQueriesWith(QString());
    tick();
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown()[0], knit::rollSettledStoredMessage(roll));
    EXPECT_TRUE(quits.empty());
}
