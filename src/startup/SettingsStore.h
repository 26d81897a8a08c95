#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace knit {

// The settings data file ZELCONF_VIET.DAT: an encoded, fixed-position record
// of the connection settings (and the exit code) in the system directory.
// It is read again on every request; nothing here keeps a setting.

// The items of the decoded record.
enum class ConfigItem : int {
    Flag = 0,       // position 1, one character, returned as it stands; unused
    Server = 1,     // positions 2-31
    UserId = 2,     // positions 32-61
    Password = 3,   // positions 62-91
    Database = 4,   // positions 92-121
    ExitCode = 5,   // positions 122-151: the exit panel's code; empty means DefaultExitCode
};

inline constexpr int ConfigItemWidth = 30;
// Length of a complete decoded record: the flag and five 30-character items.
inline constexpr int ConfigRecordLength = 1 + 5 * ConfigItemWidth;
// Longest field the reader keeps; longer fields are cut.
inline constexpr int ConfigFieldLimit = 255;
inline constexpr char DefaultExitCode[] = "3817";

// The settings file cannot be opened or read.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The system directory: on Windows the one Windows reports; elsewhere the
// folder named by KNITFLOOR_SYSTEM_DIR, or /etc/knitfloor. The path is never
// cut: a long folder name is valid and cutting it would name another folder.
QString fnSystemDir();

// The settings data file's name, "ZELCONF_VIET.DAT".
QString settingsFileName();
// The full path of the settings data file in the system directory.
QString settingsFilePath();

// Splits file content into its fields by the delimited-field rules:
//  - fields are separated by a comma or a line end (CR LF, LF or CR); a blank
//    line is an empty field, and a comma or line end at the very end of the
//    content starts no further field;
//  - blanks before a field are skipped;
//  - a field that then begins with a double quote runs to the next double
//    quote and is taken without the quotes; whatever follows the closing
//    quote up to the next separator is dropped;
//  - each byte is one character (the file is single-byte text).
// A "blank" is the space character only; a tab is an ordinary character.
QStringList readConfigFields(const QByteArray& content);

// Cuts each field to 255 characters, trims its blanks at both ends and joins
// the fields with "," (no comma before the first): the encoded text.
QString joinConfigFields(const QStringList& fields);

// The item's slice of a decoded record: item 0 as it stands, items 1-5
// trimmed of blanks; a slice that reaches past the end is shorter or empty.
// Any other item number gives the empty text.
QString configItemOf(const QString& decodedRecord, int item);

// Reads, joins, decodes and slices the settings file: one item per call, the
// file read afresh each time. A missing or unreadable file throws
// SettingsError.
QString fnConfigItem(int item);
inline QString fnConfigItem(ConfigItem item) { return fnConfigItem(static_cast<int>(item)); }
// The same from another settings file (a second program's own login).
QString configItemFromFile(const QString& path, ConfigItem item);

// The exit panel's code: item 5, or "3817" when item 5 is empty (files
// written before the item existed). Throws like fnConfigItem.
QString configuredExitCode();

// The exit panel's code source for the window: the code is read once, now,
// and the source keeps giving that text, so a settings file that is gone or
// damaged later cannot leave the program impossible to end from its own
// panel. A file that cannot be read now gives the default "3817".
std::function<QString()> exitCodeReadAtStart();

} // namespace knit
