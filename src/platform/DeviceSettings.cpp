#include "DeviceSettings.h"

#include "SystemDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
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

    QSettings ini(iniPath, QSettings::IniFormat);
    const QString port = ini.value(QStringLiteral("scale/port")).toString().trimmed();
    if (!port.isEmpty())
        s.scalePort = port;

    bool known = true;
    s.labelOutput = parseOutput(ini.value(QStringLiteral("label/output")).toString(), &known);
    if (!known)
        qWarning("knitfloor.ini: unknown label output \"%s\", using the default printer",
                 qPrintable(ini.value(QStringLiteral("label/output")).toString()));
    s.labelPrinter = ini.value(QStringLiteral("label/printer")).toString().trimmed();

    const QDir iniDir = QFileInfo(iniPath).absoluteDir();
    const QString folder = ini.value(QStringLiteral("label/folder")).toString().trimmed();
    if (!folder.isEmpty())
        s.labelFolder = QDir::cleanPath(iniDir.absoluteFilePath(folder));

    s.hidePointer = ini.value(QStringLiteral("screen/hide_pointer"), false).toBool();
    const QString journal = ini.value(QStringLiteral("journal/folder")).toString().trimmed();
    if (!journal.isEmpty())
        s.journalFolder = QDir::cleanPath(iniDir.absoluteFilePath(journal));
    return s;
}

} // namespace knit
