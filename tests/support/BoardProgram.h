#pragma once

// knitfloor-board started as a process of its own, in a system directory of
// the caller's, with a limit on its file descriptors: for the test and the
// benchmark of descriptors running out. Header-only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <sys/resource.h>

namespace boardprogram {

// Writes [board] into knitfloor.ini of systemDir (listen on any free port),
// starts the program with at most `descriptors` open files and returns the
// port it printed; 0 when it did not start.
inline unsigned short start(QProcess& program, const QString& exe, const QString& systemDir, int refreshSeconds,
                            rlim_t descriptors)
{
    QFile ini(QDir(systemDir).filePath(QStringLiteral("knitfloor.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return 0;
    ini.write(QStringLiteral("[board]\nlisten=127.0.0.1:0\nrefresh_seconds=%1\n").arg(refreshSeconds).toUtf8());
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KNITFLOOR_SYSTEM_DIR"), systemDir);
    program.setProcessEnvironment(env);
    program.setChildProcessModifier([descriptors] {
        const rlimit limit{descriptors, descriptors};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    program.start(exe, {});
    if (!program.waitForStarted())
        return 0;
    // Its first line: "knitfloor-board: http://127.0.0.1:PORT/".
    QByteArray out;
    while (!out.contains('\n') && program.waitForReadyRead(20000))
        out += program.readAllStandardOutput();
    return out.mid(out.lastIndexOf(':') + 1).replace('/', "").trimmed().toUShort();
}

} // namespace boardprogram
