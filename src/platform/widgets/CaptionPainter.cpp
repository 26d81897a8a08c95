#include "CaptionPainter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPainter>
#include <QRawFont>
#include <QHash>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace knit::ui {

namespace {

// Clear room kept between the outlines of two lines: a line that comes closer
// is moved down until it is this far. Less reads as one line (the hook of Ở
// under the ㅇ of 공 reads as part of it), once the faint edges that
// antialiasing adds around the outlines are counted.
constexpr double Apart = 3.0;
// How far the drawn glyphs may reach beyond their outlines (the rasterizer
// hints them to the pixel grid): kept inside the area too.
constexpr double Hinting = 0.5;

struct Line {
    QTextLine line;
    double top = 0;   // of its line box, from the top of the caption
    double x = 0;     // of its start, from the left of area
    QRectF ink;       // of its glyphs' outlines, from the line's own origin (left of the line, top of its box)
};

// The bounds of a line's glyph outlines (the font's own glyph boxes are
// rounded and may fall short of the outline by half a pixel).
QRectF inkOf(const QTextLine& line)
{
    QRectF ink;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QRectF glyph = font.pathForGlyph(glyphs[i]).boundingRect().translated(positions[i]);
            if (!glyph.isEmpty())
                ink = ink.isNull() ? glyph : ink.united(glyph);
        }
    }
    return ink.isNull() ? ink : ink.translated(-line.position());
}

double verticalOffset(int flags, double room, double height)
{
    if (flags & Qt::AlignBottom)
        return room - height;
    if (flags & Qt::AlignVCenter)
        return (room - height) / 2;
    return 0;
}

// Whether the lines, their caption placed at top within area, keep their ink
// inside and apart.
bool inkInsideAndApart(const std::vector<Line>& lines, const QRectF& area, double top)
{
    const Line* above = nullptr;
    for (const Line& l : lines) {
        if (l.ink.isNull())
            continue;
        const QRectF ink = l.ink.translated(area.left() + l.x, area.top() + top + l.top);
        if (!area.contains(ink.adjusted(-Hinting, -Hinting, Hinting, Hinting)))
            return false;
        if (above) {
            const QRectF over = above->ink.translated(area.left() + above->x, area.top() + top + above->top);
            const bool sideBySide = ink.right() < over.left() || ink.left() > over.right();
            if (!sideBySide && ink.top() - over.bottom() < Apart)
                return false;
        }
        above = &l;
    }
    return true;
}

// How a caption is drawn in its room: by drawText, or line by line at these
// offsets from the room's top left.
struct Placement {
    bool asQt = true;
    std::vector<QPointF> lines;
};

QTextLayout& laidOut(QTextLayout& layout, double width, int flags, std::vector<Line>* lines, double* height)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    // The lines where QPainter::drawText puts them: whole pixels apart, the
    // font's leading between them.
    const double leading = QFontMetricsF(layout.font()).leading();
    double y = -leading;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth((flags & Qt::TextWordWrap) ? std::max(0.0, width) : 0x01000000);
        y = std::ceil(y + leading);
        l.setPosition(QPointF(0, 0));
        if (lines)
            lines->push_back({l, y, 0, {}});
        y += l.height();
    }
    layout.endLayout();
    if (height)
        *height = y;
    return layout;
}

Placement placementOf(const QString& text, const QFont& font, QPaintDevice* device, const QSizeF& room, int flags)
{
    QTextLayout layout(text, font, device);
    std::vector<Line> lines;
    double height = 0;
    laidOut(layout, room.width(), flags, &lines, &height);
    for (Line& l : lines) {
        l.ink = inkOf(l.line);
        const double free = room.width() - l.line.naturalTextWidth();
        l.x = (flags & Qt::AlignRight) ? free : (flags & Qt::AlignHCenter) ? free / 2 : 0;
    }
    const QRectF area(QPointF(0, 0), room);
    if (lines.empty() || inkInsideAndApart(lines, area, verticalOffset(flags, room.height(), height)))
        return {};

    // Each line moved down until its ink clears the ink above.
    for (size_t k = 1; k < lines.size(); ++k) {
        const Line& over = lines[k - 1];
        Line& l = lines[k];
        if (over.ink.isNull() || l.ink.isNull())
            continue;
        // Whole pixels, as Qt places its lines.
        const double push = std::ceil(over.top + over.ink.bottom() + Apart - (l.top + l.ink.top()));
        if (push > 0)
            for (size_t j = k; j < lines.size(); ++j)
                lines[j].top += push;
    }
    height = lines.back().top + lines.back().line.height();
    double inkTop = height, inkBottom = 0;
    for (const Line& l : lines)
        if (!l.ink.isNull()) {
            inkTop = std::min(inkTop, l.top + l.ink.top() - Hinting);
            inkBottom = std::max(inkBottom, l.top + l.ink.bottom() + Hinting);
        }
    if (inkBottom < inkTop)
        return {}; // blanks only
    // Placed as aligned, then moved in where the ink would cross an edge;
    // ink taller than the room is centred on it.
    double top = std::round(verticalOffset(flags, room.height(), height));
    if (inkBottom - inkTop > room.height())
        top = std::round((room.height() - (inkBottom - inkTop)) / 2 - inkTop);
    else if (top + inkTop < 0)
        top = std::ceil(-inkTop);
    else if (top + inkBottom > room.height())
        top = std::floor(room.height() - inkBottom);
    Placement moved{false, {}};
    for (const Line& l : lines)
        moved.lines.emplace_back(l.x, top + l.top);
    return moved;
}

// Placements already worked out: a screen repaints the same captions over and
// over, and measuring every glyph's outline each time would cost a touch its
// quick answer.
const Placement& cachedPlacement(const QString& text, const QFont& font, QPaintDevice* device, const QSizeF& room,
                                 int flags)
{
    static QHash<QString, Placement> placements;
    constexpr qsizetype Kept = 4096;
    const QString key = font.toString() + QLatin1Char(',') + font.families().join(QLatin1Char(',')) + QChar(0x1F) + QString::number(device ? device->logicalDpiY() : 0)
        + QChar(0x1F) + QString::number(flags) + QChar(0x1F) + QString::number(room.width()) + QLatin1Char('x')
        + QString::number(room.height()) + QChar(0x1F) + text;
    const auto found = placements.constFind(key);
    if (found != placements.constEnd())
        return *found;
    if (placements.size() >= Kept)
        placements.clear();
    return *placements.insert(key, placementOf(text, font, device, room, flags));
}

} // namespace

void drawCaption(QPainter& painter, const QRectF& area, int flags, const QString& text)
{
    if (text.isEmpty())
        return;
    QString laidOutText = text;
    laidOutText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const Placement& placement = cachedPlacement(laidOutText, painter.font(), painter.device(), area.size(), flags);
    if (placement.asQt) {
        painter.drawText(area, flags, text);
        return;
    }
    QTextLayout layout(laidOutText, painter.font(), painter.device());
    laidOut(layout, area.width(), flags, nullptr, nullptr);
    for (int i = 0; i < layout.lineCount() && size_t(i) < placement.lines.size(); ++i)
        layout.lineAt(i).draw(&painter, area.topLeft() + placement.lines[size_t(i)]);
}

} // namespace knit::ui
