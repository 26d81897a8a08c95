// knitfloor-sqlserver-standin STOREFILE [--port N] [--round-trip-ms N]
//
// Serves an embedded store file as a SQL Server on 127.0.0.1 (TDS 7.4, no
// encryption), so that the terminal can be run over unixODBC and the FreeTDS
// driver without a real server. For development only.

#include "support/standin/SqlServerStandIn.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace {

// Installed for SIGINT and SIGTERM so that Ctrl+C or a kill ends the event loop, and main still
// reaches server.stop().
void quitOnSignal(int) { QCoreApplication::quit(); }

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a knitfloor store file as a SQL Server on 127.0.0.1."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("STOREFILE"), QStringLiteral("The embedded store to serve."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (default 1433)."), QStringLiteral("N"),
                                  QStringLiteral("1433"));
    const QCommandLineOption delay(QStringLiteral("round-trip-ms"),
                                   QStringLiteral("Hold every answer this many milliseconds (default 0)."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(port);
    parser.addOption(delay);
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    bool portOk = false, delayOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    const int delayMs = parser.value(delay).toInt(&delayOk);
    // toUInt accepts any value that fits 32 bits, so a port such as 70000 parses but is refused
    // here; a negative delay is refused too. Any bad value prints the full help and exits with 2.
    if (files.size() != 1 || !portOk || portNumber > 65535 || !delayOk || delayMs < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }

    knit::standin::SqlServerStandIn server;
    try {
        // The store path is made absolute before it is served; a failure to start arrives as an
        // exception and ends the program with 1.
        server.start(QFileInfo(files.first()).absoluteFilePath(), nullptr, static_cast<quint16>(portNumber));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The delay is set only after start has succeeded.
    server.setRoundTripDelay(delayMs);
    std::printf("Serving %s as SQL Server at %s (round trip %d ms). Ctrl+C ends.\n", qPrintable(files.first()),
                qPrintable(server.server()), delayMs);
    // Flushes at once so that the line shows up even when stdout is a pipe and not a terminal.
    std::fflush(stdout);
    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);
    // exec returns after quitOnSignal calls quit, and the server is then stopped before its code
    // is returned.
    const int rc = app.exec();
    server.stop();
    return rc;
}
