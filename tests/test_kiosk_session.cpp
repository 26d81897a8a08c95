// The kiosk session script restarting the terminal: the waits it asks for
// after abnormal ends. The terminal, `sleep` and `date` are fakes that share
// one fake clock (a file of seconds): a fake run or sleep moves it on, so no
// test waits on real time.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

struct TerminalRun {
    int status;
    int seconds; // how long the fake terminal runs
};

struct SessionEnd {
    int exitCode = -1;
    QStringList sleeps; // the seconds of each wait asked for, in order
    QStringList arguments; // what each run of the terminal was given
    QString errors;
};

bool writeScript(const QString& path, const QString& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream(&file) << "#!/bin/sh\n" << body;
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Runs the kiosk session with a terminal that ends as the runs say, one
// after the other (the last one must end it: status 0).
SessionEnd runSession(const std::vector<TerminalRun>& runs)
{
    SessionEnd end;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return end;
    }
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString state = dir.path();
    {
        QFile clock(state + QStringLiteral("/clock"));
        clock.open(QIODevice::WriteOnly);
        clock.write("1000000\n");
        QFile plan(state + QStringLiteral("/runs"));
        plan.open(QIODevice::WriteOnly);
        for (const TerminalRun& r : runs)
            plan.write(QStringLiteral("%1 %2\n").arg(r.status).arg(r.seconds).toUtf8());
    }
    // Moves the fake clock on by $1 seconds.
    const QString advance = QStringLiteral("advance() { echo $(( $(cat \"$STATE/clock\") + $1 )) > \"$STATE/clock\"; }\n");
    bool written =
        writeScript(bin + QStringLiteral("/date"), QStringLiteral("cat \"$STATE/clock\"\n"))
        && writeScript(bin + QStringLiteral("/sleep"),
                       advance + QStringLiteral("echo \"$1\" >> \"$STATE/sleeps\"\nadvance \"$1\"\n"))
        && writeScript(bin + QStringLiteral("/xset"), QStringLiteral("exit 0\n"))
        && writeScript(bin + QStringLiteral("/knitfloor"),
                       advance + QStringLiteral("echo \"$*\" >> \"$STATE/arguments\"\n"
                                                "read status seconds < \"$STATE/runs\" || exit 99\n"
                                                "sed -i 1d \"$STATE/runs\"\n"
                                                "advance \"$seconds\"\n"
                                                "exit \"$status\"\n"));
    if (!written) {
        ADD_FAILURE() << "the fakes could not be written";
        return end;
    }

    QProcess session;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    env.insert(QStringLiteral("STATE"), state);
    env.insert(QStringLiteral("KNITFLOOR_PROGRAM"), bin + QStringLiteral("/knitfloor"));
    session.setProcessEnvironment(env);
    session.start(QStringLiteral("/bin/sh"), {QStringLiteral(KNIT_KIOSK_SESSION), QStringLiteral("-platform"),
                                              QStringLiteral("xcb")});
    if (!session.waitForFinished(20000)) {
        session.kill();
        session.waitForFinished();
        ADD_FAILURE() << "the session did not end";
    }
    end.exitCode = session.exitCode();
    end.errors = QString::fromUtf8(session.readAllStandardError());
    end.sleeps = lines(state + QStringLiteral("/sleeps"));
    end.arguments = lines(state + QStringLiteral("/arguments"));
    return end;
}

} // namespace

TEST(KioskSession, WaitsLongerAfterEachAbnormalEnd)
{
    struct Case {
        const char* name;
        std::vector<TerminalRun> runs;
        const char* sleeps; // the waits asked for, in order
    };
    const Case cases[] = {
        {"left through the exit panel at once", {{0, 5}}, ""},
        {"server down: doubling up to 30 s",
         {{1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {0, 60}},
         "2 4 8 16 30 30 30"},
        {"killed by a signal counts as abnormal", {{137, 1}, {134, 1}, {0, 1}}, "2 4"},
        {"a run of 10 minutes starts the waits again",
         {{1, 3}, {1, 3}, {1, 3}, {1, 600}, {1, 3}, {0, 1}},
         "2 4 8 2 4"},
        {"a run just short of 10 minutes does not", {{1, 3}, {1, 3}, {1, 599}, {0, 1}}, "2 4 8"},
    };
    for (const Case& c : cases) {
        const SessionEnd end = runSession(c.runs);
        const std::string errors = end.errors.toStdString();
        EXPECT_EQ(end.exitCode, 0) << c.name << "\n" << errors;
        EXPECT_EQ(end.sleeps.join(QLatin1Char(' ')).toStdString(), c.sleeps) << c.name << "\n" << errors;
        // Every run got the session's arguments.
        EXPECT_EQ(end.arguments, QStringList(int(c.runs.size()), QStringLiteral("-platform xcb"))) << c.name;
    }
}

TEST(KioskSession, SaysWhyAndHowLongItWaits)
{
    const SessionEnd end = runSession({{3, 42}, {0, 1}});
    EXPECT_EQ(end.errors.toStdString(), "knitfloor ended with status 3 after 42 s; starting it again in 2 s\n");
}
