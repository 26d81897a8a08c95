// knitfloor-board-screens: pictures of the shift board for the README and for
// review, as Debian's Chromium (without a screen) shows it: the office view
// and the big screen (1920 x 1080), on the demo mill (seed 1) as it stood on
// 2026-03-02 at 10:30 of the day shift. The day, the seed and the time are
// fixed, so the pictures come out the same on every run.
//
//   knitfloor-board-screens --out docs/screens
#include "DemoMill.h"
#include "board/BoardService.h"
#include "platform/OperatorLanguage.h"
#include "platform/db/EmbeddedStore.h"
#include "support/HeadlessChromium.h"
#include "support/ManualClock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the shift board's views to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder of the pictures."), QStringLiteral("folder"));
    parser.addOption(out);
    parser.process(app);
    QTextStream err(stderr);
    if (!parser.isSet(out)) {
        err << "knitfloor-board-screens: --out is required" << Qt::endl;
        return 2;
    }
    if (chromium::program().isEmpty()) {
        err << "knitfloor-board-screens: chromium is not installed (scripts/setup.sh installs it)" << Qt::endl;
        return 1;
    }
    const QDir folder(parser.value(out));
    QDir().mkpath(folder.path());

    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("demo.db"));
    knit::demo::DemoOptions options;
    options.seed = 1;
    options.today = QDate(2026, 3, 2);
    knit::demo::buildDemoStore(store, options);
    const QDateTime now(options.today, QTime(10, 30));
    auto clock = std::make_shared<knit::ManualClock>(now);
    auto connection = knit::db::openEmbeddedStore(store, clock);
    // The demo knits the whole day ahead; the mill as it stood at 10:30 has
    // none of the rolls saved later.
    QString error;
    if (!connection->execute(QStringLiteral("DELETE FROM MK_DAYMAKE WHERE INS_DATE > '%1'")
                                 .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                             &error)) {
        err << "knitfloor-board-screens: " << error << Qt::endl;
        return 1;
    }

    knit::board::BoardSettings settings;
    settings.listen.port = 0;
    settings.refreshSeconds = 3600;
    knit::board::BoardService board([connection] { return connection; }, settings, nullptr);
    board.start();
    board.refreshNow();
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(board.port());

    struct Shot {
        const char* file;
        const char* query;
        int width, height;
    };
    const Shot shots[] = {
        {"board-office.png", "", 1600, 1300},
        {"board-floor-screen.png", "?screen=floor", 1920, 1080},
    };
    int failed = 0;
    for (const Shot& s : shots) {
        const QString png = folder.filePath(QString::fromLatin1(s.file));
        QString log;
        if (chromium::screenshot(url + QString::fromLatin1(s.query), png, s.width, s.height, 3000, &log)) {
            QTextStream(stdout) << png << Qt::endl;
        } else {
            err << "knitfloor-board-screens: no picture " << png << "\n" << log << Qt::endl;
            ++failed;
        }
    }
    board.stop();
    return failed ? 1 : 0;
}
