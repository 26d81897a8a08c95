#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <functional>

namespace knit::ui {

// A person's name shortened to fit a width, the way a Vietnamese mill writes
// it short: the given name is the last word ("Nguyễn Thị Thu Hường" is called
// Hường), so it always stays whole and the words before it give way first.
// In order, the first that fits in at most maxLines lines (wrapped between
// words):
//   Nguyễn Thị Thu Hường     the whole name
//   Nguyễn T. T. Hường       the middle names as initials
//   N. T. T. Hường           every name before the given one as initials
//   …Hường                   the given name alone
// A given name that does not fit alone is cut at its end ("Hườ…"). A name of
// one word (a Korean name) is the whole name or cut at its end. Lines are
// joined with '\n'. width measures a line of text in pixels.
QString fitPersonName(const QString& name, int width, int maxLines,
                      const std::function<double(const QString& line)>& widthOf);

// fitPersonName for a text whose first line is a name and whose other lines
// stay as they are (the worker's "name CR LF (code)"): the name gets the
// lines the others leave of maxLines, at least one.
QString fitNameLines(const QString& text, int width, int maxLines,
                     const std::function<double(const QString& line)>& widthOf);

// The two in a room of pixels drawn in font: as many lines as its height holds
// (the last without the room under its letters).
// They suit TouchLabel::setShownForm.
QString nameInRoom(const QString& name, const QFont& font, const QSize& room);
QString nameLinesInRoom(const QString& text, const QFont& font, const QSize& room);

} // namespace knit::ui
