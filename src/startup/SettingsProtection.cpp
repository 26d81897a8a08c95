/*
 * Decides the settings file's permission bits and warns when other accounts have any access to it.
 * The warning names the file and its mode and gives a shell command to mend it, which depends on
 * whether the process reaches the file as its owner or group.
 */
#include "SettingsProtection.h"

#include "SettingsStore.h"
#include "platform/FileModes.h"

#include <QRegularExpression>

namespace knit {

namespace {

// The read, write and execute bits of accounts outside the owner and group.
constexpr unsigned OthersBits = 0007;

// A path as one word of a shell command: as it stands when it holds only
// characters no shell treats specially, else in single quotes.
QString shellWord(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString quoted = text;
    // Each single quote becomes '\'' (close, escaped quote, reopen), so a path with a space or a
    // quote stays one word.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Permission bits as chmod takes them: "0640".
QString octal(unsigned mode)
{
    // Example: mode 0100640 is masked to 0640, printed as "640" and padded to "0640".
    return QString::number(mode & 07777, 8).rightJustified(4, QLatin1Char('0'));
}

} // namespace

unsigned settingsFileModeFor(std::optional<unsigned> existingMode)
{
    // An existing file's bits are masked by SettingsFileMode, so rewriting it never widens access;
    // without one the standard mode is used.
    return existingMode ? (*existingMode & SettingsFileMode) : SettingsFileMode;
}

QString settingsAccessWarning(const QString& path, unsigned mode, bool reachedAsOwnerOrGroup, const QString& account)
{
    // An empty string means nothing to warn about.
    if ((mode & OthersBits) == 0)
        return {};
    const QString file = shellWord(path);
    const QString group = QString::fromLatin1(SettingsGroup);
    // As owner or group, removing others' bits is enough; otherwise the command moves the file to
    // SettingsGroup, sets the standard mode and adds the account to that group.
    const QString mend = reachedAsOwnerOrGroup
                             ? QStringLiteral("chmod o-rwx %1").arg(file)
                             : QStringLiteral("sudo chgrp %1 %2 && sudo chmod %3 %2 && sudo usermod -aG %1 %4")
                                   .arg(group, file, octal(SettingsFileMode), shellWord(account));
    return QStringLiteral("other accounts can read or change the settings file %1 (mode %2), which holds the "
                          "database password; mend it with: %3")
        .arg(path, octal(mode), mend);
}

QString settingsAccessWarning()
{
    const QString path = settingsFilePath();
    const std::optional<FileModes> modes = fileModesOf(path);
    // When fileModesOf gives nothing, there is no mode to judge and no warning.
    if (!modes)
        return {};
    return settingsAccessWarning(path, modes->mode, reachesAsOwnerOrGroup(*modes), processAccountName());
}

} // namespace knit
