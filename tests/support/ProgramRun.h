#pragma once

// The real program started with QProcess in a system directory of its own:
// for the tests that run knitfloor as a floor PC does. Header-only; each test
// program includes it once.
#include "platform/MessageLog.h"
#include "platform/MessageService.h"
#include "platform/db/EmbeddedStore.h"
#include "startup/ConnectionHost.h"
#include "startup/SettingsStore.h"
#include "startup/SettingsWriter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#ifndef KNITFLOOR_EXE
#error "KNITFLOOR_EXE must name the built program"
#endif

namespace {

const QString StoreFile = QStringLiteral("mill.db");

// A system directory of its own: the settings file, an embedded store, the
// account's runtime folder (XDG_RUNTIME_DIR, "run"), a temporary folder
// (TMPDIR, "tmp") and unixODBC's configuration all live in it.
class StartFolder {
public:
    StartFolder()
    {
        EXPECT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("odbc"));
        for (const QString& own : {runtimeDir(), tempDir()}) {
            QDir().mkpath(own);
            QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QFile ini(odbcIni());
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        // The registered drivers, so that the program finds FreeTDS.
        if (QFile::exists(QStringLiteral("/etc/odbcinst.ini")))
            QFile::copy(QStringLiteral("/etc/odbcinst.ini"), QDir(m_dir.filePath(QStringLiteral("odbc"))).filePath(QStringLiteral("odbcinst.ini")));
    }

    QString path(const QString& name = {}) const { return name.isEmpty() ? m_dir.path() : m_dir.filePath(name); }
    QString odbcIni() const { return m_dir.filePath(QStringLiteral("odbc/odbc.ini")); }
    QString messageLog() const { return m_dir.filePath(QStringLiteral("messages.log")); }
    QString settingsFile() const { return path(QStringLiteral("ZELCONF_VIET.DAT")); }
    QString runtimeDir(const QString& name = {}) const { return inside(QStringLiteral("run"), name); }
    QString tempDir(const QString& name = {}) const { return inside(QStringLiteral("tmp"), name); }

    void writeSettings(const QString& server, const QString& database, const QString& password = QStringLiteral("S3cret-pw"))
    {
        knit::SettingsRecord r;
        r.server = server;
        r.userId = QStringLiteral("floor");
        r.password = password;
        r.database = database;
        QString error;
        EXPECT_TRUE(knit::writeSettingsFile(settingsFile(), r, &error)) << error.toStdString();
    }

    void writeEmbeddedSettingsAndStore()
    {
        knit::db::createEmbeddedStore(path(StoreFile));
        writeSettings(knit::ConnectionHost::EmbeddedServer, StoreFile);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KNITFLOOR_SYSTEM_DIR"), path());
        env.insert(QStringLiteral("KNITFLOOR_MESSAGE_LOG"), messageLog());
        env.insert(QStringLiteral("TMPDIR"), tempDir());
        env.insert(QStringLiteral("ODBCSYSINI"), path(QStringLiteral("odbc")));
        env.insert(QStringLiteral("ODBCINI"), path(QStringLiteral("odbc/user-odbc.ini")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        return env;
    }

    // The boxes the program showed, in order. The program makes its log at
    // start: no log fails the test, so that "no box" is never read from a
    // program that did not run.
    std::vector<knit::Message> shownMessages() const
    {
        std::vector<knit::Message> shown;
        QFile f(messageLog());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "no message log " << messageLog().toStdString() << ": " << f.errorString().toStdString();
            return shown;
        }
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            shown.push_back(knit::MessageLogService::fromLine(line));
        return shown;
    }

private:
    QString inside(const QString& folder, const QString& name) const
    {
        const QString dir = m_dir.filePath(folder);
        return name.isEmpty() ? dir : QDir(dir).filePath(name);
    }

    QTemporaryDir m_dir;
};

const char RunningLine[] = "knitfloor: running";

// One run of the real program.
class Program {
public:
    explicit Program(const StartFolder& folder) : Program(folder, folder.environment()) {}
    Program(const StartFolder& folder, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(folder.path());
        // The program's own lines come on the standard error stream.
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(QStringLiteral(KNITFLOOR_EXE), {});
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Waits until the program says it runs; false when it ends first.
    bool waitUntilRunning()
    {
        const QDeadlineTimer deadline(30000);
        while (!m_err.contains(RunningLine)) {
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            m_err += m_process.readAllStandardError();
        }
        return true;
    }

    // Waits for the end; the exit code, or -1 when it did not end normally.
    int waitForExit()
    {
        if (!m_process.waitForFinished(30000))
            return -1;
        m_err += m_process.readAllStandardError();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    QProcess& process() { return m_process; }
    const QByteArray& standardError() const { return m_err; }

private:
    QProcess m_process;
    QByteArray m_err;
};

} // namespace
