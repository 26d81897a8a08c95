// Correcting, deleting and relabelling a listed roll through the correction
// bar: the row touch (header row included), BTNMOD with its question and
// both tables checked, No, a roll gone before the write, BTNDEL by the lot as
// listed, BTNCAN, BTNPRT, and the idle return held off only while the roll
// is open.
#include "support/EntryTerminal.h"
#include "support/JournalLines.h"

#include "journal/FileJournal.h"
#include "production/WeightCheck.h"
#include "records/RecordCorrection.h"

using entrytest::EntryTerminal;
using entrytest::touch;
using entrytest::vb;
using knit::ShiftListRow;
using knit::Message;
using knit::MsgAnswer;
using knit::MsgButtons;
using knit::MsgIcon;

namespace {

// Seed added after the fixture's own: the machine's running orders reset to input code 01 and
// worker E001, a second worker E002 for the update to pick, and three stored rolls on M01. The
// first two are of serial 1 in lot L-11 with codes 01 and 03, and the third is of serial 2 in lot
// L-12 with code 07.
const QString StoredRolls = QStringLiteral(R"SQL(
UPDATE MK_ROLL_ORDER SET SMP_NO = NULL, BODY_GUBUN = NULL, IPT_CODE = '01', WORK_ID = 'E001' WHERE MACH_CODE = 'M01';
INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES ('E002', '이서연', '3011', '0');
INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG,
                        IPT_CODE, MANAGER, PASS_COM, INS_DATE, INS_SCODE) VALUES
  ('A01-26030201', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 20.5, 20.6, '01', 'E001', 'P1', '2026-03-02 08:00:00', 'E001'),
  ('A01-26030202', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 21, 21.1, '03', 'E001', 'P1', '2026-03-02 08:30:00', 'E001'),
  ('A01-26030203', '2026/03/02', 'M01', 2, 'D', 'L-12', 26, 1400, 19, 19, '07', 'E001', '동일염색', '2026-03-02 09:00:00', 'E001');
)SQL");

// Builds a list row that mirrors one of the seeded rolls. Serial "1" takes the first order's
// fabric, customer, counts and passCom, and any other serial takes the second's, so each row
// agrees with what StoredRolls put in the store.
ShiftListRow listed(const char* roll, const char* serial, const char* ipt, const char* lot, const char* weight)
{
    ShiftListRow r;
    r.rollNum = QString::fromUtf8(roll);
    r.dayGubun = QStringLiteral("D");
    r.shiftName = QStringLiteral("(Day)");
    r.machineCode = QStringLiteral("M01");
    r.ordSerl = QString::fromUtf8(serial);
    const bool first = r.ordSerl == QLatin1String("1");
    r.fabricName = first ? QStringLiteral("[ST-100] 30/1 싱글저지 - BLACK") : QStringLiteral("[샘플] S-7 40/1(바디) - NAVY");
    r.styleNo = first ? QStringLiteral("ST-100") : QStringLiteral("[샘플] S-7");
    r.comCode = first ? QStringLiteral("0001") : QStringLiteral("0002");
    r.customerName = first ? QStringLiteral("한빛니트") : QStringLiteral("대한섬유");
    r.workSheetName = first ? QStringLiteral("30/1 싱글저지") : QStringLiteral("40/1 인터록");
    r.nameNo = QStringLiteral("1");
    r.comboName = first ? QStringLiteral("BLACK") : QStringLiteral("NAVY");
    r.workerCode = QStringLiteral("E001");
    r.workerName = QStringLiteral("김민수");
    r.iptCode = QString::fromUtf8(ipt);
    r.jobDate = QStringLiteral("2026/03/02");
    r.lotNo = QString::fromUtf8(lot);
    r.rpm = first ? QStringLiteral("24") : QStringLiteral("26");
    r.thisCount = first ? QStringLiteral("1500") : QStringLiteral("1400");
    r.weight = QString::fromUtf8(weight);
    r.needleCount = first ? QStringLiteral("2400") : QStringLiteral("2600");
    r.poNo = first ? QStringLiteral("PO1") : QStringLiteral("PO2");
    r.wsSerl = QStringLiteral("1");
    r.passCom = first ? QStringLiteral("P1") : QStringLiteral("동일염색");
    // Called after every field is set, so the listed values it keeps include the lot. The delete
    // test edits lotNo afterwards and still expects the roll to be found by the lot kept here.
    r.keepAsListed();
    return r;
}

// Expected boxes, compared whole against what the terminal showed: title, text with its trailing
// blanks and line breaks, icon and buttons. The questions ask Yes or No, and each outcome box has
// only OK.
const Message UpdateQuestion{
    QStringLiteral("Update"),
    QStringLiteral("선택하신 자료를 수정하시겠습니까?  수정하신자료는 복구할 수 없습니다.     \r\n\r\n"
                   "Do you want to update? You can not recover updated data.     "),
    MsgIcon::Exclamation, MsgButtons::YesNo};
const Message UpdateDone{QStringLiteral("Update"), QStringLiteral("자료를 수정하였습니다.     \r\n\r\nUpdate complete "),
                         MsgIcon::Information, MsgButtons::Ok};
const Message UpdateError{
    QStringLiteral("Update"),
    QStringLiteral("자료가 수정되지 않았습니다. 다시 수정하여주십시오.     \r\n\r\nUpdate error.     "),
    MsgIcon::Exclamation, MsgButtons::Ok};
const Message DeleteQuestion{
    QStringLiteral("Delete"),
    QStringLiteral("선택하신 자료를 삭제하시겠습니까? 삭제하신자료는 복구할 수 없습니다.     \r\n\r\n"
                   "Do you want to delete? You can not recover deleted data.     "),
    MsgIcon::Exclamation, MsgButtons::YesNo};
const Message DeleteDone{QStringLiteral("Delete"), QStringLiteral("자료를 삭제하였습니다.     \r\n\r\nDelete complete.     "),
                         MsgIcon::Information, MsgButtons::Ok};
const Message DeleteError{QStringLiteral("Delete"),
                          QStringLiteral("자료를 삭제중 에러가 발생 했습니다.    \r\n\r\nDelete error.    "),
                          MsgIcon::Exclamation, MsgButtons::Ok};

// Terminal fixture with the three rolls listed. Tests may edit rows after a roll is opened, and
// the bar then reads those edited rows.
class RecordCorrectionTest : public EntryTerminal {
protected:
    QString extraSeed() const override { return StoredRolls; }

    void SetUp() override
    {
        // The base SetUp runs first because it creates frm, which the list callback below is
        // installed on.
        EntryTerminal::SetUp();
        rows = {listed("A01-26030201", "1", "01", "L-11", "20.5"), listed("A01-26030202", "1", "03", "L-11", "21"),
                listed("A01-26030203", "2", "07", "L-12", "19")};
        // Maps 1-based list rows onto rows: row 3 gives rows[2], while 0, negatives and 4 give
        // nullptr. The header-row test relies on that nullptr. The pointer is taken at each call,
        // so edits to rows after open() are seen by the bar.
        frm->setListedRolls([this](int row) -> const ShiftListRow* {
            return row >= 1 && row <= int(rows.size()) ? &rows[size_t(row - 1)] : nullptr;
        });
    }

    knit::RecordCorrection& bar() { return frm->correction(); }

    // Row r of the list touched, no box shown.
    void open(int r)
    {
        // Column 1 of the touched row; the first test shows column 3 opens the roll as well.
        bar().SS1_Click(1, r);
        ASSERT_FALSE(shell().SP4->isHidden());
        // Cleared so that a test's later checks see only the boxes raised by the button under
        // test.
        messages.clear();
    }

    QStringList roll(const QString& number)
    {
        // Columns come back in this order, which the expected lists follow. INS_SCODE is where a
        // changed worker lands. An empty list means the roll is gone.
        return committedRow(QStringLiteral("SELECT IPT_CODE, LOT_NO, PASS_COM, THIS_COUNT, INS_SCODE, RPM, WEIGHT "
                                           "FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'").arg(number));
    }
    QStringList runningOrder(int serl)
    {
        // The running order of M01 for one serial; the update writes its input code, lot, passCom
        // and worker along with the roll's.
        return committedRow(QStringLiteral("SELECT IPT_CODE, LOT_NO, PASS_COM, WORK_ID FROM MK_ROLL_ORDER "
                                           "WHERE MACH_CODE = 'M01' AND SERL = %1").arg(serl));
    }
    QString lotSum(int serial, const QString& lot)
    {
        // Trigger-kept weight per machine, serial and lot. value(0) gives an empty string when no
        // such sum row exists.
        return committedRow(QStringLiteral("SELECT WEIGHT FROM MK_DAYMAKE_MAIN WHERE MACH_CODE = 'M01' AND "
                                           "ORD_SERL = %1 AND LOT_NO = '%2'").arg(serial).arg(lot))
            .value(0);
    }
    bool home()
    {
        // Home means the first panel shown, every other panel hidden, and the weight caption reset
        // to 0.0.
        if (shell().SP1->isHidden())
            return false;
        for (QWidget* w : {shell().SP2, shell().SP3, shell().SP4, shell().SP5, shell().SP6, shell().sspLot})
            if (!w->isHidden())
                return false;
        return entry().LBLWEIGHT->caption() == QLatin1String("0.0");
    }
    // Both the roll panel and its correction bar must be visible; the first alone is not enough.
    bool stillOpen() { return !shell().SP4->isHidden() && !entry().SPUP->isHidden(); }

    std::vector<ShiftListRow> rows;
};

} // namespace

TEST_F(RecordCorrectionTest, TouchedRowOpensTheRollWithTheCorrectionBar)
{
    // A nonzero idle count, so the check below proves that the touch resets it.
    state().IdleMillis = 5000;
    bar().SS1_Click(3, 1);

    EXPECT_TRUE(messages.shown().empty());
    // EntryBusy at 1 is what holds off the idle return while the roll is open.
    EXPECT_EQ(state().EntryBusy, 1);
    EXPECT_EQ(state().IdleMillis, 0);
    EXPECT_EQ(state().SelectedRecordRow, 1);
    EXPECT_FALSE(shell().SP4->isHidden());
    EXPECT_FALSE(entry().SPUP->isHidden());
    // The correction bar takes the place of the insert bar.
    EXPECT_TRUE(entry().SPINS->isHidden());
    for (QWidget* w : {shell().SP1, shell().SP2, shell().SP3, shell().SP5, shell().SP6, shell().sspLot})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(entry().LBLSNAME->caption(), QStringLiteral("[ST-100] 30/1 싱글저지 - BLACK"));
    // Job date followed by the row's shift name.
    EXPECT_EQ(entry().LBLMAKEDATE->caption(), QStringLiteral("2026/03/02 (Day)"));
    EXPECT_EQ(entry().LBLWORKER->caption(), QStringLiteral("김민수"));
    EXPECT_EQ(entry().LBLRPM->caption(), QStringLiteral("24"));
    EXPECT_EQ(entry().LBLLOT_NO->caption(), QStringLiteral("L-11"));
    EXPECT_EQ(entry().LBLPASS_COM->caption(), QStringLiteral("P1"));
    EXPECT_EQ(entry().LBLROLL_COUNT->caption(), QStringLiteral("1500"));
    EXPECT_EQ(entry().LBLROLL_NO->caption(), QStringLiteral("A01-26030201"));
    EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("20.5"));

    // The input type by its stored code.
    const std::pair<int, int> types[] = {{1, 1}, {2, 3}, {3, 4}};
    for (const auto& [row, button] : types) {
        // Each touch reopens another row without closing the panel, so the buttons must follow the
        // row every time.
        bar().SS1_Click(1, row);
        EXPECT_TRUE(entry().optipt(button)->isChecked()) << "row " << row;
    }
}

// A stored roll opened for correction is never compared with the usual
// weight of the order chosen before: no usual weight shown, no amber panel.
TEST_F(RecordCorrectionTest, OpenedRollIsNotCheckedAgainstTheLastOrdersUsualWeight)
{
    chooseOrder(1);
    frm->weightCheck().setTolerance(knit::WeightTolerance::suggested());
    frm->weightCheck().setUsual(knit::DecimalWeight{100, 1}); // 10.0 kg: 20.5 would be far from it
    entry().LBLWEIGHT->setCaption(QStringLiteral("20.5 kg"));
    // Precondition: the amber panel is really showing before the roll is opened.
    ASSERT_EQ(entry().SPWEIGHT->backColor(), knit::WeightCheck::FarFromUsual.toQColor());
    // Without saving or cancelling: the machine again, and a roll of its list.
    openBoard();
    messages.clear();

    open(1);

    EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("20.5"));
    // Back to white, and below, no usual weight left on either label.
    EXPECT_EQ(entry().SPWEIGHT->backColor(), vb(0xFFFFFF));
    EXPECT_FALSE(entry().LBLWEIGHT->backColor().isValid());
    EXPECT_EQ(entry().usualWeight.korean->caption(), QString());
    EXPECT_EQ(entry().usualWeight.english->caption(), QString());
}

TEST_F(RecordCorrectionTest, HeaderRowAndRowsPastTheListOpenNothing)
{
    // Row 0 is the header and 4 is one past the three rows; all of them get nullptr from the
    // callback.
    for (int row : {0, -1, 4}) {
        bar().SS1_Click(1, row);
        EXPECT_TRUE(shell().SP4->isHidden()) << row;
        EXPECT_FALSE(shell().SP1->isHidden()) << row;
        // Nothing was opened, so neither the busy flag nor the selected row moves.
        EXPECT_EQ(state().EntryBusy, 0) << row;
        EXPECT_EQ(state().SelectedRecordRow, 0) << row;
        EXPECT_TRUE(messages.shown().empty()) << row;
    }
}

TEST_F(RecordCorrectionTest, UpdateWritesLotWorkerCountAndInputTypeToBothTables)
{
    open(1);
    // A lot and a worker picked from the lists, a count typed, room 3.
    rows[0].lotNo = QStringLiteral("L-77");
    rows[0].passCom = QStringLiteral("P7");
    entry().LBLLOT_NO->setCaption(QStringLiteral("L-77"));
    entry().LBLPASS_COM->setCaption(QStringLiteral("P7"));
    // The worker changes only in the row, not in any caption, so the worker written comes from the
    // row.
    rows[0].workerCode = QStringLiteral("E002");
    entry().LBLROLL_COUNT->setCaption(QStringLiteral("1620"));
    entry().LBLWEIGHT->setCaption(QStringLiteral("99.9")); // not written
    // Button 3 is written back as code 03.
    touch(entry().optipt(3));

    touch(bar().BTNMOD);

    EXPECT_EQ(messages.shown(), (std::vector<Message>{UpdateQuestion, UpdateDone}));
    // Lot, passCom, count, worker and input type change; RPM and weight stay as stored although
    // the caption reads 99.9.
    EXPECT_EQ(roll(QStringLiteral("A01-26030201")), QStringList({"03", "L-77", "P7", "1620", "E002", "24", "20.5"}));
    // The other roll of the same order and lot is left alone.
    EXPECT_EQ(roll(QStringLiteral("A01-26030202")), QStringList({"03", "L-11", "P1", "1500", "E001", "24", "21"}));
    // The running order of serial 1 takes the same lot, passCom, input code and worker.
    EXPECT_EQ(runningOrder(1), QStringList({"03", "L-77", "P7", "E002"}));
    EXPECT_EQ(runningOrder(2), QStringList({"01", "L-12", "동일염색", "E001"}));
    // The sum follows the roll into its new lot: 20.5 under L-77.
    EXPECT_EQ(lotSum(1, QStringLiteral("L-77")), QStringLiteral("20.5"));
    EXPECT_TRUE(home());
    EXPECT_EQ(state().EntryBusy, 0);
}

TEST_F(RecordCorrectionTest, UnknownInputTypeIsWrittenBackAsFour)
{
    open(3);
    // Code 07 has no button of its own, so button 4 is checked.
    EXPECT_TRUE(entry().optipt(4)->isChecked());
    touch(bar().BTNMOD);
    EXPECT_EQ(messages.shown(), (std::vector<Message>{UpdateQuestion, UpdateDone}));
    // Written back as 04 in both the roll and the running order of serial 2.
    EXPECT_EQ(roll(QStringLiteral("A01-26030203")).value(0), QStringLiteral("04"));
    EXPECT_EQ(runningOrder(2).value(0), QStringLiteral("04"));
}

TEST_F(RecordCorrectionTest, NoToEitherQuestionChangesNothingAndKeepsThePanel)
{
    for (knit::ui::PictureButton* button : {bar().BTNMOD, bar().BTNDEL}) {
        // Each turn reopens row 1, discarding the previous turn's panel.
        open(1);
        entry().LBLROLL_COUNT->setCaption(QStringLiteral("1620"));
        messages.queueAnswer(MsgAnswer::No);
        touch(button);
        // Only the question is shown; after No there is no outcome box.
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::YesNo);
        // Both tables still hold the seeded values, while the panel keeps the typed 1620.
        EXPECT_EQ(roll(QStringLiteral("A01-26030201")), QStringList({"01", "L-11", "P1", "1500", "E001", "24", "20.5"}));
        EXPECT_EQ(runningOrder(1), QStringList({"01", "L-11", "P1", "E001"}));
        EXPECT_TRUE(stillOpen());
        EXPECT_EQ(entry().LBLROLL_COUNT->caption(), QStringLiteral("1620"));
        // Released all the same, so the idle return can end the correction.
        EXPECT_EQ(state().EntryBusy, 0);
    }
}

TEST_F(RecordCorrectionTest, RollGoneSinceTheListGivesTheErrorAndChangesNothing)
{
    struct Case {
        knit::ui::PictureButton* button;
        std::vector<Message> shown;
    };
    // Each button with the two boxes it must raise when the roll has vanished: its question, then
    // its error.
    const Case cases[] = {{bar().BTNMOD, {UpdateQuestion, UpdateError}}, {bar().BTNDEL, {DeleteQuestion, DeleteError}}};
    for (const Case& c : cases) {
        open(2);
        // Another terminal deletes the roll meanwhile.
        ASSERT_TRUE(other.Execute(QStringLiteral("DELETE FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030202'")));
        touch(c.button);
        EXPECT_EQ(messages.shown(), c.shown);
        // The running order stays as seeded, and the panel stays open.
        EXPECT_EQ(runningOrder(1), QStringList({"01", "L-11", "P1", "E001"}));
        EXPECT_TRUE(stillOpen());
    }
}

TEST_F(RecordCorrectionTest, FailingRunningOrderUpdateLeavesTheRollUnchanged)
{
    open(1);
    // With the serial cleared, only the running order's half of the write can fail.
    rows[0].wsSerl.clear(); // the running order's statement can't be sent
    entry().LBLROLL_COUNT->setCaption(QStringLiteral("1620"));
    touch(bar().BTNMOD);
    EXPECT_EQ(messages.shown(), (std::vector<Message>{UpdateQuestion, UpdateError}));
    // The roll's count stays at 1500, so a failure on the running order does not leave the roll
    // half-corrected.
    EXPECT_EQ(roll(QStringLiteral("A01-26030201")).value(3), QStringLiteral("1500"));
    EXPECT_TRUE(stillOpen());
}

// The journal's read of the running order fails (a column this login may not
// read, an older table): the correction is done all the same, and its journal
// line says that the running order's "before" is unknown.
TEST_F(RecordCorrectionTest, RunningOrderThatCannotBeReadNeverRefusesTheCorrection)
{
    const QString journalFolder = dir.filePath(QStringLiteral("journal"));
    // Journal lines go under the test's own directory; the callback given here does nothing.
    frm->setJournal(std::make_shared<knit::FileJournal>(journalFolder, [](const QString&) {}));
    // Only this read fails; the corrections' own writes still go through.
    connection->failQueriesWith(QStringLiteral("SELECT IPT_CODE, LOT_NO, PASS_COM, WORK_ID FROM MK_ROLL_ORDER"));
    open(1);
    entry().LBLROLL_COUNT->setCaption(QStringLiteral("1620"));

    touch(bar().BTNMOD);

    EXPECT_EQ(messages.shown(), (std::vector<Message>{UpdateQuestion, UpdateDone}));
    // The count reaches the roll. The running order is unchanged because a count is not one of its
    // columns.
    EXPECT_EQ(roll(QStringLiteral("A01-26030201")).value(3), QStringLiteral("1620"));
    EXPECT_EQ(runningOrder(1), QStringList({"01", "L-11", "P1", "E001"}));
    const std::vector<QJsonObject> lines = journaltest::outcomeLines(journalFolder);
    // Exactly one outcome line, for this correction.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("event").toString(), knit::JournalEntry::RollCorrected);
    const QJsonObject order = lines[0].value("running_order").toObject();
    EXPECT_EQ(order.value("before").toString(), QStringLiteral("unknown"));
    // The journal's "after" for the running order matches what the store holds now.
    EXPECT_EQ(journaltest::runningOrderColumns(order.value("after")), runningOrder(1));
}

TEST_F(RecordCorrectionTest, DeleteRemovesTheListedRollByItsListedLot)
{
    open(1);
    // A lot picked in the panel does not change which roll is deleted.
    rows[0].lotNo = QStringLiteral("L-77");
    entry().LBLLOT_NO->setCaption(QStringLiteral("L-77"));
    touch(bar().BTNDEL);

    EXPECT_EQ(messages.shown(), (std::vector<Message>{DeleteQuestion, DeleteDone}));
    // Only the listed roll is deleted; the other two stay.
    EXPECT_TRUE(roll(QStringLiteral("A01-26030201")).isEmpty());
    EXPECT_FALSE(roll(QStringLiteral("A01-26030202")).isEmpty());
    EXPECT_FALSE(roll(QStringLiteral("A01-26030203")).isEmpty());
    // L-11 of serial 1 held 20.5 plus 21; with the first roll gone, 21 is left.
    EXPECT_EQ(lotSum(1, QStringLiteral("L-11")), QStringLiteral("21"));
    // A delete leaves the running order untouched.
    EXPECT_EQ(runningOrder(1), QStringList({"01", "L-11", "P1", "E001"}));
    EXPECT_TRUE(home());
}

TEST_F(RecordCorrectionTest, CancelGoesToTheBoardWritingNothing)
{
    open(1);
    entry().LBLROLL_COUNT->setCaption(QStringLiteral("1620"));
    // Cancel goes to the board, SP3, rather than home.
    touch(bar().BTNCAN);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(shell().SP3->isHidden());
    for (QWidget* w : {shell().SP1, shell().SP2, shell().SP4, shell().SP5, shell().SP6, shell().sspLot})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // The weight is reset and the busy flag released, while the typed count is never written.
    EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("0.0"));
    EXPECT_EQ(state().EntryBusy, 0);
    EXPECT_EQ(roll(QStringLiteral("A01-26030201")).value(3), QStringLiteral("1500"));
}

TEST_F(RecordCorrectionTest, PrintLabelsTheListedRollAndGoesHome)
{
    // A machine is chosen first, so the colour check below shows the choice is cleared.
    openBoard(QStringLiteral("M01")); // a machine is selected
    open(3);
    touch(bar().BTNPRT);
    EXPECT_TRUE(messages.shown().empty());
    // Built from row 3 as listed: date, roll, style, customer, lot, passCom, work sheet, combo,
    // weight and needle count.
    const knit::LabelRecord label{"2026/03/02", "A01-26030203", "[샘플] S-7", "대한섬유", "L-12",
                                  "동일염색",   "40/1 인터록",  "NAVY",       "19",       "2600"};
    EXPECT_EQ(frm->labelRecord(), label);
    ASSERT_EQ(printer->printed().size(), 1u);
    // Exactly one label is sent, with the texts made from that record.
    EXPECT_EQ(printer->printed()[0], knit::labelTexts(label));
    EXPECT_TRUE(home());
    // All 70 machine buttons show the same colour after going home, including the one chosen
    // above.
    for (int j = 1; j <= 70; ++j)
        EXPECT_EQ(frm->machines().machineButton(j)->backColor(), vb(0xD2EBEC)) << j;
}

TEST_F(RecordCorrectionTest, PrinterFailureOnPrintIsShownWithTheRollNumber)
{
    printer->setFail(knit::RecordingLabelPrinter::Fail::Unavailable);
    open(1);
    touch(bar().BTNPRT);
    ASSERT_EQ(messages.shown().size(), 1u);
    // The failure box names the roll that could not be labelled, and the terminal still goes home.
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("A01-26030201")));
    EXPECT_TRUE(home());
}

TEST_F(RecordCorrectionTest, IdleReturnWaitsWhileTheRollIsOpen)
{
    // Runs 121 ticks of the test clock.
    const auto idleMinute = [this] {
        for (int i = 0; i < 121; ++i)
            ticks.tick();
    };
    open(1);
    // While EntryBusy is 1, the idle run leaves the open roll alone.
    idleMinute();
    EXPECT_TRUE(stillOpen());

    // After a refused update the correction ends by itself.
    messages.queueAnswer(MsgAnswer::No);
    // The refusal releases the busy flag, so the next idle run takes the terminal home.
    touch(bar().BTNMOD);
    idleMinute();
    EXPECT_FALSE(shell().SP1->isHidden());
    EXPECT_TRUE(shell().SP4->isHidden());
}
