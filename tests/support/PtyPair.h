#pragma once

// A pseudo-terminal pair made by socat in a temporary folder: one end for the
// scale (or a simulator) to write to, the other for the terminal to read, as
// a null-modem cable would join them. Ends with the object.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class PtyPair {
public:
    // Empty when socat is not installed.
    static QString socat() { return QStandardPaths::findExecutable(QStringLiteral("socat")); }

    bool start()
    {
        if (!m_dir.isValid() || socat().isEmpty())
            return false;
        m_process.start(socat(), {QStringLiteral("pty,raw,echo=0,link=") + scaleEnd(),
                                  QStringLiteral("pty,raw,echo=0,link=") + terminalEnd()});
        if (!m_process.waitForStarted(5000))
            return false;
        return QTest::qWaitFor([this] { return QFile::exists(scaleEnd()) && QFile::exists(terminalEnd()); }, 5000);
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    ~PtyPair() { stop(); }

    QString scaleEnd() const { return m_dir.filePath(QStringLiteral("scale")); }
    QString terminalEnd() const { return m_dir.filePath(QStringLiteral("terminal")); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};
