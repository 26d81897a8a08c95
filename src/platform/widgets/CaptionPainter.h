#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace knit::ui {

// Draws a caption as QPainter::drawText(area, flags, text) does, with the
// painter's font and pen, but keeps the ink of its glyphs inside area and
// each line's ink clear of the line above it. The font's line box does not
// hold every glyph: an accent above a Vietnamese capital (Ệ, Ở) rises beyond
// the font's ascent, so a top-aligned second line loses it to the edge of its
// label, and a line under another touches it. Where Qt's own layout already
// keeps the ink in and apart (every Korean and English caption), the caption
// is drawn by drawText exactly as before; otherwise its lines are moved apart
// by what their ink needs and the whole caption moved inside area.
// flags: Qt::Alignment and Qt::TextWordWrap.
void drawCaption(QPainter& painter, const QRectF& area, int flags, const QString& text);

} // namespace knit::ui
