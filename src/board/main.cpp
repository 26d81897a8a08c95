// knitfloor-board: the supervisor's shift board. Reads the mill's database
// with the board's login (read rights are enough) and serves one web page
// with the whole floor of the shift, live.
#include "board/BoardService.h"
#include "board/BoardSettings.h"
#include "platform/OperatorLanguage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pthread.h>
#endif

namespace {

void say(const QString& line)
{
    QTextStream(stderr) << "knitfloor-board: " << line << Qt::endl;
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
#ifdef Q_OS_UNIX
    // Before any thread exists, so that every thread inherits the mask.
    quitOnSignals();
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("knitfloor-board"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KNITFLOOR_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The shift board of a knitting mill: the whole floor of the shift on a web page.\n"
        "Settings: [board] in knitfloor.ini (listen, refresh_seconds, idle_minutes, rotate_seconds,\n"
        "language, settings) and the settings record ZELCONF_VIET.DAT (or the one [board] settings=\n"
        "names), in /etc/knitfloor or the folder named by KNITFLOOR_SYSTEM_DIR.\n"
        "Open http://ADDRESS:PORT/ in a browser; http://ADDRESS:PORT/?screen=floor on a big screen."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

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
