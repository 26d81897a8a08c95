/*
 * Reads the terminal's device and database settings from knitfloor.ini in the system directory,
 * starting from each value's default. A missing file gives the defaults unchanged. An unusable
 * value keeps its default and is warned about once per file and text, and relative folders resolve
 * against the ini file's own folder.
 */
#include "DeviceSettings.h"

#include "IniFile.h"
#include "SystemDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QtGlobal>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace knit {

QString DeviceSettings::defaultScalePort()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM2");
#else
    return QStringLiteral("/dev/ttyS1");
#endif
}

QString DeviceSettings::defaultLabelFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("knitfloor-labels"));
}

QString DeviceSettings::defaultJournalFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("knitfloor/journal"));
}

QString DeviceSettings::systemDirectory()
{
    return knit::systemDirectory();
}

DeviceSettings DeviceSettings::load()
{
    return loadFile(QDir(systemDirectory()).filePath(fileName()));
}

// Trimmed and case-insensitive: only true, yes and 1 count, so a missing key reads as false.
static bool parseBool(const QString& value)
{
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1");
}


static LabelOutput parseOutput(const QString& value, bool* known)
{
    // Trimmed and lower-cased: "Printer " gives NamedPrinter, an empty value or "default" gives
    // DefaultPrinter quietly, and "laser" gives DefaultPrinter with known set false.
    const QString v = value.trimmed().toLower();
    *known = true;
    if (v == QLatin1String("printer"))
        return LabelOutput::NamedPrinter;
    if (v == QLatin1String("pdf"))
        return LabelOutput::PdfFolder;
    if (v == QLatin1String("png"))
        return LabelOutput::PngFolder;
    *known = v.isEmpty() || v == QLatin1String("default");
    return LabelOutput::DefaultPrinter;
}

// The program reads knitfloor.ini at several points of its start: a value
// it cannot use is reported once per file, not once per reading.
static void warnOnce(const QString& iniPath, const QString& text)
{
    // Lives for the whole process; the key joins path and text with a newline, so the same text
    // for two files is warned about twice.
    static QSet<QString> told;
    if (told.contains(iniPath + QLatin1Char('\n') + text))
        return;
    told.insert(iniPath + QLatin1Char('\n') + text);
    qWarning("knitfloor.ini: %s", qPrintable(text));
}

// The [database] section. A value that cannot be read keeps the default,
// with a line on standard error, so a typing slip never stops the terminal.
static void readDatabase(const IniFile& ini, const QString& iniPath, db::OdbcOptions& o)
{
    const QString section = QStringLiteral("database");
    const QString timeout = ini.value(section, QStringLiteral("statement_timeout"));
    // An empty value keeps the default quietly; "abc", "-1" or a value above the maximum keeps the
    // current value, which the warning names.
    if (!timeout.isEmpty()) {
        bool ok = false;
        const int seconds = timeout.toInt(&ok);
        if (ok && seconds >= 0 && seconds <= DeviceSettings::MaxStatementTimeoutSeconds)
            o.statementTimeoutSeconds = seconds;
        else
            warnOnce(iniPath, QStringLiteral("statement_timeout \"%1\" is no number of seconds from 0 to %2, using %3")
                                  .arg(timeout)
                                  .arg(DeviceSettings::MaxStatementTimeoutSeconds)
                                  .arg(o.statementTimeoutSeconds));
    }

    const QString encrypt = ini.value(section, QStringLiteral("encrypt"));
    const QString e = encrypt.trimmed().toLower();
    // Trimmed and lower-cased; "optional" and an empty value leave o.encryption as it was.
    if (e == QLatin1String("mandatory"))
        o.encryption = db::Encryption::Mandatory;
    else if (e == QLatin1String("strict"))
        o.encryption = db::Encryption::Strict;
    else if (!e.isEmpty() && e != QLatin1String("optional"))
        warnOnce(iniPath, QStringLiteral("encrypt \"%1\" is none of optional, mandatory, strict; using optional")
                              .arg(encrypt));

    // Always overwritten, so a missing key sets false.
    o.trustServerCertificate = parseBool(ini.value(section, QStringLiteral("trust_server_certificate")));
}

// "20", "12.5", "0.25": a percentage of 0 or more with up to two decimals,
// in hundredths. Nothing for anything else ("-5", "20%", "ten").
static std::optional<int> percentHundredths(const QString& text)
{
    // One to four digits, then optionally a dot with up to two digits, so "12." matches and the
    // largest value is 9999.99.
    static const QRegularExpression percent(QStringLiteral("^(\\d{1,4})(?:\\.(\\d{0,2}))?$"));
    const auto m = percent.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // "12.5" gives 12 * 100 + "50" = 1250; "12." pads an empty decimal part to "00", giving 1200;
    // "0.25" gives 25.
    return m.captured(1).toInt() * 100 + m.captured(2).leftJustified(2, QLatin1Char('0')).toInt();
}

DeviceSettings DeviceSettings::loadFile(const QString& iniPath)
{
    DeviceSettings s;
    if (!QFileInfo::exists(iniPath))
        return s;

    // Read literally: printer share names and Windows paths keep their
    // backslashes, and commas belong to the value.
    const IniFile ini = IniFile::read(iniPath);
    const QString port = ini.value(QStringLiteral("scale"), QStringLiteral("port"));
    if (!port.isEmpty())
        s.scalePort = port;

    const QString output = ini.value(QStringLiteral("label"), QStringLiteral("output"));
    bool known = true;
    // A missing key reads as empty and so gives the default printer without a warning.
    s.labelOutput = parseOutput(output, &known);
    if (!known)
        warnOnce(iniPath, QStringLiteral("unknown label output \"%1\", using the default printer").arg(output));
    s.labelPrinter = ini.value(QStringLiteral("label"), QStringLiteral("printer"));

    const QDir iniDir = QFileInfo(iniPath).absoluteDir();
    const QString folder = ini.value(QStringLiteral("label"), QStringLiteral("folder"));
    if (!folder.isEmpty())
        s.labelFolder = QDir::cleanPath(iniDir.absoluteFilePath(QDir::fromNativeSeparators(folder)));

    s.hidePointer = parseBool(ini.value(QStringLiteral("screen"), QStringLiteral("hide_pointer")));
    const QString language = ini.value(QStringLiteral("screen"), QStringLiteral("language")).trimmed();
    // An empty or blank language keeps the default.
    if (!language.isEmpty())
        s.language = language;
    const QString journal = ini.value(QStringLiteral("journal"), QStringLiteral("folder"));
    if (!journal.isEmpty())
        s.journalFolder = QDir::cleanPath(iniDir.absoluteFilePath(QDir::fromNativeSeparators(journal)));

    // Starts from the defaults already in s.database, so each missing key there keeps its default.
    readDatabase(ini, iniPath, s.database);

    const QString tolerance = ini.value(QStringLiteral("weight"), QStringLiteral("tolerance_percent"));
    if (!tolerance.isEmpty()) {
        // An empty value keeps the default quietly; text that is no percentage keeps it with a
        // warning.
        if (const std::optional<int> hundredths = percentHundredths(tolerance))
            s.weightToleranceHundredths = *hundredths;
        else
            warnOnce(iniPath, QStringLiteral("[weight] tolerance_percent \"%1\" is no percentage of 0 or more, "
                                             "using %2 (no weight check)")
                                  .arg(tolerance)
                                  .arg(DefaultWeightTolerancePercent));
    }
    return s;
}

} // namespace knit
