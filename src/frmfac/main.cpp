#include "journal/FileJournal.h"
#include "platform/DeviceSettings.h"
#include "platform/MessageLog.h"
#include "platform/MessageService.h"
#include "platform/OperatorLanguage.h"
#include "platform/ScreenCover.h"
#include "platform/SingleInstance.h"
#include "platform/widgets/TouchLook.h"
#include "platform/TickSource.h"
#include "frmfac/RollEntryWiring.h"
#include "query/QueryScreenHost.h"
#include "startup/SettingsStore.h"
#include "startup/StartSequence.h"
#include "frmfac/FrmFac.h"

#include <QApplication>
#include <QTextStream>

#include <cstring>

namespace {

// Boxes go on screen, unless KNITFLOOR_MESSAGE_LOG names a file: then each box
// is appended to it as a line, questions answered from the explicit list in
// KNITFLOOR_MESSAGE_ANSWERS and with No without one, so that scripts and tests
// can run the real program unattended.
std::unique_ptr<knit::MessageService> makeMessageService()
{
    const QString log = qEnvironmentVariable("KNITFLOOR_MESSAGE_LOG");
    if (!log.isEmpty())
        return std::make_unique<knit::MessageLogService>(
            log, knit::MessageLogService::answersFromText(qEnvironmentVariable("KNITFLOOR_MESSAGE_ANSWERS")));
    return std::make_unique<knit::QtMessageService>();
}

// The floor terminal window over the whole screen, on the shared connection.
// It makes its own data access object from the connection, so the start's Db goes.
knit::WindowFactory floorTerminal(knit::TickSource& ticks)
{
    return [&ticks](knit::ConnectionHost& host, std::unique_ptr<knit::RecordAccess>, knit::MessageService& messages) {
        auto window = std::make_unique<knit::FrmFac>(host.Connection(), messages, ticks, knit::exitCodeReadAtStart());
        // Boxes belong to the window, so that they stay above it.
        if (auto* boxes = dynamic_cast<knit::QtMessageService*>(&messages))
            boxes->setParent(window.get());
        // The scale and the label printer, before the first activation opens the port.
        knit::attachProgramRollEntryDevices(*window);
        // The journal of changes, with the labels a last run left pending.
        knit::FrmFac* frm = window.get();
        window->setJournal(std::make_shared<knit::FileJournal>(
            knit::DeviceSettings::load().journalFolder, [frm](const QString& error) { frm->reportJournalFailure(error); }));
        (new knit::ScreenCover(window.get()))->show();
        // The order progress window opens from the working date and goes
        // when the terminal ends.
        auto* queryScreen = new knit::QueryScreenHost(host.Connection(), messages, window.get());
        window->setQueryScreenOpener([queryScreen] { queryScreen->open(); });
        window->setOtherWindowsUnloader([queryScreen] { queryScreen->unload(); });
        return std::unique_ptr<QWidget>(std::move(window));
    };
}

const char* const kUsage =
    "Usage: knitfloor [--help] [--version] [Qt options]\n"
    "The floor terminal of a knitting mill: registers fabric rolls with their weight and label.\n"
    "Settings: ZELCONF_VIET.DAT (written by knitfloor-settings) and knitfloor.ini in /etc/knitfloor,\n"
    "or in the folder named by KNITFLOOR_SYSTEM_DIR.\n";

// --help and --version are answered before any window system is needed.
bool answeredCommandLine(int argc, char** argv, int& status)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
            QTextStream(stdout) << "knitfloor " << KNITFLOOR_VERSION << Qt::endl;
            status = 0;
            return true;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            QTextStream(stdout) << kUsage;
            status = 0;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    int status = 0;
    if (answeredCommandLine(argc, argv, status))
        return status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("knitfloor"));
    QApplication::setApplicationVersion(QStringLiteral(KNITFLOOR_VERSION));
    const knit::DeviceSettings device = knit::DeviceSettings::load();
    if (device.hidePointer)
        knit::hideMousePointer();
    // The operator's language, before the first box or window is built.
    const knit::OperatorLanguage language(device.language, knit::translationFolders());
    if (!language.problem().isEmpty())
        QTextStream(stderr) << "knitfloor: " << language.problem() << Qt::endl;
    // Before the first box: the start-up messages are Korean too.
    knit::ui::applyTouchLook(app, language.code());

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
