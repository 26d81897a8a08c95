/*
 * Paints a bevelled panel and turns left-button presses into clicked() and doubleClicked(). Each
 * setter stores its value and calls update(), so the next paintEvent redraws from the fields. The
 * font setters rebuild the widget font from the ScaledFont. paintEvent paints in layers: back
 * colour, picture, outer bevel, an inner bevel set inside the outer one, then the caption.
 * drawBevel is a free function that PictureButton also uses.
 */
#include "Panel3D.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace knit::ui {

// Draws width one-pixel rings, each moved in by i on every side; with width 2, ring 0 is the
// outermost pixel row and ring 1 is the row inside it.
void drawBevel(QPainter& painter, const QRect& r, Panel3D::Bevel bevel, int width, const QColor& base)
{
    // A None bevel or a width of zero or less draws nothing.
    if (bevel == Panel3D::Bevel::None || width <= 0)
        return;
    // Both edge colours come from base: lighter(160) raises its brightness by 60%, and darker(200)
    // halves it.
    const QColor light = base.lighter(160);
    const QColor dark = base.darker(200);
    const QColor& topLeft = bevel == Panel3D::Bevel::Raised ? light : dark;
    const QColor& bottomRight = bevel == Panel3D::Bevel::Raised ? dark : light;
    // save and restore keep the pen change away from the caller's painter.
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < width; ++i) {
        const QRect e = r.adjusted(i, i, -i, -i);
        painter.fillRect(QRect(e.left(), e.top(), e.width(), 1), topLeft);
        painter.fillRect(QRect(e.left(), e.top(), 1, e.height()), topLeft);
        // The bottom and right edges are drawn after the top and left, so they paint over the
        // top-right and bottom-left corner pixels.
        painter.fillRect(QRect(e.left(), e.bottom(), e.width(), 1), bottomRight);
        painter.fillRect(QRect(e.right(), e.top(), 1, e.height()), bottomRight);
    }
    painter.restore();
}

Panel3D::Panel3D(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void Panel3D::setBevelOuter(Bevel bevel)
{
    m_outer = bevel;
    update();
}

void Panel3D::setBevelInner(Bevel bevel)
{
    m_inner = bevel;
    update();
}

void Panel3D::setBevelWidth(int pixels)
{
    m_bevelWidth = pixels;
    update();
}

void Panel3D::setBackColor(const QColor& color)
{
    if (m_back == color)
        return;
    m_back = color;
    update();
}

void Panel3D::setForeColor(const QColor& color)
{
    if (m_fore == color)
        return;
    m_fore = color;
    update();
}

void Panel3D::setCaption(const QString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    update();
}

void Panel3D::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Panel3D::setFontSize(double points)
{
    m_font.points = points;
    setFont(m_font.applyTo(font()));
    update();
}

void Panel3D::setFontBold(bool bold)
{
    m_font.bold = bold;
    setFont(m_font.applyTo(font()));
    update();
}

void Panel3D::setPicture(Picture picture)
{
    m_picture = std::move(picture);
    update();
}

void Panel3D::setPixelsPerTwip(double pixelsPerTwip)
{
    m_font.pixelsPerTwip = pixelsPerTwip;
    setFont(m_font.applyTo(font()));
}

// Design pixels are converted to twips and then to screen pixels and rounded; with a factor of
// 1.5, width 2 gives 3. The result is never below 1, so a bevel never vanishes at a small scale.
int Panel3D::bevelPixels() const
{
    return std::max(1, static_cast<int>(std::lround(m_bevelWidth * m_font.pixelsPerTwip * TwipsPerPixelAt96Dpi)));
}

void Panel3D::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_back);
    if (m_picture) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // The picture is given the whole widget rectangle, and the bevels are painted over it
        // afterwards.
        m_picture(painter, QRectF(rect()));
        painter.restore();
    }
    const int w = bevelPixels();
    drawBevel(painter, rect(), m_outer, w, m_back);
    const int outer = m_outer == Bevel::None ? 0 : w;
    // The inner bevel starts one pixel inside the outer bevel, or one pixel in from the edge when
    // there is no outer bevel.
    drawBevel(painter, rect().adjusted(outer + 1, outer + 1, -outer - 1, -outer - 1), m_inner, w, m_back);
    if (!m_caption.isEmpty()) {
        painter.setPen(isEnabled() ? m_fore : m_fore.lighter(250));
        painter.setFont(font());
        // The caption keeps clear of the outer bevel plus two bevel widths: with a raised outer
        // bevel and w = 2, the margin is 6.
        const int margin = outer + 2 * w;
        QString shown = m_caption;
        // CR LF becomes a single '\n', so each break starts only one new line.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        painter.drawText(rect().adjusted(margin, margin, -margin, -margin), int(m_alignment) | Qt::TextWordWrap, shown);
    }
}

void Panel3D::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    // A panel is a touch target of its own: the touch never reaches the panel below.
    event->accept();
}

void Panel3D::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    // m_pressed is cleared on every release. A press that leaves the panel and is released outside
    // it gives no clicked().
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

void Panel3D::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The double-click event takes the place of the second press, and it does not set m_pressed,
    // so the second release gives no clicked().
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    event->accept();
}

} // namespace knit::ui
