// Saves rolls through the floor terminal's real save path, for the
// reliability tests: the window FRMFAC on the offscreen platform, on an
// embedded store, with a fake scale port, a recording label printer and the
// label window's wait skipped. For each roll it ticks the clock, touches section 01, the
// machine, an order (1 and 2 in turn), types the count, shows a weight and
// touches BTNSAVE, then writes one line to standard output and flushes it:
//
//   saved <roll number> <stored weight>   committed and labelled
//   refused <roll number>                 the "not saved" box was shown
//   box <title>                           any other box
//   ended <status>                        the window ended the program
//
// Usage: knit_roll_saver <store> <machine code> <rolls> [--step]
// With --step it writes "ready <n>" before each save and waits for a line
// on standard input (the test moves the store in between).
#include "platform/Clock.h"
#include "platform/LabelPrinter.h"
#include "platform/MessageService.h"
#include "platform/SerialPort.h"
#include "platform/TickSource.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/TouchLabel.h"
#include "production/OrderSelection.h"
#include "frmfac/RollEntryWiring.h"
#include "production/RollRegistration.h"
#include "production/WeightCheck.h"
#include "terminal/entry/EntryPanel.h"
#include "records/LabelWindow.h"
#include "frmfac/FrmFac.h"
#include "terminal/machines/MachineSelection.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/RecordingLabelPrinter.h"
#include "support/RecordingMessageService.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

bool openMachine(knit::FrmFac& frm, const QString& machineCode)
{
    frm.machines().BTN_S_Click(1);
    for (int j = 1; j <= 70; ++j) {
        knit::ui::PictureButton* b = frm.machines().machineButton(j);
        if (!b->isHidden() && b->tag() == machineCode) {
            frm.machines().BTN_HO_Click(j);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: knit_roll_saver <store> <machine code> <rolls> [--step]\n");
        return 2;
    }
    const QString store = args[1];
    const QString machine = args[2];
    const int rolls = args[3].toInt();
    const bool step = args.contains(QStringLiteral("--step"));

    auto clock = std::make_shared<knit::ManualClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 15, 30)));
    knit::RecordingMessageService messages;
    knit::ManualTickSource ticks;
    knit::FrmFac frm(knit::db::openEmbeddedStore(store, clock), messages, ticks);
    frm.setQuit([](int status) {
        say(QStringLiteral("ended %1").arg(status));
        std::_Exit(3);
    });
    frm.setAddressProvider([] { return QStringLiteral("10.0.0.161"); });
    knit::RollEntryDevices devices;
    devices.scalePort = std::make_unique<knit::FakeSerialPort>();
    devices.scaleDevice = QStringLiteral("COM2");
    auto recording = std::make_unique<knit::RecordingLabelPrinter>();
    knit::RecordingLabelPrinter* printer = recording.get();
    devices.labelPrinter = std::move(recording);
    devices.labelWait = std::make_unique<knit::SkippedWait>();
    knit::attachRollEntryDevices(frm, std::move(devices));
    // The weights below vary on purpose (each roll's stored weight tells it
    // apart); the check against the order's usual weight would ask about them.
    frm.weightCheck().setTolerance(knit::WeightTolerance::fromHundredths(0));
    frm.resize(1024, 768);
    frm.show();
    frm.Form_Activate();
    ticks.tick();
    QCoreApplication::processEvents();

    const knit::Message notSaved = knit::RollRegistration::notSavedMessage();
    for (int i = 0; i < rolls; ++i) {
        messages.clear();
        // The clock's tick, as every half second in the program: it reads the
        // server's time and ends the program when there is none.
        ticks.tick();
        QCoreApplication::processEvents();
        if (!openMachine(frm, machine)) {
            say(QStringLiteral("box no machine %1").arg(machine));
            return 1;
        }
        frm.orderSelection().BTNORD_Click(1 + i % 2);
        for (const knit::Message& m : messages.shown())
            say(QStringLiteral("box ") + m.title);
        if (!messages.shown().empty())
            continue;
        frm.entry().LBLROLL_COUNT->setCaption(QStringLiteral("1480"));
        frm.entry().LBLWEIGHT->setCaption(QStringLiteral("%1.%2 kg").arg(10 + i % 20).arg(i % 100, 2, 10, QLatin1Char('0')));
        if (step) {
            say(QStringLiteral("ready %1").arg(i + 1));
            std::string line;
            if (!std::getline(std::cin, line))
                return 0;
        }
        const size_t printedBefore = printer->printed().size();
        const QString shownNumber = frm.entry().LBLROLL_NO->caption().trimmed();
        QTest::mouseClick(frm.registration().BTNSAVE, Qt::LeftButton);
        for (const knit::Message& m : messages.shown()) {
            if (m == notSaved)
                say(QStringLiteral("refused ") + shownNumber);
            else
                say(QStringLiteral("box ") + m.title);
        }
        if (printer->printed().size() > printedBefore) {
            const knit::LabelTexts& label = printer->printed().back();
            say(QStringLiteral("saved %1 %2")
                    .arg(label[static_cast<int>(knit::LabelLine::RollNumber)],
                         label[static_cast<int>(knit::LabelLine::Weight)]));
        }
    }
    return 0;
}
