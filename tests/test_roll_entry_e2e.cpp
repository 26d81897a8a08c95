// One roll from touch to label, as an operator registers it: the terminal
// wired to its devices exactly as the program wires them from knitfloor.ini
// (the Qt serial port on a pseudo-terminal scale, labels as PNG files), only
// the label window's three seconds skipped. Section, machine and order are
// touched, the count typed on the keypad, the weight sent by the scale; the
// save stores the roll, the label scans back to its number and the screen is
// home again. Then the scale's wiring on a port fed by hand: weights, the
// correction bar, the connection state.
#include "support/EntryTerminal.h"
#include "support/LabelScan.h"
#include "support/PtyPair.h"

#include "platform/DeviceSettings.h"
#include "records/ScaleLink.h"

#include <QDir>
#include <QProcess>
#include <QSerialPort>

using entrytest::touch;

namespace {

using labelscan::scan;
using labelscan::zbarimg;

class RollEntryEndToEnd : public entrytest::EntryTerminal {
protected:
    void SetUp() override
    {
        if (PtyPair::socat().isEmpty())
            GTEST_SKIP() << "socat is not installed: no pseudo-terminal pair to play the scale";
        if (zbarimg().isEmpty())
            GTEST_SKIP() << "zbarimg (zbar-tools) is not installed: the label can't be scanned";
        EntryTerminal::SetUp();
    }

    void attachDevices() override
    {
        ASSERT_TRUE(pty.start());
        labels = dir.filePath(QStringLiteral("labels"));
        ASSERT_TRUE(QDir().mkpath(labels));
        const QString ini = dir.filePath(QStringLiteral("knitfloor.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write(QStringLiteral("[scale]\nport=%1\n\n[label]\noutput=png\nfolder=%2\n")
                    .arg(pty.terminalEnd(), labels)
                    .toUtf8());
        f.close();

        knit::RollEntryDevices devices = knit::programRollEntryDevices(knit::DeviceSettings::loadFile(ini), clock);
        auto skipped = std::make_unique<knit::SkippedWait>();
        wait = skipped.get();
        devices.labelWait = std::move(skipped);
        knit::attachRollEntryDevices(*frm, std::move(devices));
        frm->setAddressProvider([] { return QStringLiteral("192.168.20.163"); });
    }

    PtyPair pty;
    QString labels;
};

} // namespace

TEST_F(RollEntryEndToEnd, RollFromTouchToScannedLabel)
{
    // Activation opened the scale port.
    EXPECT_EQ(shell().LBLCONN->caption(), knit::ScaleLink::connectedText());
    EXPECT_EQ(shell().LBLCONN_ENG->caption(), knit::ScaleLink::connectedTextEnglish());

    touch(frm->machines().sectionButton(1));
    knit::ui::PictureButton* machine = nullptr;
    for (int j = 1; j <= 70 && !machine; ++j)
        if (!frm->machines().machineButton(j)->isHidden() && frm->machines().machineButton(j)->tag() == "M01")
            machine = frm->machines().machineButton(j);
    touch(machine);
    touch(board().panel(1).BTNORD);
    ASSERT_FALSE(shell().SP4->isHidden());
    EXPECT_EQ(entry().LBLROLL_NO->caption(), QStringLiteral("A01-26030201"));

    touch(entry().LBLROLL_COUNT);
    for (const char* key : {"BTN_NUM(1)", "BTN_NUM(4)", "BTN_NUM(8)", "BTN_NUM(0)"})
        touch(frm->findChild<QWidget*>(QString::fromLatin1(key)));
    EXPECT_EQ(entry().LBLROLL_COUNT->caption(), QStringLiteral("1480"));

    // The scale sends its line at 9600 8N1.
    QSerialPort scale;
    scale.setPortName(pty.scaleEnd());
    ASSERT_TRUE(scale.open(QIODevice::WriteOnly)) << scale.errorString().toStdString();
    scale.setBaudRate(QSerialPort::Baud9600);
    scale.write("ST,GS,   12.31 kg\r\n");
    ASSERT_TRUE(scale.waitForBytesWritten(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry().LBLWEIGHT->caption() == QLatin1String("12.31 kg"); }, 5000))
        << entry().LBLWEIGHT->caption().toStdString();

    touch(frm->findChild<QWidget*>(QStringLiteral("BTNSAVE")));

    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0].text.toStdString();
    const QStringList row = committedRow(QStringLiteral(
        "SELECT ROLL_NUM, MACH_CODE, THIS_COUNT, WEIGHT, REAL_KG, IPT_CODE FROM MK_DAYMAKE"));
    EXPECT_EQ(row, (QStringList{"A01-26030201", "M01", "1480", "12.4", "12.31", "02"}));

    const QStringList files = QDir(labels).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(scan(QDir(labels).filePath(files[0])), QStringLiteral("A01-26030201"));
    EXPECT_EQ(wait->waits(), std::vector<float>{3.0f});

    EXPECT_FALSE(shell().SP1->isHidden());
    for (QWidget* w : {shell().SP2, shell().SP3, shell().SP4, shell().SP5, shell().SP6, shell().sspLot})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("0.0"));
    EXPECT_EQ(state().EntryBusy, 0);
}

namespace {

// The same wiring on a port fed by hand.
class ScaleWiring : public entrytest::EntryTerminal {};

} // namespace

TEST_F(ScaleWiring, LinesReachTheWeightExceptWhileTheCorrectionBarShows)
{
    // Every activation reopened the port and showed its state.
    EXPECT_GE(scalePort->openCount(), 1);
    EXPECT_EQ(scalePort->lastDevice(), QStringLiteral("COM2"));
    EXPECT_EQ(shell().LBLCONN->caption(), knit::ScaleLink::connectedText());
    EXPECT_EQ(shell().LBLCONN_ENG->caption(), knit::ScaleLink::connectedTextEnglish());

    chooseOrder(1);
    scalePort->feed("   20.05 kg\r\n");
    EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("20.05 kg"));

    // A roll open for correction: its stored weight must not be overwritten.
    entry().SPINS->hide();
    entry().SPUP->show();
    entry().LBLWEIGHT->setCaption(QStringLiteral("18.4"));
    scalePort->feed("   21.10 kg\r\n");
    EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("18.4"));
    entry().SPUP->hide();

    // The port gone: the next activation says so, and the terminal goes on.
    const int opens = scalePort->openCount();
    scalePort->setMissing(true);
    frm->Form_Activate();
    EXPECT_EQ(scalePort->openCount(), opens + 1);
    EXPECT_EQ(shell().LBLCONN->caption(), knit::ScaleLink::disconnectedText());
    EXPECT_EQ(shell().LBLCONN_ENG->caption(), knit::ScaleLink::disconnectedTextEnglish());
    EXPECT_TRUE(messages.shown().empty());
}
