#include "NameFit.h"

#include <QFontMetricsF>
#include <QStringList>

namespace knit::ui {

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

// Words wrapped greedily into lines no wider than width; empty when a word
// alone is wider or more than maxLines lines are needed.
QStringList wrapped(const QStringList& words, int width, int maxLines,
                    const std::function<double(const QString&)>& widthOf)
{
    QStringList lines;
    for (const QString& word : words) {
        if (!lines.isEmpty()) {
            const QString longer = lines.back() + QLatin1Char(' ') + word;
            if (widthOf(longer) <= width) {
                lines.back() = longer;
                continue;
            }
        }
        if (widthOf(word) > width || lines.size() == maxLines)
            return {};
        lines << word;
    }
    return lines;
}

QString initial(const QString& word)
{
    // A letter with its accent is one character of the precomposed form the
    // names are stored in (Đ, Ư); a combining mark after it stays with it.
    qsizetype n = 1;
    while (n < word.size() && word.at(n).isMark())
        ++n;
    return word.left(n) + QLatin1Char('.');
}

// text cut at its end to fit width, with the ellipsis after it.
QString cutEnd(const QString& text, int width, const std::function<double(const QString&)>& widthOf)
{
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        const QString shorter = text.left(n) + Ellipsis;
        if (widthOf(shorter) <= width)
            return shorter;
    }
    return Ellipsis;
}

} // namespace

QString fitPersonName(const QString& name, int width, int maxLines,
                      const std::function<double(const QString& line)>& widthOf)
{
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    maxLines = std::max(1, maxLines);
    std::vector<QStringList> forms{words};
    if (words.size() > 2) {
        QStringList middle = words;
        for (qsizetype i = 1; i + 1 < words.size(); ++i)
            middle[i] = initial(words[i]);
        forms.push_back(middle);
    }
    if (words.size() > 1) {
        QStringList all = words;
        for (qsizetype i = 0; i + 1 < words.size(); ++i)
            all[i] = initial(words[i]);
        forms.push_back(all);
    }
    for (const QStringList& form : forms) {
        const QStringList lines = wrapped(form, width, maxLines, widthOf);
        if (!lines.isEmpty())
            return lines.join(QLatin1Char('\n'));
    }
    if (words.size() > 1 && widthOf(Ellipsis + words.back()) <= width)
        return Ellipsis + words.back();
    return widthOf(words.back()) <= width ? words.back() : cutEnd(words.back(), width, widthOf);
}

QString fitNameLines(const QString& text, int width, int maxLines,
                     const std::function<double(const QString& line)>& widthOf)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).remove(QLatin1Char('\r'));
    QStringList lines = plain.split(QLatin1Char('\n'));
    const int nameLines = std::max(1, maxLines - int(lines.size()) + 1);
    lines[0] = fitPersonName(lines[0], width, nameLines, widthOf);
    return lines.join(QLatin1Char('\n'));
}

namespace {

struct Room {
    QFontMetricsF metrics;
    int lines;
    std::function<double(const QString&)> widthOf() const
    {
        return [this](const QString& line) { return metrics.horizontalAdvance(line); };
    }
};

// The lines a height holds: the last needs its glyphs, not the whole line
// box with the room below the letters (the caption painter keeps the ink in).
Room roomOf(const QFont& font, const QSize& room)
{
    const QFontMetricsF metrics(font);
    const double line = metrics.lineSpacing();
    return {metrics, std::max(1, int((room.height() + line / 4) / line))};
}

} // namespace

QString nameInRoom(const QString& name, const QFont& font, const QSize& room)
{
    const Room r = roomOf(font, room);
    return fitPersonName(name, room.width(), r.lines, r.widthOf());
}

QString nameLinesInRoom(const QString& text, const QFont& font, const QSize& room)
{
    const Room r = roomOf(font, room);
    return fitNameLines(text, room.width(), r.lines, r.widthOf());
}

} // namespace knit::ui
