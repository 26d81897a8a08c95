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

    const QString hidePointer = ini.value(QStringLiteral("screen"), QStringLiteral("hide_pointer")).toLower();
    s.hidePointer = hidePointer == QLatin1String("true") || hidePointer == QLatin1String("yes")
        || hidePointer == QLatin1String("1");
    const QString language = ini.value(QStringLiteral("screen"), QStringLiteral("language")).trimmed();
    if (!language.isEmpty())
        s.language = language;
    const QString journal = ini.value(QStringLiteral("journal"), QStringLiteral("folder"));
    if (!journal.isEmpty())
        s.journalFolder = QDir::cleanPath(iniDir.absoluteFilePath(QDir::fromNativeSeparators(journal)));

    const QString timeout = ini.value(QStringLiteral("database"), QStringLiteral("statement_timeout"));
    if (!timeout.isEmpty()) {
        bool ok = false;
        const int seconds = timeout.toInt(&ok);
        if (ok && seconds >= 0 && seconds <= MaxStatementTimeoutSeconds)
            s.statementTimeoutSeconds = seconds;
        else
            qWarning("knitfloor.ini: statement_timeout \"%s\" is no number of seconds from 0 to %d, using %d",
                     qPrintable(timeout), MaxStatementTimeoutSeconds, s.statementTimeoutSeconds);
    }
    return s;
}

} // namespace knit
