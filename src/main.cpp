#include "platform/MessageLog.h"
#include "platform/MessageService.h"
#include "platform/SingleInstance.h"
#include "platform/widgets/TouchLook.h"
#include "platform/TickSource.h"
#include "production/RollEntryWiring.h"
#include "startup/SettingsStore.h"
#include "startup/StartSequence.h"
#include "terminal/FrmFac.h"

#include <QApplication>
#include <QTextStream>

namespace {

// Boxes go on screen, unless KNITFLOOR_MESSAGE_LOG names a file: then each box
// is appended to it as a line and answered with its default, so that scripts
// and tests can run the real program unattended.
std::unique_ptr<knit::MessageService> makeMessageService()
{
    const QString log = qEnvironmentVariable("KNITFLOOR_MESSAGE_LOG");
    if (!log.isEmpty())
        return std::make_unique<knit::MessageLogService>(log);
    return std::make_unique<knit::QtMessageService>();
}

// The floor terminal window, full screen, on the shared connection. It makes
// its own data access object from the connection, so the start's Db goes.
knit::WindowFactory floorTerminal(knit::TickSource& ticks)
{
    return [&ticks](knit::ConnectionHost& host, std::unique_ptr<knit::RecordAccess>, knit::MessageService& messages) {
        auto window = std::make_unique<knit::FrmFac>(host.Connection(), messages, ticks,
                                                     [] { return knit::configuredExitCode(); });
        // The scale and the label printer, before the first activation opens the port.
        knit::attachProgramRollEntryDevices(*window);
        window->showFullScreen();
        return std::unique_ptr<QWidget>(std::move(window));
    };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("knitfloor"));
    // Before the first box: the start-up messages are Korean too.
    knit::ui::applyTouchLook(app);

    const std::unique_ptr<knit::MessageService> messages = makeMessageService();
    knit::SingleInstance instance(QStringLiteral("knitfloor"));
    knit::QtTickSource ticks;
    knit::StartedProgram program = knit::runStartSequence(*messages, instance, floorTerminal(ticks));
    if (!program.running())
        return program.exitStatus;

    // One line for whoever started the program (and for tests): it is up.
    QTextStream(stderr) << "knitfloor: running" << Qt::endl;
    return QApplication::exec();
}
