/*
 * Parses INI text into one flat hash whose keys are "section/key" in lower case. parse drops a
 * leading byte order mark and walks the lines, remembering the current section from header lines.
 * Each key=value line is stored through valueText; a later duplicate key replaces the earlier one.
 * value and contains normalise their arguments through keyOf in the same way, so lookups ignore
 * case and surrounding blanks.
 */
#include "IniFile.h"

#include <QFile>

namespace knit {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The value part of "key = value": a quoted value as it stands, otherwise up
// to a comment that follows a blank, trimmed.
QString valueText(const QString& raw)
{
    const QString v = raw.trimmed();
    if (v.startsWith(QLatin1Char('"'))) {
        // An opening quote without a closing one falls through, and the quote then stays part of
        // the value.
        const qsizetype close = v.indexOf(QLatin1Char('"'), 1);
        if (close > 0)
            return v.mid(1, close - 1);
    }
    // Starting at 1 and requiring a blank before the mark keeps "a;b" whole, while "a ; note"
    // gives "a".
    for (qsizetype i = 1; i < v.size(); ++i) {
        if ((v.at(i) == QLatin1Char(';') || v.at(i) == QLatin1Char('#')) && isBlank(v.at(i - 1)))
            return v.left(i).trimmed();
    }
    // A value that is only a comment is empty.
    if (v.startsWith(QLatin1Char(';')) || v.startsWith(QLatin1Char('#')))
        return QString(QLatin1String(""));
    return v;
}

} // namespace

QString IniFile::keyOf(const QString& section, const QString& key)
{
    return section.trimmed().toLower() + QLatin1Char('/') + key.trimmed().toLower();
}

IniFile IniFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

IniFile IniFile::parse(const QByteArray& content)
{
    IniFile ini;
    QString text = QString::fromUtf8(content);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    // Splitting on '\n' alone still handles Windows line ends, because trimmed() removes the '\r'
    // left at the end of each line.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QString l = line.toString().trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char(';')) || l.startsWith(QLatin1Char('#')))
            continue;
        if (l.startsWith(QLatin1Char('['))) {
            const qsizetype close = l.indexOf(QLatin1Char(']'));
            // "[]" sets an empty section name; a header with no ']' leaves the previous section in
            // force.
            if (close > 0)
                section = l.mid(1, close - 1);
            continue;
        }
        const qsizetype equals = l.indexOf(QLatin1Char('='));
        // A line whose first character is '=' has an empty key and is skipped, like a line with no
        // '=' at all.
        if (equals <= 0)
            continue;
        const QString value = valueText(l.mid(equals + 1));
        // A value stored as empty, never null, lets value() tell "key=" (empty) apart from a key
        // that is absent (null).
        ini.m_values.insert(keyOf(section, l.left(equals)), value.isNull() ? QString(QLatin1String("")) : value);
    }
    return ini;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    return m_values.value(keyOf(section, key));
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return m_values.contains(keyOf(section, key));
}

} // namespace knit
