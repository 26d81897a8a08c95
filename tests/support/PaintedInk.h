#pragma once

// The ink of the texts a window paints: every text a widget draws, recorded
// from its paint event as glyph outlines (never as the line boxes the font
// metrics give, which an accent above a capital leaves), and the pixels those
// outlines cover. Tests check with it that a text lies inside its control and
// keeps clear of the line above, in whatever language and at whatever size.
//
//   for (const inktest::PaintedText& t : inktest::paintedTexts(window)) ...
//   inktest::Ink ink(t.outline);  ink.outside(t.area);  ink.touches(other)

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>

#include <vector>

class QWidget;

namespace inktest {

// One run of text as a widget drew it, in the coordinates of the window
// painted.
struct PaintedText {
    QWidget* widget = nullptr;
    QString text;
    double baseline = 0;   // y of the run's baseline
    QPainterPath outline;  // the glyphs' outlines
    QImage raster;         // the run drawn alone as the screen draws it (alpha), hinting and all
    QPoint rasterAt;       // where raster's top left lies
    QRect area;            // where it may show: the widget, within the painter's clip
};

// The texts that window and every widget shown inside it draw (each widget
// painted on its own, its children left to their own turn). The window is
// painted as shown: lay it out and show it first.
std::vector<PaintedText> paintedTexts(QWidget& window);

// The pixels a text run covers at least a given part of, as the screen draws
// it: a quarter by default, what shows as the glyph itself; a tenth takes the
// faint edge in too, which makes two glyphs read as one where it meets
// another's.
class Ink {
public:
    static constexpr double Glyph = 0.25;
    static constexpr double Edge = 0.10;
    explicit Ink(const PaintedText& text, double coverage = Glyph);

    bool isEmpty() const { return m_pixels.isEmpty(); }
    QRect bounds() const { return m_bounds; }
    // How many pixels lie outside area.
    int outside(const QRect& area) const;
    // Whether a pixel of other lies within Near pixels of one of this (a
    // single clear row between two lines still reads as one line).
    static constexpr int Near = 2;
    bool touches(const Ink& other) const;

private:
    QSet<QPoint> m_pixels;
    QRect m_bounds;
};

} // namespace inktest
