#pragma once

#include <QHash>
#include <QString>

namespace knit {

// An INI file read as a mill's IT person writes it, every value taken
// literally: backslashes are no escapes and commas no list separators, so
// "printer=\\srv01\Zebra ZT410", "folder=C:\knitfloor\labels" and
// "printer=Zebra, floor 2" read exactly so.
//
//   [section]            names of sections and keys: any case, blanks trimmed
//   key = value          the value trimmed of blanks
//   key = value ; note   ";" or "#" after a blank starts a comment
//   key = "  a ; b "     a value in double quotes is taken as it stands
//   ; comment, # comment whole-line comments
//
// Lines without "=" outside a section header are ignored, so a damaged file
// gives fewer values, never an error.
class IniFile {
public:
    // The values of the file; an unreadable or missing file gives none.
    static IniFile read(const QString& path);
    static IniFile parse(const QByteArray& content);

    // The value of section/key, or null when the file does not set it.
    QString value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const;

private:
    static QString keyOf(const QString& section, const QString& key);
    QHash<QString, QString> m_values;
};

} // namespace knit
