// knitfloor-scale-sim: plays the terminal's weighing scale on a serial device
// or pseudo-terminal. Enter sends a new random weight, a typed number sends
// that weight, "q" ends; --every sends a random weight on a timer as well.
#include "WeightLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

using namespace knit::scalesim;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("knitfloor-scale-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes weight lines (\"  12.34 kg\" CR LF) to DEVICE at 9600 baud, 8N1.\n"
        "Enter sends a random weight, a typed number sends that weight, q quits."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("device"), QStringLiteral("Serial device or pseudo-terminal."));
    const QCommandLineOption every(QStringLiteral("every"),
                                   QStringLiteral("Also send a random weight every SECONDS."),
                                   QStringLiteral("seconds"));
    const QCommandLineOption minKg(QStringLiteral("min"), QStringLiteral("Lowest random weight (default 8)."),
                                   QStringLiteral("kg"), QStringLiteral("8"));
    const QCommandLineOption maxKg(QStringLiteral("max"), QStringLiteral("Highest random weight (default 30)."),
                                   QStringLiteral("kg"), QStringLiteral("30"));
    parser.addOptions({every, minKg, maxKg});
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) {
        err << "knitfloor-scale-sim: name one serial device (see --help)\n";
        return 2;
    }
    // Both bounds go through parseWeight, so each must fit a scale line. A minimum equal to the
    // maximum is allowed, and then every random weight is that value.
    const auto low = parseWeight(parser.value(minKg));
    const auto high = parseWeight(parser.value(maxKg));
    if (!low || !high || *low > *high) {
        err << "knitfloor-scale-sim: --min and --max must be weights with min <= max\n";
        return 2;
    }
    double seconds = 0;
    if (parser.isSet(every)) {
        bool ok = false;
        seconds = parser.value(every).toDouble(&ok);
        // !(seconds > 0) also refuses NaN. The cap of 86400 seconds keeps the timer interval,
        // 86,400,000 ms, within an int.
        if (!ok || !(seconds > 0) || seconds > 86400) {
            err << "knitfloor-scale-sim: --every takes a number of seconds above 0\n";
            return 2;
        }
    }

    QSerialPort port;
    port.setPortName(args.front());
    // Opened write-only, then set to 9600 baud, 8N1, no flow control; if any of these steps fails,
    // the program exits with code 1.
    if (!port.open(QIODevice::WriteOnly) || !port.setBaudRate(QSerialPort::Baud9600)
        || !port.setDataBits(QSerialPort::Data8) || !port.setParity(QSerialPort::NoParity)
        || !port.setStopBits(QSerialPort::OneStop) || !port.setFlowControl(QSerialPort::NoFlowControl)) {
        err << "knitfloor-scale-sim: can't open " << args.front() << ": " << port.errorString() << '\n';
        return 1;
    }
    // Only write and resource errors, such as a device that went away, end the program, with exit
    // code 1; other serial errors are ignored.
    QObject::connect(&port, &QSerialPort::errorOccurred, &app, [&](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::WriteError || e == QSerialPort::ResourceError) {
            err << "knitfloor-scale-sim: " << port.errorString() << '\n';
            err.flush();
            port.close();
            QCoreApplication::exit(1);
        }
    });

    const auto send = [&](double kg) {
        const QByteArray line = weightLine(kg);
        port.write(line);
        // trimmed() drops the leading blanks and the CR LF, so the echo reads like "sent 12.34
        // kg".
        out << "sent " << QString::fromLatin1(line.trimmed()) << '\n';
        out.flush();
    };
    const auto sendRandom = [&] {
        // generateDouble() lies in [0, 1), so the weight runs from low up to high. Rounding to
        // hundredths matches the line's two decimals: low 8, high 30 and 0.5 give 19.00.
        const double kg = *low + QRandomGenerator::global()->generateDouble() * (*high - *low);
        send(std::round(kg * 100.0) / 100.0);
    };

    QTimer timer;
    if (seconds > 0) {
        QObject::connect(&timer, &QTimer::timeout, &app, sendRandom);
        // The interval is in milliseconds: --every 2.5 gives 2500.
        timer.start(int(seconds * 1000));
    }

    // Typed lines come from a reader thread and are handled on the main
    // thread; at end of input the program stays only for its timer.
    const bool timed = seconds > 0;
    // send and sendRandom are copied into the thread, but they hold references to locals of main.
    // Those locals stay alive because main never returns; it ends through std::exit.
    std::thread([&app, timed, send, sendRandom, &err] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString typed = QString::fromLocal8Bit(line.c_str()).trimmed();
            // Each line is posted to the main thread, so the port and stdout are only used there;
            // typed is captured by value.
            QMetaObject::invokeMethod(&app, [=, &err] {
                if (typed == QLatin1String("q") || typed == QLatin1String("quit")) {
                    QCoreApplication::quit();
                } else if (typed.isEmpty()) {
                    sendRandom();
                } else if (const auto kg = parseWeight(typed)) {
                    send(*kg);
                } else {
                    err << "not a weight: " << typed << '\n';
                    err.flush();
                }
            }, Qt::QueuedConnection);
        }
        // At end of input with a timer, the program keeps sending until a write error stops it or
        // it is killed.
        if (!timed)
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();

    const int rc = app.exec();
    // Waits up to one second for queued bytes to reach the device before closing it.
    port.flush();
    port.waitForBytesWritten(1000);
    port.close(); // releases the serial lock file, which std::exit would leave
    out.flush();
    // std::exit leaves `app` alive for the reader thread, which may still be
    // blocked on input and post one more line.
    std::exit(rc);
}
