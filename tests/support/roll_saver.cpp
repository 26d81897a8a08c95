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
//
// Over SQL Server (the stand-in, through the FreeTDS driver):
//   knit_roll_saver --server HOST,PORT --journal FOLDER --machines M01,M02
//                   --attempts N --first-count C [--driver-calls]
// Each attempt saves one roll on the next machine in turn with the
// revolution count C, C+1, ... (which tells the attempts apart in the store),
// and writes one line:
//   attempt <n> saved <roll number> <stored weight>
//   attempt <n> refused                  the "not saved" box was shown
//   attempt <n> doubt <roll number>      the commit's answer was lost
//   attempt <n> box <title>              any other box after the touch
// A terminal that ends (its link gone) is started again on a new connection,
// as the kiosk session does; each start writes "start". Then it writes
// "attempts done", waits for a line on standard input, ticks until the
// journal has nothing in doubt (terminals started again as needed) and
// writes "settled".
#include "platform/Clock.h"
#include "platform/LabelPrinter.h"
#include "platform/MessageService.h"
#include "platform/SerialPort.h"
#include "platform/TickSource.h"
#include "journal/FileJournal.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/db/OdbcConnection.h"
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
#include "terminal/shell/ShellView.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/RecordingLabelPrinter.h"
#include "support/RecordingMessageService.h"

#include <QApplication>
#include <QTest>
#include <QThread>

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

// The floor terminal's window with the saver's devices on a connection.
struct Terminal {
    knit::RecordingMessageService messages;
    knit::ManualTickSource ticks;
    std::unique_ptr<knit::FrmFac> frm;
    knit::RecordingLabelPrinter* printer = nullptr;
    std::shared_ptr<knit::FileJournal> journal;
    bool ended = false;

    Terminal(std::shared_ptr<knit::db::DbConnection> connection, const QString& journalFolder)
    {
        frm = std::make_unique<knit::FrmFac>(std::move(connection), messages, ticks);
        frm->setQuit([this](int) { ended = true; });
        frm->setAddressProvider([] { return QStringLiteral("10.0.0.161"); });
        journal = std::make_shared<knit::FileJournal>(journalFolder);
        frm->setJournal(journal);
        knit::RollEntryDevices devices;
        devices.scalePort = std::make_unique<knit::FakeSerialPort>();
        devices.scaleDevice = QStringLiteral("COM2");
        auto recording = std::make_unique<knit::RecordingLabelPrinter>();
        printer = recording.get();
        devices.labelPrinter = std::move(recording);
        devices.labelWait = std::make_unique<knit::SkippedWait>();
        knit::attachRollEntryDevices(*frm, std::move(devices));
        frm->weightCheck().setTolerance(knit::WeightTolerance::fromHundredths(0));
        frm->resize(1024, 768);
        frm->show();
        frm->Form_Activate();
        tick();
    }
    // The clock's tick (changes in doubt are looked up after it).
    void tick()
    {
        messages.clear();
        if (!ended)
            ticks.tick();
        QCoreApplication::processEvents();
    }
};

QString argument(const QStringList& args, const char* name)
{
    const qsizetype at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

// A terminal on a new connection through the server setting, started again
// until one comes up (the link may refuse a few).
std::unique_ptr<Terminal> startTerminal(const QString& server, const QString& journal, bool driverCalls)
{
    knit::db::OdbcOptions options;
    options.statementTimeoutSeconds = 1;
    options.renewLoginTimeoutSeconds = 2;
    options.transactions =
        driverCalls ? knit::db::TransactionControl::DriverCalls : knit::db::TransactionControl::BatchText;
    for (int tries = 0; tries < 200; ++tries) {
        try {
            auto connection = knit::db::openOdbc(
                knit::db::sqlServerConnectionString(QStringLiteral("FreeTDS"), server, QStringLiteral("KNIT"),
                                                    QStringLiteral("floor"), QStringLiteral("floor"), options),
                options);
            say(QStringLiteral("start"));
            return std::make_unique<Terminal>(std::move(connection), journal);
        } catch (const knit::db::DbError&) {
            QThread::msleep(100); // the link is down: the kiosk session waits and starts again
        }
    }
    return nullptr;
}

int saveOverServer(const QStringList& args)
{
    const QString server = argument(args, "--server");
    const QString journal = argument(args, "--journal");
    const QStringList machines = argument(args, "--machines").split(QLatin1Char(','));
    const int attempts = argument(args, "--attempts").toInt();
    const int firstCount = argument(args, "--first-count").toInt();
    const bool driverCalls = args.contains(QStringLiteral("--driver-calls"));
    const knit::Message notSaved = knit::RollRegistration::notSavedMessage();

    std::unique_ptr<Terminal> t;
    int attempt = 0;
    for (int preparations = 0; attempt < attempts && preparations < attempts * 20; ++preparations) {
        if (!t || t->ended) {
            t.reset();
            t = startTerminal(server, journal, driverCalls);
            if (!t)
                return 1;
        }
        t->tick();
        if (t->ended || !openMachine(*t->frm, machines[attempt % machines.size()]))
            continue;
        t->frm->orderSelection().BTNORD_Click(1);
        if (!t->messages.shown().empty() || t->frm->shell().SP4->isHidden())
            continue; // the board or the order could not be read: prepared again
        const int count = firstCount + attempt;
        t->frm->entry().LBLROLL_COUNT->setCaption(QString::number(count));
        t->frm->entry().LBLWEIGHT->setCaption(QStringLiteral("%1.%2 kg").arg(10 + attempt % 20).arg(attempt % 100, 2, 10, QLatin1Char('0')));
        const size_t printedBefore = t->printer->printed().size();
        const size_t doubtsBefore = t->journal->changesInDoubt().size();
        t->messages.clear();
        QTest::mouseClick(t->frm->registration().BTNSAVE, Qt::LeftButton);
        ++attempt;
        const QString n = QString::number(attempt);
        const std::vector<knit::ChangeInDoubt> doubts = t->journal->changesInDoubt();
        if (t->printer->printed().size() > printedBefore) {
            const knit::LabelTexts& label = t->printer->printed().back();
            say(QStringLiteral("attempt %1 saved %2 %3")
                    .arg(n, label[static_cast<int>(knit::LabelLine::RollNumber)],
                         label[static_cast<int>(knit::LabelLine::Weight)]));
        } else if (doubts.size() > doubtsBefore) {
            say(QStringLiteral("attempt %1 doubt %2").arg(n, doubts.back().roll));
        } else if (!t->messages.shown().empty() && t->messages.shown().front() == notSaved) {
            say(QStringLiteral("attempt %1 refused").arg(n));
        } else {
            say(QStringLiteral("attempt %1 box %2").arg(n, t->messages.shown().empty() ? QStringLiteral("none")
                                                                                     : t->messages.shown().front().title));
        }
    }
    say(QStringLiteral("attempts done"));
    std::string line;
    if (!std::getline(std::cin, line))
        return 0;
    // The link is whole again: what is in doubt is looked up.
    for (int ticks = 0; ticks < 200; ++ticks) {
        if (!t || t->ended) {
            t.reset();
            t = startTerminal(server, journal, driverCalls);
            if (!t)
                return 1;
        }
        t->tick();
        if (!t->ended && t->journal->changesInDoubt().empty()) {
            say(QStringLiteral("settled"));
            return 0;
        }
    }
    say(QStringLiteral("unsettled"));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--server")))
        return saveOverServer(args);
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
