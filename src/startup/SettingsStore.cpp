/*
 * Reads one item of the settings record. The file's bytes are split into fields, each field is cut
 * and trimmed, the fields are joined with commas, the joined text is decoded, and a fixed slice of
 * the decoded record is returned. Nothing is cached, so each fnConfigItem call opens and reads the
 * file again. exitCodeReadAtStart is the one caller that catches a read failure: it reads once and
 * falls back to the default code.
 */
#include "SettingsStore.h"

#include "SettingsCodec.h"
#include "platform/SystemDirectory.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <iterator>

#ifdef Q_OS_WIN
#define NOMINMAX
#include <windows.h>
#endif

namespace knit {

namespace {

const QString SettingsFileName = QStringLiteral("ZELCONF_VIET.DAT");

// These are the separators that end an unquoted field, or the tail after a closing quote;
// readConfigFields consumes a CR LF pair as one separator.
bool isFieldEnd(char c)
{
    return c == ',' || c == '\r' || c == '\n';
}

// Trims the blank (space) characters at both ends; tabs and other characters
// stay, because the writer uses them to guard blanks at a field's edge.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

struct ItemSlice {
    int start; // 0-based
    int length;
    bool trimmed;
};

// The table is indexed by item number, with starts 0, 1, 31, 61, 91 and 121, which makes up the
// 151-character record; for example, item 3 covers indices 61 to 90.
constexpr ItemSlice ItemSlices[] = {
    {0, 1, false},
    {1, ConfigItemWidth, true},
    {1 + 1 * ConfigItemWidth, ConfigItemWidth, true},
    {1 + 2 * ConfigItemWidth, ConfigItemWidth, true},
    {1 + 3 * ConfigItemWidth, ConfigItemWidth, true},
    {1 + 4 * ConfigItemWidth, ConfigItemWidth, true},
};

} // namespace

QString fnSystemDir()
{
    return systemDirectory();
}

QString settingsFileName()
{
    return SettingsFileName;
}

QString settingsFilePath()
{
    return QDir::toNativeSeparators(QDir(fnSystemDir()).filePath(SettingsFileName));
}

QStringList readConfigFields(const QByteArray& content)
{
    QStringList fields;
    const qsizetype n = content.size();
    qsizetype pos = 0;
    // Content `  "a,b"x,c` followed by CR LF gives the fields "a,b" and "c": the x after the quote
    // is dropped, and the final CR LF is consumed, so no empty field follows; empty content gives
    // no fields.
    while (pos < n) {
        while (pos < n && content[pos] == ' ')
            ++pos;
        QByteArray field;
        if (pos < n && content[pos] == '"') {
            ++pos;
            while (pos < n && content[pos] != '"')
                field.append(content[pos++]);
            if (pos < n)
                ++pos; // the closing quote
            while (pos < n && !isFieldEnd(content[pos]))
                ++pos;
        } else {
            while (pos < n && !isFieldEnd(content[pos]))
                field.append(content[pos++]);
        }
        // Latin-1 maps each byte to exactly one character, so no byte sequence can fail here.
        fields.append(QString::fromLatin1(field));
        if (pos < n) {
            if (content[pos] == '\r' && pos + 1 < n && content[pos + 1] == '\n')
                pos += 2;
            else
                ++pos;
        }
    }
    return fields;
}

QString joinConfigFields(const QStringList& fields)
{
    QString joined;
    for (const QString& field : fields) {
        if (!joined.isEmpty())
            joined.append(QLatin1Char(','));
        // The field is cut before it is trimmed, so a 300-character field whose 255th character is
        // a blank loses that blank as well.
        joined.append(trimBlanks(field.left(ConfigFieldLimit)));
    }
    return joined;
}

QString configItemOf(const QString& decodedRecord, int item)
{
    // std::size(ItemSlices) is 6, so only items 0 to 5 give a slice.
    if (item < 0 || item >= static_cast<int>(std::size(ItemSlices)))
        return {};
    const ItemSlice& slice = ItemSlices[item];
    // mid clips a slice that runs past the end: in a 100-character record, item 4 (start 91) gets
    // 9 characters and item 5 (start 121) is empty.
    const QString text = decodedRecord.mid(slice.start, slice.length);
    return slice.trimmed ? trimBlanks(text) : text;
}

QString fnConfigItem(int item)
{
    return configItemFromFile(settingsFilePath(), static_cast<ConfigItem>(item));
}

QString configItemFromFile(const QString& path, ConfigItem configItem)
{
    const int item = static_cast<int>(configItem);
    QFile file(path);
    // The lambda captures file by reference, so the message carries the error of whichever step
    // failed at the time it throws.
    const auto unreadable = [&] {
        return SettingsError(QStringLiteral("The settings file %1 cannot be read: %2").arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable();
    const QByteArray content = file.readAll();
    // readAll reports no failure by its own result; checking error() tells a failed read apart
    // from an empty file.
    if (file.error() != QFileDevice::NoError)
        throw unreadable();
    file.close();
    // The fields must be joined before decoding, because the encoded text spans fields that the
    // writer split at its commas.
    return configItemOf(fnDecodeText(joinConfigFields(readConfigFields(content))), item);
}

QString configuredExitCode()
{
    const QString code = fnConfigItem(ConfigItem::ExitCode);
    // An empty item 5 falls back to DefaultExitCode.
    return code.isEmpty() ? QString::fromLatin1(DefaultExitCode) : code;
}

std::function<QString()> exitCodeReadAtStart()
{
    QString code;
    try {
        // Only SettingsError is caught here; any other exception reaches the caller.
        code = configuredExitCode();
    } catch (const SettingsError& e) {
        code = QString::fromLatin1(DefaultExitCode);
        QTextStream(stderr) << "knitfloor: " << e.message() << "; the exit code is " << code << Qt::endl;
    }
    // The lambda holds its own copy of the text, so every later call gives the code read at this
    // moment.
    return [code] { return code; };
}

} // namespace knit
