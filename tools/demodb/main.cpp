// knitfloor-demodb: builds an embedded store filled with a demo mill.
#include "DemoMill.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("knitfloor-demodb"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds an embedded store holding a demo knitting mill."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Store file to write."),
                                       QStringLiteral("FILE"), QStringLiteral("knitfloor-demo.db"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the generator (default 1)."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption todayOption(QStringLiteral("today"),
                                         QStringLiteral("Day the demo stands on (default the current date)."),
                                         QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption historyOption(QStringLiteral("history-years"),
                                           QStringLiteral("Years of past production to add (default 0)."),
                                           QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption forceOption(QStringLiteral("force"), QStringLiteral("Replace an existing file."));
    parser.addOptions({outOption, seedOption, todayOption, historyOption, forceOption});
    parser.process(app);

    knit::demo::DemoOptions options;
    bool ok = false;
    // toULongLong refuses signs, fractions and text. Every argument error exits with 2, and 1 is
    // kept for file and build failures.
    options.seed = parser.value(seedOption).toULongLong(&ok);
    if (!ok) {
        err << "The seed must be a whole number: " << parser.value(seedOption) << Qt::endl;
        return 2;
    }
    // Without --today the options keep their default, the current date.
    if (parser.isSet(todayOption)) {
        // Only this exact pattern is read; a day that does not exist, such as the thirtieth of
        // February, gives an invalid date.
        options.today = QDate::fromString(parser.value(todayOption), QStringLiteral("yyyy-MM-dd"));
        if (!options.today.isValid()) {
            err << "The date must be written YYYY-MM-DD: " << parser.value(todayOption) << Qt::endl;
            return 2;
        }
    }
    options.historyYears = parser.value(historyOption).toInt(&ok);
    // toInt fails on anything that is not a number; the range check then refuses negatives and
    // more than 20 years.
    if (!ok || options.historyYears < 0 || options.historyYears > 20) {
        err << "History years must be a whole number from 0 to 20: " << parser.value(historyOption) << Qt::endl;
        return 2;
    }

    const QString path = parser.value(outOption);
    // buildDemoStore requires that the file not exist, so an existing file is refused here, or
    // removed with --force.
    if (QFileInfo::exists(path)) {
        if (!parser.isSet(forceOption)) {
            err << path << " already exists; use --force to replace it." << Qt::endl;
            return 1;
        }
        // The -wal and -shm files go too, so SQLite does not join the old store's journal to the
        // new file of the same name. They are only looked for when the main file exists.
        for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
            if (QFileInfo::exists(file) && !QFile::remove(file)) {
                err << "Cannot remove " << file << Qt::endl;
                return 1;
            }
    }

    try {
        QElapsedTimer timer;
        timer.start();
        // Any failure in the build throws and ends in the catch below with exit code 1.
        const knit::demo::DemoSummary summary = knit::demo::buildDemoStore(path, options);
        // elapsed() counts milliseconds, so 12345 ms prints as 12.345 s.
        out << "Built " << path << " for " << options.today.toString(Qt::ISODate) << " in "
            << timer.elapsed() / 1000.0 << " s: " << summary.machines << " machines, " << summary.rollOrders
            << " roll orders, " << summary.dayOrders << " day orders, " << summary.rolls << " rolls." << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        err << "Demo store not built: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}
