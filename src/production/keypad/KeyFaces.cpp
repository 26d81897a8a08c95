/*
 * Builds each keypad key's face as a drawing function. keyFace returns a lambda that fills the
 * button area, paints a gradient cap tinted by the key's kind and block, and then draws either the
 * back arrow or the key's text. drawCap and drawBackArrow paint only inside the rectangle they are
 * given, so a face scales to whatever size the button is laid out at.
 */
#include "KeyFaces.h"

#include "platform/widgets/CaptionPainter.h"
#include "platform/widgets/TouchLook.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>

namespace knit::keypad {

namespace {

const QColor Ink{0x14, 0x1C, 0x26};

void drawCap(QPainter& p, const QRectF& a, const QColor& top, const QColor& bottom)
{
    // The cap is inset 4% at the left, top and right and 6% at the bottom. On a 100 x 80 key it
    // spans 92 x 72, with a corner radius of 8.64 and an outline 1.44 wide drawn in a darker shade
    // of the bottom tint.
    const QRectF cap = a.adjusted(a.width() * 0.04, a.height() * 0.04, -a.width() * 0.04, -a.height() * 0.06);
    QLinearGradient g(cap.topLeft(), cap.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    const double radius = std::min(cap.width(), cap.height()) * 0.12;
    p.setPen(QPen(bottom.darker(150), std::max(1.0, cap.height() * 0.02)));
    p.setBrush(g);
    p.drawRoundedRect(cap, radius, radius);
}

void drawBackArrow(QPainter& p, const QRectF& a)
{
    // A long left arrow with an open head, centred on the key.
    const double w = std::min(a.width() * 0.62, a.height() * 0.5);
    const QPointF c = a.center();
    QPainterPath path;
    path.moveTo(c.x() + w / 2, c.y());
    path.lineTo(c.x() - w / 2, c.y());
    path.moveTo(c.x() - w / 2 + w * 0.32, c.y() - w * 0.3);
    path.lineTo(c.x() - w / 2, c.y());
    path.lineTo(c.x() - w / 2 + w * 0.32, c.y() + w * 0.3);
    QPen pen(Ink, std::max(2.0, w * 0.11));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

} // namespace

ui::Picture keyFace(const Key& key)
{
    // The Key is captured by copy, so the picture stays usable after the caller's Key is gone.
    return [key](QPainter& p, const QRectF& a) {
        p.fillRect(a, QColor(0x3A, 0x4A, 0x5C));
        switch (key.kind) {
        case KeyKind::Delete: drawCap(p, a, QColor(0xFF, 0xE3, 0xE0), QColor(0xF0, 0xB4, 0xAE)); break;
        case KeyKind::Back: drawCap(p, a, QColor(0xFF, 0xF1, 0xCC), QColor(0xF2, 0xD3, 0x80)); break;
        case KeyKind::Character:
            if (key.block == Block::Numbers)
                drawCap(p, a, QColor(0xFF, 0xFF, 0xFF), QColor(0xDD, 0xE3, 0xEA));
            else
                drawCap(p, a, QColor(0xEE, 0xF3, 0xF8), QColor(0xC9, 0xD5, 0xE2));
            break;
        }
        if (key.kind == KeyKind::Back) {
            drawBackArrow(p, a);
            return;
        }
        QFont f = p.font();
        f.setBold(true);
        const bool word = key.face.size() > 1;
        // A single character gets taller text than a word. On a 100 x 80 key a character is 37 px
        // (80 × 0.46) and DELETE is 24 px (80 × 0.30); the size never falls below 6 px.
        const double height = std::min(a.height(), a.width() * (word ? 0.9 : 1.6)) * (word ? 0.30 : 0.46);
        f.setPixelSize(std::max(6, int(std::lround(height))));
        // A named key (DELETE) shows its face in the operator's language.
        const QString shown = word
            ? QCoreApplication::translate("production", key.face.toLatin1().constData(), key.faceMeaning)
            : key.face;
        p.setFont(ui::captionFont(f, shown));
        p.setPen(key.kind == KeyKind::Delete ? QColor(0x9A, 0x1B, 0x12) : Ink);
        // Commas and points are small glyphs: lift them a little so they sit
        // in the middle of the cap instead of on its baseline.
        QRectF text = a.adjusted(0, 0, 0, -a.height() * 0.04);
        if (key.face == QLatin1String(",") || key.face == QLatin1String("."))
            text.translate(0, -a.height() * 0.12);
        ui::drawCaption(p, text, Qt::AlignCenter, shown);
    };
}

} // namespace knit::keypad
