#include "DeviceSettings.h"

#include "IniFile.h"
#include "SystemDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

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

static bool parseBool(const QString& value)
{
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1");
}

// The [database] section. A value that cannot be read keeps the default,
// with a line on standard error, so a typing slip never stops the terminal.
static void readDatabase(const IniFile& ini, db::OdbcOptions& o)
{
    const QString section = QStringLiteral("database");
    const QString timeout = ini.value(section, QStringLiteral("statement_timeout"));
    if (!timeout.isEmpty()) {
        bool ok = false;
        const int seconds = timeout.toInt(&ok);
        if (ok && seconds >= 0 && seconds <= DeviceSettings::MaxStatementTimeoutSeconds)
            o.statementTimeoutSeconds = seconds;
        else
            qWarning("knitfloor.ini: statement_timeout \"%s\" is no number of seconds from 0 to %d, using %d",
                     qPrintable(timeout), DeviceSettings::MaxStatementTimeoutSeconds, o.statementTimeoutSeconds);
    }

    const QString encrypt = ini.value(section, QStringLiteral("encrypt"));
    const QString e = encrypt.trimmed().toLower();
    if (e == QLatin1String("mandatory"))
        o.encryption = db::Encryption::Mandatory;
    else if (e == QLatin1String("strict"))
        o.encryption = db::Encryption::Strict;
    else if (!e.isEmpty() && e != QLatin1String("optional"))
        qWarning("knitfloor.ini: encrypt \"%s\" is none of optional, mandatory, strict; using optional",
                 qPrintable(encrypt));

    o.trustServerCertificate = parseBool(ini.value(section, QStringLiteral("trust_server_certificate")));
}

static LabelOutput parseOutput(const QString& value, bool* known)
{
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
    s.labelOutput = parseOutput(output, &known);
    if (!known)
        qWarning("knitfloor.ini: unknown label output \"%s\", using the default printer", qPrintable(output));
    s.labelPrinter = ini.value(QStringLiteral("label"), QStringLiteral("printer"));

    const QDir iniDir = QFileInfo(iniPath).absoluteDir();
    const QString folder = ini.value(QStringLiteral("label"), QStringLiteral("folder"));
    if (!folder.isEmpty())
        s.labelFolder = QDir::cleanPath(iniDir.absoluteFilePath(QDir::fromNativeSeparators(folder)));

    s.hidePointer = parseBool(ini.value(QStringLiteral("screen"), QStringLiteral("hide_pointer")));
    const QString journal = ini.value(QStringLiteral("journal"), QStringLiteral("folder"));
    if (!journal.isEmpty())
        s.journalFolder = QDir::cleanPath(iniDir.absoluteFilePath(QDir::fromNativeSeparators(journal)));

    readDatabase(ini, s.database);
    return s;
}

} // namespace knit
