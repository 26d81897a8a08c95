// knitfloor-settings: writes the terminal's settings data file from the
// values given on the command line.
#include "startup/SettingsStore.h"
#include "startup/SettingsWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <string>

// Checks the options, fills a settings record from them and hands it to writeSettingsFile; it
// returns 2 on a usage error before anything else happens, 1 when the writer refuses the record,
// and 0 once the file is written.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("knitfloor-settings"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the settings data file ZELCONF_VIET.DAT of the knitfloor terminal.\n"
        "Each value holds at most 30 printable ASCII characters. Use the server \"(embedded)\"\n"
        "with a database file named relative to the settings file's folder for the embedded store."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("SQL Server host, or \"(embedded)\"."),
                                    QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Database user ID."), QStringLiteral("id"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("Password of the user (visible to other users of the PC "
                                                     "while the command runs; see --password-stdin)."),
                                      QStringLiteral("text"));
    const QCommandLineOption passwordStdin(QStringLiteral("password-stdin"),
                                           QStringLiteral("Read the password from the first line of standard input."));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name (or store file)."),
                                      QStringLiteral("name"));
    const QCommandLineOption exitCode(QStringLiteral("exit-code"),
                                      QStringLiteral("Code that ends the terminal from its exit panel "
                                                     "(capital letters, digits, - . ,); default %1.")
                                          .arg(QString::fromLatin1(knit::DefaultExitCode)),
                                      QStringLiteral("code"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("File to write; default %1.").arg(knit::settingsFilePath()),
                                    QStringLiteral("file"));
    parser.addOptions({server, user, password, passwordStdin, database, exitCode, output});
    // process() deals with --help itself and ends the program there, as it does on an unknown
    // option, so the checks below only see a parsed command line.
    parser.process(app);

    QTextStream err(stderr);
    // Only the server and the database are enforced here; a missing user, password or exit code
    // leaves value() returning an empty string, and that empty string goes into the record.
    if (!parser.isSet(server) || !parser.isSet(database)) {
        err << "knitfloor-settings: --server and --database are required (see --help)." << Qt::endl;
        return 2;
    }
    // With both set, the stdin line read below would overwrite the --password value, so the pair
    // is refused instead.
    if (parser.isSet(password) && parser.isSet(passwordStdin)) {
        err << "knitfloor-settings: give the password either with --password or with --password-stdin." << Qt::endl;
        return 2;
    }

    knit::SettingsRecord record;
    record.server = parser.value(server);
    record.userId = parser.value(user);
    record.password = parser.value(password);
    record.database = parser.value(database);
    record.exitCode = parser.value(exitCode);
    // Here --password cannot be set, so the empty value stored just above is replaced by the line
    // from standard input.
    if (parser.isSet(passwordStdin)) {
        std::string line;
        char buffer[256];
        // fgets reads at most 255 characters plus the terminator, so a longer line is cut there;
        // on empty input or a read error the password stays empty.
        if (std::fgets(buffer, sizeof buffer, stdin))
            line = buffer;
        // Strips the line ending, including a carriage return before the newline, so "abc\r\n"
        // becomes "abc".
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        record.password = QString::fromStdString(line);
    }

    // Falls back to the same default path that the --output help text names.
    const QString path = parser.isSet(output) ? parser.value(output) : knit::settingsFilePath();
    QString error;
    if (!knit::writeSettingsFile(path, record, &error)) {
        // The writer's reason is printed on its own line after the headline.
        err << "knitfloor-settings: nothing written." << Qt::endl << error << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Wrote " << path << Qt::endl;
    return 0;
}
