#pragma once

#include "platform/widgets/Picture.h"

#include <QColor>
#include <QString>

namespace knit::art {

// The floor terminal's own artwork, drawn in code so that it stays sharp at
// every screen size. Colours are chosen for contrast on the dark frame.
namespace palette {
inline const QColor Frame{0x22, 0x30, 0x3E};       // window background
inline const QColor FrameText{0xF4, 0xF6, 0xF8};   // text on the frame
inline const QColor Accent{0xFF, 0xC2, 0x33};      // highlight (amber)
inline const QColor Navy{0x17, 0x3F, 0x6B};
inline const QColor Teal{0x1F, 0x8A, 0x8A};
inline const QColor Panel{0xF2, 0xF4, 0xF7};       // central panels
inline const QColor Ink{0x1A, 0x22, 0x2C};         // text on light panels
} // namespace palette

// Face of section button i (1..7): its name large ("1공장") and in English
// below ("SECTION 1"). The highlighted face lies under the button and shows
// when the section is the chosen one.
QString sectionName(int section);
QString sectionNameEnglish(int section);
ui::Picture sectionPicture(int section, bool highlighted);

// The home panel: a circular knitting machine with its yarn creel and the
// fabric roll, and the name "knitfloor".
ui::Picture homePicture();

// A small "knitfloor" word mark for the frame's top band.
ui::Picture wordMarkPicture();

enum class Arrow { Left, Right, Up, Down };
// An arrow on the left part of a button face, leaving room for the caption.
ui::Picture arrowPicture(Arrow direction, const QColor& color);

// The picture beside each order panel: a fabric roll.
ui::Picture fabricRollPicture();

// Draws a filled arrow into r.
void drawArrow(QPainter& painter, const QRectF& r, Arrow direction, const QColor& color);

} // namespace knit::art

namespace knit::art {
// A barcode glyph on the upper part of a button face.
ui::Picture barcodePicture(const QColor& color);
} // namespace knit::art
