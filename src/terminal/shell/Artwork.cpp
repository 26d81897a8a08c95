/*
 * Draws the terminal's artwork in code. Each picture function returns a closure that paints into
 * the rectangle it is given, and every size is derived from that rectangle, so one picture serves
 * any button or panel size. Each closure captures its arguments by value, so it does not depend on
 * the caller's variables. Text inside the pictures is sized by fittedFont, which shrinks a bold
 * font one pixel at a time until the text fits the width. The pictures do not depend on each
 * other; drawArrow is also public so arrows can be painted directly.
 */
#include "Artwork.h"

#include "platform/widgets/CaptionPainter.h"
#include "platform/widgets/TouchLook.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace knit::art {

namespace {

QFont fontOfHeight(const QPainter& painter, double pixelHeight, bool bold)
{
    QFont f = painter.font();
    // setPixelSize takes an int, so the height is rounded and kept at least 1; for example, 43.68
    // becomes 44.
    f.setPixelSize(std::max(1, int(std::lround(pixelHeight))));
    f.setBold(bold);
    return f;
}

// Largest font (up to maxHeight pixels) at which text fits width.
QFont fittedFont(const QPainter& painter, const QString& text, double width, double maxHeight, bool bold)
{
    // The search starts at maxHeight and stops at 6 even if the text is still too wide; in that
    // case the last font tried is returned.
    double h = maxHeight;
    QFont f = ui::captionFont(fontOfHeight(painter, h, bold), text);
    while (h > 6 && QFontMetricsF(f).horizontalAdvance(text) > width) {
        h -= 1;
        f = ui::captionFont(fontOfHeight(painter, h, bold), text);
    }
    return f;
}

} // namespace

QString sectionName(int section)
{
    return QStringLiteral("%1공장").arg(section);
}

QString sectionNameEnglish(int section)
{
    // Translated in the "terminal" context, so the lower line follows whatever translation is
    // installed.
    return QCoreApplication::translate("terminal", "SECTION %1").arg(section);
}

ui::Picture sectionPicture(int section, bool highlighted)
{
    return [section, highlighted](QPainter& p, const QRectF& a) {
        // A vertical gradient from the top edge to the bottom edge: amber when highlighted, blue
        // otherwise.
        QLinearGradient g(a.topLeft(), a.bottomLeft());
        if (highlighted) {
            g.setColorAt(0, QColor(0xFF, 0xD4, 0x5C));
            g.setColorAt(1, QColor(0xF0, 0xA5, 0x00));
        } else {
            g.setColorAt(0, QColor(0x25, 0x66, 0xA8));
            g.setColorAt(1, QColor(0x15, 0x44, 0x78));
        }
        p.fillRect(a, g);
        const QColor main = highlighted ? palette::Ink : QColor(Qt::white);
        const QColor sub = highlighted ? QColor(0x5A, 0x3C, 0x00) : QColor(0xB8, 0xD8, 0xF8);
        // The upper part spans 6%–62% of the height and the lower part 60%–90%, so they overlap by
        // 2%; on a 100-pixel face the parts are 6..62 and 60..90.
        const QRectF upper(a.left(), a.top() + a.height() * 0.06, a.width(), a.height() * 0.56);
        const QRectF lower(a.left(), a.top() + a.height() * 0.60, a.width(), a.height() * 0.30);
        // Each line's ink inside its own part: the accent of the line below
        // (XƯỞNG) stays clear of the Korean line.
        p.setPen(main);
        // The width limit is 86% of the face for both lines; the height limit is 78% of the upper
        // part and 80% of the lower part, so on a 100-pixel face the fonts are at most 44 and 24
        // pixels.
        p.setFont(fittedFont(p, sectionName(section), a.width() * 0.86, upper.height() * 0.78, true));
        ui::drawCaption(p, upper, Qt::AlignCenter, sectionName(section));
        p.setPen(sub);
        p.setFont(fittedFont(p, sectionNameEnglish(section), a.width() * 0.86, lower.height() * 0.80, true));
        ui::drawCaption(p, lower, Qt::AlignCenter, sectionNameEnglish(section));
        // QRectF::bottom() is top plus height, so the bar covers exactly the last 8% of the face.
        if (highlighted) {
            // A bar along the bottom edge: "this one" at a glance, also for
            // readers who cannot tell amber from blue.
            p.fillRect(QRectF(a.left(), a.bottom() - a.height() * 0.08, a.width(), a.height() * 0.08), palette::Ink);
        }
    };
}

void drawArrow(QPainter& p, const QRectF& r, Arrow direction, const QColor& color)
{
    // An arrow pointing right, turned to the wanted direction.
    const double s = std::min(r.width(), r.height());
    // The arrow points right in unit coordinates and is centred on the origin so it turns about
    // its centre: the shaft is ±0.14 high and the head runs from x 0.05 to the tip at 0.5,
    // spanning ±0.40.
    QPainterPath path;
    path.moveTo(-0.5, -0.14);
    path.lineTo(0.05, -0.14);
    path.lineTo(0.05, -0.40);
    path.lineTo(0.5, 0.0);
    path.lineTo(0.05, 0.40);
    path.lineTo(0.05, 0.14);
    path.lineTo(-0.5, 0.14);
    path.closeSubpath();
    // save and restore keep the translate, scale and rotate, along with the pen and brush, from
    // leaking into the caller's painter.
    p.save();
    p.translate(r.center());
    // Scaling by the shorter side fits the 1 × 0.8 shape into r in every direction.
    p.scale(s, s);
    // With Qt's y axis pointing down, a positive rotation turns clockwise: 90 points down and 270
    // points up.
    switch (direction) {
    case Arrow::Right: break;
    case Arrow::Down: p.rotate(90); break;
    case Arrow::Left: p.rotate(180); break;
    case Arrow::Up: p.rotate(270); break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    p.restore();
}

ui::Picture arrowPicture(Arrow direction, const QColor& color)
{
    return [direction, color](QPainter& p, const QRectF& a) {
        // On a 100-pixel face the arrow box is a 56-pixel square starting 22 pixels from the left
        // edge and centred vertically.
        const double s = a.height() * 0.56;
        drawArrow(p, QRectF(a.left() + a.height() * 0.22, a.center().y() - s / 2, s, s), direction, color);
    };
}

ui::Picture fabricRollPicture()
{
    return [](QPainter& p, const QRectF& a) {
        // s is 62% of the shorter side; the box is s wide, 0.64 × s high, and centred.
        const double s = std::min(a.width(), a.height()) * 0.62;
        const QRectF box(a.center().x() - s / 2, a.center().y() - s * 0.32, s, s * 0.64);
        // The roll seen from the side: a body with an elliptic end.
        const double endW = box.height() * 0.42;
        // The body is inset by half an end width on each side, so the end ellipses centred on its
        // edges reach exactly to the box; with s = 100 the box is 100 × 64, endW is about 26.9 and
        // the body is about 73.1 wide.
        QRectF body(box.left() + endW / 2, box.top(), box.width() - endW, box.height());
        QLinearGradient g(body.topLeft(), body.bottomLeft());
        g.setColorAt(0, QColor(0x5F, 0xC4, 0xC4));
        g.setColorAt(1, palette::Teal.darker(130));
        p.setPen(QPen(palette::Navy, std::max(1.0, s * 0.03)));
        p.setBrush(g);
        p.drawRect(body);
        // The right end keeps the body's gradient. The left end gets the light face and then the
        // navy core, in this order so the core lies on top.
        p.drawEllipse(QRectF(body.right() - endW / 2, body.top(), endW, body.height()));
        p.setBrush(QColor(0xD8, 0xF0, 0xF0));
        p.drawEllipse(QRectF(body.left() - endW / 2, body.top(), endW, body.height()));
        p.setBrush(palette::Navy);
        const double core = endW * 0.32;
        // The core is 0.32 of the end width wide and 2.2 times as tall, centred on the left face.
        p.drawEllipse(QRectF(body.left() - core / 2, body.center().y() - core * 1.1, core, core * 2.2));
    };
}

ui::Picture wordMarkPicture()
{
    return [](QPainter& p, const QRectF& a) {
        const QString name = QStringLiteral("knitfloor");
        // The fit measures the name alone; the dot and its gap are added outside that width.
        QFont f = fittedFont(p, name, a.width() * 0.8, a.height() * 0.62, true);
        p.setFont(f);
        const QFontMetricsF m(f);
        const double w = m.horizontalAdvance(name);
        // The dot is 24% of the height and is followed by a gap of 0.4 dot, so the text starts 1.4
        // dot after x.
        const double dot = a.height() * 0.24;
        // x centres the dot, gap and text as one group.
        const double x = a.center().x() - (w + dot * 1.4) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(palette::Accent);
        p.drawEllipse(QRectF(x, a.center().y() - dot / 2, dot, dot));
        p.setPen(palette::FrameText);
        // The text box is 4 pixels wider than the measured advance and as tall as the area, with
        // the text vertically centred.
        p.drawText(QRectF(x + dot * 1.4, a.top(), w + 4, a.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    };
}

ui::Picture homePicture()
{
    return [](QPainter& p, const QRectF& a) {
        // Background: a calm light field with a soft spot behind the machine.
        QRadialGradient bg(QPointF(a.center().x(), a.top() + a.height() * 0.42), a.width() * 0.6);
        // The radial gradient is centred at 42% of the height, with a radius of 60% of the width.
        bg.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        bg.setColorAt(1, QColor(0xDD, 0xE6, 0xEE));
        p.fillRect(a, bg);

        // Drawing unit: the whole scene is about 100 units wide and 92 high.
        const double u = std::min(a.width() / 100.0, a.height() / 100.0);
        // u is the smaller of width/100 and height/100, so the scene keeps its proportions; on a
        // 400 × 300 panel u is 3, the scene is 276 pixels tall and starts 12 pixels down.
        const double cx = a.center().x();
        // top centres the 92-unit scene vertically.
        const double top = a.top() + (a.height() - 92 * u) / 2;
        // The outline pen is never thinner than 1 pixel.
        const QPen outline(palette::Navy, std::max(1.0, u * 0.6));

        // Yarn creel: a ring of cones above the machine.
        const double ringY = top + 8 * u;
        // A 68u rail that the cone bases stand on.
        p.setPen(outline);
        p.setBrush(QColor(0xB8, 0xC4, 0xD0));
        p.drawRoundedRect(QRectF(cx - 34 * u, ringY + 5 * u, 68 * u, 2.4 * u), u, u);
        const QColor coneColours[] = {QColor(0xE8, 0x5D, 0x5D), palette::Accent, QColor(0x4C, 0xA3, 0xDD),
                                      QColor(0x6C, 0xC2, 0x8B), QColor(0xB0, 0x7C, 0xD8)};
        // Nine cones, 7.5u apart, from cx − 30u to cx + 30u. The colours cycle through five, so
        // cones 0 and 5 share a colour.
        for (int i = 0; i < 9; ++i) {
            const double x = cx - 30 * u + i * 7.5 * u;
            QPainterPath cone;
            // Each cone is a trapezoid 4.8u wide at the base, narrowing to 2.4u, 8u tall.
            cone.moveTo(x - 2.4 * u, ringY + 5 * u);
            cone.lineTo(x - 1.2 * u, ringY - 3 * u);
            cone.lineTo(x + 1.2 * u, ringY - 3 * u);
            cone.lineTo(x + 2.4 * u, ringY + 5 * u);
            cone.closeSubpath();
            p.setBrush(coneColours[i % 5]);
            p.drawPath(cone);
            // Yarn running down into the machine's feeders.
            p.save();
            p.setPen(QPen(coneColours[i % 5].darker(120), std::max(1.0, u * 0.35)));
            // The lower end is pulled to 55% of the cone's distance from the centre, so the yarns
            // converge on the head; the cone at cx + 30u ends at cx + 16.5u.
            p.drawLine(QPointF(x, ringY + 7.4 * u), QPointF(cx + (x - cx) * 0.55, ringY + 19 * u));
            p.restore();
        }

        // The machine: cylinder head, frame and legs.
        const double headTop = ringY + 18 * u;
        // The head is 44u × 12u, with a 6u-tall ellipse on top as the cylinder's rim.
        const QRectF head(cx - 22 * u, headTop, 44 * u, 12 * u);
        QLinearGradient steel(head.topLeft(), head.topRight());
        steel.setColorAt(0, QColor(0x8A, 0x9B, 0xAD));
        steel.setColorAt(0.45, QColor(0xE9, 0xEE, 0xF3));
        steel.setColorAt(1, QColor(0x6E, 0x80, 0x93));
        p.setBrush(steel);
        p.drawRect(head);
        p.drawEllipse(QRectF(head.left(), head.top() - 3 * u, head.width(), 6 * u));
        // Needles around the cylinder.
        p.save();
        p.setPen(QPen(palette::Navy, std::max(1.0, u * 0.3)));
        // i runs from 1 to 21, giving 21 needles at steps of 1/22 of the width; the two edges are
        // skipped.
        for (int i = 1; i < 22; ++i) {
            const double x = head.left() + i * head.width() / 22.0;
            p.drawLine(QPointF(x, head.top() + 3 * u), QPointF(x, head.bottom() - 2 * u));
        }
        p.restore();
        // Frame table.
        p.setBrush(palette::Navy);
        // The frame table is 60u wide and 3u tall, directly under the head.
        p.drawRect(QRectF(cx - 30 * u, head.bottom(), 60 * u, 3 * u));
        // Fabric tube coming down from the cylinder.
        const QRectF tube(cx - 16 * u, head.bottom() + 3 * u, 32 * u, 17 * u);
        QLinearGradient cloth(tube.topLeft(), tube.topRight());
        cloth.setColorAt(0, palette::Teal.darker(120));
        cloth.setColorAt(0.5, QColor(0x7F, 0xD6, 0xD2));
        cloth.setColorAt(1, palette::Teal.darker(120));
        p.setBrush(cloth);
        // The tube is a trapezoid, 4u narrower on each side at the top than at the bottom.
        QPainterPath tubePath;
        tubePath.moveTo(tube.left() + 4 * u, tube.top());
        tubePath.lineTo(tube.right() - 4 * u, tube.top());
        tubePath.lineTo(tube.right(), tube.bottom());
        tubePath.lineTo(tube.left(), tube.bottom());
        tubePath.closeSubpath();
        p.drawPath(tubePath);
        // Knit stitches as small chevrons.
        p.save();
        // Semi-transparent white (alpha 150), so the cloth gradient shows through the stitches.
        p.setPen(QPen(QColor(255, 255, 255, 150), std::max(1.0, u * 0.35)));
        // A grid of 4 rows × 6 columns of chevrons, spaced 4.5u across and 3.6u down.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c) {
                const double x = tube.left() + 5 * u + c * 4.5 * u;
                const double y = tube.top() + 3 * u + r * 3.6 * u;
                p.drawLine(QPointF(x - 1.2 * u, y), QPointF(x, y + 1.6 * u));
                p.drawLine(QPointF(x, y + 1.6 * u), QPointF(x + 1.2 * u, y));
            }
        p.restore();
        // Legs and the take-down roll.
        p.setBrush(palette::Navy);
        // The legs are 3u wide and 25u tall, set just inside the frame table.
        p.drawRect(QRectF(cx - 28 * u, head.bottom() + 3 * u, 3 * u, 25 * u));
        p.drawRect(QRectF(cx + 25 * u, head.bottom() + 3 * u, 3 * u, 25 * u));
        // The roll starts 0.5u below the tube and is 40u × 8u.
        const QRectF roll(cx - 20 * u, tube.bottom() + 0.5 * u, 40 * u, 8 * u);
        QLinearGradient rollG(roll.topLeft(), roll.bottomLeft());
        rollG.setColorAt(0, QColor(0x9B, 0xE3, 0xDF));
        rollG.setColorAt(1, palette::Teal.darker(140));
        p.setBrush(rollG);
        p.drawRoundedRect(roll, 4 * u, 4 * u);
        // The ground line spans the middle 76% of the panel width, independent of u.
        p.drawRect(QRectF(a.left() + a.width() * 0.12, roll.bottom() + 2.5 * u, a.width() * 0.76, 1.2 * u));

        // Name.
        const QString name = QStringLiteral("knitfloor");
        // Measured from top, the roll ends at 66.5u, the name spans 71.5–84.5u and the tag spans
        // 83.5–89.5u, all inside the 92u scene.
        const QRectF nameArea(a.left(), roll.bottom() + 5 * u, a.width(), 13 * u);
        QFont f = fontOfHeight(p, 10.5 * u, true);
        p.setFont(f);
        p.setPen(palette::Navy);
        p.drawText(nameArea, Qt::AlignCenter, name);
        // The tag area starts 1u above the bottom of the name area, pulling the two lines
        // together.
        const QRectF tagArea(a.left(), nameArea.bottom() - 1 * u, a.width(), 6 * u);
        const QString tag
            = QCoreApplication::translate("terminal", "PRODUCTION TERMINAL") + QStringLiteral("  ·  생산 단말기");
        p.setFont(ui::captionFont(fontOfHeight(p, 3.6 * u, true), tag));
        p.setPen(palette::Teal.darker(130));
        p.drawText(tagArea, Qt::AlignCenter, tag);
    };
}

} // namespace knit::art

namespace knit::art {

ui::Picture barcodePicture(const QColor& color)
{
    return [color](QPainter& p, const QRectF& a) {
        // The box spans 22%–78% of the width and 12%–48% of the height, which keeps the glyph on
        // the upper part of the face.
        const QRectF box(a.left() + a.width() * 0.22, a.top() + a.height() * 0.12, a.width() * 0.56, a.height() * 0.36);
        static const int widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 3, 1, 1, 2, 1, 3, 1, 2, 1, 1, 2};
        // Each bar is followed by a one-unit gap, so the total is the sum of w + 1, which is 52
        // for these 20 entries.
        int total = 0;
        for (int w : widths)
            total += w + 1;
        // unit is box.width / 52, so the trailing gap leaves the last unit on the right empty.
        const double unit = box.width() / total;
        double x = box.left();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int w : widths) {
            p.drawRect(QRectF(x, box.top(), w * unit, box.height()));
            x += (w + 1) * unit;
        }
    };
}

} // namespace knit::art
