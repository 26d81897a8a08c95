// Reprinting a label by typing the roll number on the barcode panel: the
// empty box, an unknown number, trailing and leading blanks, the question
// and its No, a lookup that can't be run, printer failures shown with the
// roll number, and the label file scanned back.
#include "support/EntryTerminal.h"
#include "support/JournalLines.h"
#include "support/LabelScan.h"

#include "journal/FileJournal.h"

#include "platform/DeviceSettings.h"
#include "records/BarcodeReprint.h"
#include "records/LabelReprint.h"

#include <QDir>

using entrytest::EntryTerminal;
using entrytest::touch;
using knit::LabelLine;
using knit::Message;
using knit::MsgAnswer;
using knit::MsgButtons;
using knit::MsgIcon;

namespace {

// Two rolls of M01's first order; one whose number begins with a blank.
const QString StoredRolls = QStringLiteral(R"SQL(
UPDATE MK_DAY_ORDER SET CHIM_SU = 2400 WHERE MACH_CODE = 'M01' AND ORD_SERL = 1;
INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG,
                        IPT_CODE, MANAGER, PASS_COM, INS_DATE, INS_SCODE) VALUES
  ('A01-26030201', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 20.5, 20.6, '01', 'E001', 'P1', '2026-03-02 08:00:00', 'E001'),
  (' A01-26030202', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 21, 21.1, '01', 'E001', 'P1', '2026-03-02 08:30:00', 'E001');
)SQL");

// Boxes without a title of their own carry the program's name.
Message missing()
{
    // The text begins with a blank, and boxes are compared exactly, blank included.
    return {knit::programTitle(), QStringLiteral(" 단번을 입력하세요!"), MsgIcon::None, MsgButtons::Ok};
}
Message unknown()
{
    return {knit::programTitle(), QStringLiteral("단번이 존재하지 않습니다!"), MsgIcon::None, MsgButtons::Ok};
}
// A title of its own, a critical icon, and trailing blanks that are part of the compared text.
const Message ServerError{QStringLiteral("Server Error"),
                          QStringLiteral("서버와의 연결이 원활하지 않습니다.  관리자에게 문의 하십시오.     \r\n\r\n"
                                         "Server not connected, please contact the administrator     "),
                          MsgIcon::Critical, MsgButtons::Ok};
// Built from roll A01-26030201's row. The weight 20.5 is the stored WEIGHT, not REAL_KG (20.6).
// The box has Yes and No buttons.
const Message QuestionA{QStringLiteral("바코드 재출력"),
                        QStringLiteral("한빛니트, ST-100, \r\n30/1 싱글저지 BLACK\r\nLot: L-11\r\n"
                                       "생산일: 2026/03/02, 호기: A01,  중량: 20.5 kg\r\n으로 출력하시겠습니까?    "),
                        MsgIcon::Question, MsgButtons::YesNo};

// Builds on EntryTerminal, which provides frm, shell(), printer, wait, messages and the store;
// this fixture only adds the two rolls to the seed.
class BarcodeReprintTest : public EntryTerminal {
protected:
    // Also sets CHIM_SU to 2400 on M01's first order, which becomes the label's last text.
    QString extraSeed() const override { return StoredRolls; }

    knit::BarcodeReprint& reprint() { return frm->barcodeReprint(); }

    // The panel opened and a number typed into its box.
    void typeNumber(const QString& number)
    {
        // Touching the button opens the panel. The assertion ends only this helper, not the
        // calling test.
        touch(shell().Btn_Barcode);
        ASSERT_FALSE(shell().SPBarcode->isHidden());
        shell().TxtBarcode->setText(number);
        // Cleared so each test sees only the boxes raised after OK is touched.
        messages.clear();
    }
};

} // namespace

TEST_F(BarcodeReprintTest, TypedNumberIsFoundAskedAboutAndPrinted)
{
    typeNumber(QStringLiteral("A01-26030201   ")); // trailing blanks are no part of the number
    touch(shell().CmdBarCode_Ok);

    EXPECT_EQ(messages.shown(), std::vector<Message>{QuestionA});
    ASSERT_EQ(printer->printed().size(), 1u);
    // "(P1) L-11" comes from PASS_COM and LOT_NO, "20.5" from WEIGHT, and "2400" from the updated
    // order.
    const knit::LabelTexts expected{"2026/03/02", "A01-26030201", "ST-100", "한빛니트", "(P1) L-11",
                                    "30/1 싱글저지", "BLACK", "20.5", "2400"};
    EXPECT_EQ(printer->printed().front(), expected);
    // After a print the box is emptied, the panel closes, and the label window waits its 3 seconds
    // once.
    EXPECT_EQ(shell().TxtBarcode->text(), QString());
    EXPECT_TRUE(shell().SPBarcode->isHidden());
    EXPECT_EQ(wait->waits(), std::vector<float>{3.0f});
}

// The journal names the reprinted roll's machine and worker, whatever the
// screen shows: none selected, or another machine whose order has another
// worker.
TEST_F(BarcodeReprintTest, AReprintIsJournalledWithTheRollsMachineAndWorker)
{
    const QString folder = dir.filePath(QStringLiteral("journal"));
    // Journal lines go as files into the journal folder; write errors go to a callback that
    // ignores them.
    frm->setJournal(std::make_shared<knit::FileJournal>(folder, [](const QString&) {}));
    // Every question is answered Yes, so both reprints go ahead.
    messages.setDefaultAnswer(MsgAnswer::Yes);
    QString error;
    // The roll's INS_SCODE is set to a worker no order on the screen has, so E009 can only come
    // from the roll's own row.
    ASSERT_TRUE(store.connection->execute(
        QStringLiteral("UPDATE MK_DAYMAKE SET INS_SCODE = 'E009' WHERE ROLL_NUM = 'A01-26030201'"), &error))
        << error.toStdString();

    typeNumber(QStringLiteral("A01-26030201"));
    touch(shell().CmdBarCode_Ok);
    // The second reprint runs with M02's order shown, and its worker is not E009.
    chooseOrder(1, QStringLiteral("M02"));
    ASSERT_EQ(frm->machines().selectedMachineCode(), QStringLiteral("M02"));
    ASSERT_NE(frm->board().orders().at(1).workerCode(), QStringLiteral("E009"));
    typeNumber(QStringLiteral("A01-26030201"));
    touch(shell().CmdBarCode_Ok);

    // Two reprints give two lines, each naming M01 and E009, never the machine on the screen.
    const std::vector<QJsonObject> lines = journaltest::journalLines(folder);
    ASSERT_EQ(lines.size(), 2u);
    for (const QJsonObject& line : lines) {
        EXPECT_EQ(line.value("event").toString(), knit::JournalEntry::LabelPrinted);
        EXPECT_EQ(line.value("path").toString(), "reprint");
        EXPECT_EQ(line.value("roll").toString(), "A01-26030201");
        EXPECT_EQ(line.value("machine").toString(), "M01");
        EXPECT_EQ(line.value("worker").toString(), "E009");
    }
}

TEST_F(BarcodeReprintTest, RefusalsKeepThePanelOpenAndPrintNothing)
{
    struct Case {
        const char* typed;
        MsgAnswer answer;
        std::vector<Message> shown;
    };
    const Case cases[] = {
        {"", MsgAnswer::Yes, {missing()}},
        {"A01-99999999", MsgAnswer::Yes, {unknown()}},
        // Leading blanks belong to the number: this is another roll.
        {"  A01-26030201", MsgAnswer::Yes, {unknown()}},
        {"A01-26030201", MsgAnswer::No, {QuestionA}},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        typeNumber(typed);
        // Cleared first, so the check below shows that a refusal sets it back.
        state().InputTarget.clear();
        // With No, the question is still shown but nothing is printed.
        messages.setDefaultAnswer(c.answer);
        touch(shell().CmdBarCode_Ok);
        EXPECT_EQ(messages.shown(), c.shown) << c.typed;
        EXPECT_TRUE(printer->printed().empty()) << c.typed;
        EXPECT_FALSE(shell().SPBarcode->isHidden()) << c.typed;
        EXPECT_EQ(shell().TxtBarcode->text(), typed);
        // The keypad types into the box again.
        EXPECT_EQ(state().InputTarget, QStringLiteral("SPBARCODE")) << c.typed;
    }
}

TEST_F(BarcodeReprintTest, NumberWithLeadingBlankIsItsOwnRoll)
{
    // The trailing blank is dropped but the leading one stays, which matches the stored '
    // A01-26030202'.
    typeNumber(QStringLiteral(" A01-26030202 "));
    touch(shell().CmdBarCode_Ok);
    ASSERT_EQ(printer->printed().size(), 1u);
    EXPECT_EQ(printer->printed().front()[size_t(LabelLine::RollNumber)], QStringLiteral(" A01-26030202"));
    // The stored weight 21 is printed as "21", without decimals.
    EXPECT_EQ(printer->printed().front()[size_t(LabelLine::Weight)], QStringLiteral("21"));
}

TEST_F(BarcodeReprintTest, LookupThatCannotRunShowsTheServerError)
{
    // Any query containing this text fails, so the lookup can't run; the panel stays open.
    connection->failQueriesWith(QStringLiteral("from mk_daymake a"));
    typeNumber(QStringLiteral("A01-26030201"));
    touch(shell().CmdBarCode_Ok);
    EXPECT_EQ(messages.shown(), std::vector<Message>{ServerError});
    EXPECT_TRUE(printer->printed().empty());
    EXPECT_FALSE(shell().SPBarcode->isHidden());
}

TEST_F(BarcodeReprintTest, CancelEmptiesTheNumberAndCloses)
{
    typeNumber(QStringLiteral("A01-26030201"));
    // Cancel empties the box and closes the panel without asking anything.
    touch(shell().CmdBarCode_Cancel);
    EXPECT_EQ(shell().TxtBarcode->text(), QString());
    EXPECT_TRUE(shell().SPBarcode->isHidden());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(BarcodeReprintTest, PrinterFailureIsShownWithTheRollNumber)
{
    // Two boxes: the question, answered by default, then the not-printed box naming the roll.
    printer->setFail(knit::RecordingLabelPrinter::Fail::Other);
    typeNumber(QStringLiteral("A01-26030201"));
    touch(shell().CmdBarCode_Ok);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1], knit::FRMPRT::labelNotPrintedMessage(QStringLiteral("A01-26030201")));
    EXPECT_TRUE(messages.shown()[1].text.contains(QStringLiteral("A01-26030201")));
}

namespace {

// The same panel with the program's label printer writing PNG files.
class BarcodeReprintToFile : public BarcodeReprintTest {
protected:
    void SetUp() override
    {
        // The check runs before the base SetUp, so no terminal is built when zbarimg is missing.
        if (labelscan::zbarimg().isEmpty())
            GTEST_SKIP() << "zbarimg (zbar-tools) is not installed: labels can't be scanned";
        BarcodeReprintTest::SetUp();
    }

    // Attaches the program's own devices, writing PNGs into labels, with a fake scale port. The
    // SkippedWait is kept as wait before ownership moves into devices, so waits are still recorded
    // through the pointer.
    void attachDevices() override
    {
        labels = dir.filePath(QStringLiteral("labels"));
        ASSERT_TRUE(QDir().mkpath(labels));
        knit::DeviceSettings settings;
        settings.labelOutput = knit::LabelOutput::PngFolder;
        settings.labelFolder = labels;
        knit::RollEntryDevices devices = knit::programRollEntryDevices(settings, clock);
        devices.scalePort = std::make_unique<knit::FakeSerialPort>();
        auto skipped = std::make_unique<knit::SkippedWait>();
        wait = skipped.get();
        devices.labelWait = std::move(skipped);
        knit::attachRollEntryDevices(*frm, std::move(devices));
    }

    QString labels;
};

} // namespace

TEST_F(BarcodeReprintToFile, ReprintedLabelScansBackToTheRollNumber)
{
    // The typed trailing blanks don't reach the barcode: the label scans back as the bare roll
    // number.
    typeNumber(QStringLiteral("A01-26030201  "));
    touch(shell().CmdBarCode_Ok);
    const QStringList files = QDir(labels).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(labelscan::scan(QDir(labels).filePath(files[0])), QStringLiteral("A01-26030201"));
}
