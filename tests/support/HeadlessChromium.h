#pragma once

// Debian's Chromium without a screen, for the shift board's page: loads a
// page from a running server, lets its script run for a budget of virtual
// time (timers run at once, a pending fetch holds the clock), then gives the
// rendered page (--dump-dom) or a picture of it (--screenshot). Every run has
// a fresh profile in a temporary folder that is removed afterwards.
// Header-only.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace chromium {

struct Page {
    bool ran = false;    // the browser started and ended by itself
    QString dom;         // the rendered document (--dump-dom)
    QString log;         // the browser's standard error: console lines and warnings
};

// The browser's program, or "" when it is not installed.
inline QString program()
{
    for (const char* name : {"chromium", "chromium-browser"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// The flags of every run: no sandbox (the tests may run as root), no GPU,
// nothing fetched from the network by the browser itself.
inline QStringList baseArguments(const QString& profile, int budgetMs)
{
    return {QStringLiteral("--headless"),
            QStringLiteral("--no-sandbox"),
            QStringLiteral("--disable-gpu"),
            QStringLiteral("--disable-quic"),
            QStringLiteral("--no-first-run"),
            QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"),
            QStringLiteral("--disable-dev-shm-usage"),
            QStringLiteral("--enable-logging=stderr"),
            QStringLiteral("--v=0"),
            QStringLiteral("--user-data-dir=") + profile,
            QStringLiteral("--virtual-time-budget=%1").arg(budgetMs)};
}

inline bool run(const QStringList& arguments, const QString& home, QString* out, QString* err, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(program(), arguments);
    if (!p.waitForStarted(10000))
        return false;
    const bool ended = p.waitForFinished(timeoutMs);
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return ended && p.exitStatus() == QProcess::NormalExit;
}

// The page at url as rendered after budgetMs of virtual time.
inline Page load(const QString& url, int budgetMs = 3000, const QStringList& more = {})
{
    Page page;
    QTemporaryDir home;
    QStringList args = baseArguments(home.filePath(QStringLiteral("profile")), budgetMs);
    args << more << QStringLiteral("--dump-dom") << url;
    page.ran = run(args, home.path(), &page.dom, &page.log, 90000);
    return page;
}

// A picture of the page at url, width x height pixels, into png.
inline bool screenshot(const QString& url, const QString& png, int width, int height, int budgetMs = 3000,
                       QString* log = nullptr)
{
    QTemporaryDir home;
    QStringList args = baseArguments(home.filePath(QStringLiteral("profile")), budgetMs);
    args << QStringLiteral("--hide-scrollbars") << QStringLiteral("--window-size=%1,%2").arg(width).arg(height)
         << QStringLiteral("--screenshot=") + QDir(png).absolutePath() << url;
    QFile::remove(png);
    return run(args, home.path(), nullptr, log, 90000) && QFile::exists(png);
}

} // namespace chromium
