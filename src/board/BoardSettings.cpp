/*
 * Loads the [board] section of the device's ini file into BoardSettings. A missing key keeps its
 * default, and a bad value keeps the default and adds a problem line. loadFile first points the
 * settings record next to the ini file. It then checks listen through parseListen, range-checks
 * the three numbers from one table, and takes language and settings as given when they are not
 * blank. load only supplies the device's ini path.
 */
#include "BoardSettings.h"

#include "platform/DeviceSettings.h"
#include "platform/IniFile.h"
#include "startup/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

namespace knit::board {

namespace {

const QString Section = QStringLiteral("board");

// A whole number from low to high, or nothing.
bool readNumber(const QString& text, int low, int high, int* out)
{
    // On failure the output is left untouched, so the default stays. For example, "0" for
    // refresh_seconds fails the lower bound of 1.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return false;
    *out = value;
    return true;
}

} // namespace

QString ListenAddress::text() const
{
    // IPv6 hosts are bracketed so the port's colon stays distinct: "::1" with port 8080 gives
    // "[::1]:8080".
    const QString h = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(h).arg(port);
}

bool BoardSettings::parseListen(const QString& text, ListenAddress* out)
{
    const QString t = text.trimmed();
    // The last colon separates the port, so a bracketed IPv6 address keeps its own colons. A colon
    // at position 0, or none at all, means there is no host.
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = t.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(QLatin1Char(':')))
        return false; // an IPv6 address needs its brackets before the port
    // Only numeric addresses pass: a host name gives a null QHostAddress and is refused.
    const QHostAddress address(host);
    if (address.isNull())
        return false;
    bool ok = false;
    // An empty or non-numeric port fails toUInt, and anything above 65535 is refused.
    const uint port = t.mid(colon + 1).toUInt(&ok);
    if (!ok || port > 65535)
        return false;
    // Stores the address in QHostAddress's normal text form, not as it was typed.
    out->host = address.toString();
    out->port = quint16(port);
    return true;
}

BoardSettings BoardSettings::load()
{
    return loadFile(QDir(DeviceSettings::systemDirectory()).filePath(DeviceSettings::fileName()));
}

BoardSettings BoardSettings::loadFile(const QString& iniPath)
{
    BoardSettings s;
    const QDir iniDir = QFileInfo(iniPath).absoluteDir();
    // Set before the file check, so even without an ini file the record points into the ini's
    // directory.
    s.settingsRecord = iniDir.absoluteFilePath(settingsFileName());
    // A missing ini file gives all defaults and no problem lines.
    if (!QFileInfo::exists(iniPath))
        return s;
    const IniFile ini = IniFile::read(iniPath);
    const auto problem = [&](const QString& key, const QString& value, const QString& expected, const QString& kept) {
        // The "using" value is whatever s still holds, which is the default, because a failed
        // parse writes nothing.
        s.m_problems << QStringLiteral("%1: [board] %2 \"%3\" is no %4; using %5").arg(iniPath, key, value, expected, kept);
    };

    const QString listen = ini.value(Section, QStringLiteral("listen"));
    // A null value keeps the default silently. Any other text, blank included, must parse or it is
    // reported.
    if (!listen.isNull() && !parseListen(listen, &s.listen))
        problem(QStringLiteral("listen"), listen, QStringLiteral("address:port with a numeric address"), s.listen.text());

    struct Number {
        const char* key;
        int low, high;
        int* value;
        const char* expected;
    };
    const Number numbers[] = {
        {"refresh_seconds", 1, 3600, &s.refreshSeconds, "number of seconds from 1 to 3600"},
        {"idle_minutes", 1, 1440, &s.idleMinutes, "number of minutes from 1 to 1440"},
        {"rotate_seconds", 3, 3600, &s.rotateSeconds, "number of seconds from 3 to 3600"},
    };
    for (const Number& n : numbers) {
        const QString text = ini.value(Section, QString::fromLatin1(n.key));
        if (!text.isNull() && !readNumber(text, n.low, n.high, n.value))
            problem(QString::fromLatin1(n.key), text, QString::fromLatin1(n.expected), QString::number(*n.value));
    }

    const QString language = ini.value(Section, QStringLiteral("language")).trimmed();
    if (!language.isEmpty())
        s.language = language;
    const QString record = ini.value(Section, QStringLiteral("settings")).trimmed();
    // A relative path is resolved against the ini file's directory, with native separators
    // converted and the result cleaned.
    if (!record.isEmpty())
        s.settingsRecord = QDir::cleanPath(iniDir.absoluteFilePath(QDir::fromNativeSeparators(record)));
    return s;
}

} // namespace knit::board
