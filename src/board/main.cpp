// knitfloor-board: the supervisor's shift board. Reads the mill's database
// with the board's login (read rights are enough) and serves one web page
// with the whole floor of the shift, live.
#include "board/BoardService.h"
#include "board/BoardSettings.h"
#include "platform/OperatorLanguage.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pthread.h>
#endif

namespace {

const char* const kUsage =
    "Usage: knitfloor-board [--help] [--version]\n"
    "The shift board of a knitting mill: the whole floor of the shift on a web page.\n"
    "Settings: [board] in knitfloor.ini (listen, refresh_seconds, idle_minutes, rotate_seconds, language,\n"
    "settings) and the settings record ZELCONF_VIET.DAT (or the one [board] settings= names), in\n"
    "/etc/knitfloor or the folder named by KNITFLOOR_SYSTEM_DIR.\n"
    "Open http://ADDRESS:PORT/ in a browser; http://ADDRESS:PORT/?screen=floor for a big screen.\n";

void say(const QString& line)
{
    QTextStream(stderr) << "knitfloor-board: " << line << Qt::endl;
}

bool answeredCommandLine(int argc, char** argv, int& status)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
            QTextStream(stdout) << "knitfloor-board " << KNITFLOOR_VERSION << Qt::endl;
            status = 0;
            return true;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            QTextStream(stdout) << kUsage;
            status = 0;
            return true;
        }
        QTextStream(stderr) << "knitfloor-board: unknown option " << argv[i] << "\n" << kUsage;
        status = 2;
        return true;
    }
    return false;
}

#ifdef Q_OS_UNIX
// SIGINT and SIGTERM end the event loop: they are blocked in every thread and
// taken by one waiting thread, which asks the application to quit.
void quitOnSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        sigwait(&set, &signal);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
}
#endif

} // namespace

int main(int argc, char** argv)
{
    int status = 0;
    if (answeredCommandLine(argc, argv, status))
        return status;
#ifdef Q_OS_UNIX
    // Before any thread exists, so that every thread inherits the mask.
    quitOnSignals();
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("knitfloor-board"));

    const knit::board::BoardSettings settings = knit::board::BoardSettings::load();
    for (const QString& problem : settings.problems())
        say(problem);
    const knit::OperatorLanguage language(settings.language, knit::translationFolders());
    if (!language.problem().isEmpty())
        say(language.problem());

    knit::board::BoardService board(knit::board::settingsRecordConnection(settings), settings, say);
    try {
        board.start();
    } catch (const std::exception& e) {
        say(QString::fromUtf8(e.what()));
        return 1;
    }
    knit::board::ListenAddress address = settings.listen;
    address.port = board.port();
    QTextStream(stdout) << "knitfloor-board: http://" << address.text() << "/" << Qt::endl;
    const int result = app.exec();
    board.stop();
    return result;
}
