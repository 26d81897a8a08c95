/*
 * Paints a touch button's face: back colour, optional picture, a bevel (or a darkened face on a
 * flat button) and the caption. Setters store their value and call update(). The caption is kept
 * as written, while the button text gets plain '\n' breaks, and paintEvent draws that text. Font
 * setters rebuild the font from the ScaledFont, and setCaption may switch it to the face that
 * captionFont chooses for the text. captionRect and captionFlags describe the same area and flags
 * that paintEvent uses for the caption.
 */
#include "PictureButton.h"

#include "CaptionPainter.h"
#include "Panel3D.h"
#include "TouchLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace knit::ui {

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent)
{
    // Touch screens give the focus on touch; the screens rely on the focus
    // event of section and machine buttons.
    setFocusPolicy(Qt::StrongFocus);
    // Applies the scaled font from the start, so the first paint and the first caption already use
    // it.
    setFont(m_font.applyTo(font()));
}

PictureButton::PictureButton(const QString& caption, QWidget* parent) : PictureButton(parent)
{
    // Delegates to the main constructor first, so the caption's face is chosen from the scaled
    // font.
    setCaption(caption);
}

void PictureButton::setCaption(const QString& caption)
{
    // An unchanged caption also skips choosing its face again.
    if (m_caption == caption)
        return;
    m_caption = caption;
    QString plain = caption;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setText(plain); // accessible text; the face is painted below
    // setFont is called only when the chosen face differs, so an unchanged caption font causes no
    // font change.
    const QFont drawn = captionFont(font(), plain);
    if (drawn != font())
        setFont(drawn);
    update();
}

void PictureButton::setBackColor(const QColor& color)
{
    if (m_back == color)
        return;
    m_back = color;
    update();
}

void PictureButton::setForeColor(const QColor& color)
{
    if (m_fore == color)
        return;
    m_fore = color;
    update();
}

void PictureButton::setFontSize(double points)
{
    m_font.points = points;
    setFont(m_font.applyTo(font()));
    update();
}

void PictureButton::setFontBold(bool bold)
{
    m_font.bold = bold;
    setFont(m_font.applyTo(font()));
    update();
}

void PictureButton::setPicture(Picture picture)
{
    m_picture = std::move(picture);
    update();
}

void PictureButton::setCaptionAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void PictureButton::setCaptionMargins(const QMargins& twips)
{
    m_captionMargins = twips;
    update();
}

void PictureButton::setFlat(bool flat)
{
    m_flat = flat;
    update();
}

QSize PictureButton::sizeHint() const
{
    // Large enough to hit with a finger (about 10 mm) when not laid out.
    return QSize(96, 48);
}

void PictureButton::setPixelsPerTwip(double pixelsPerTwip)
{
    // An unchanged scale leaves the font alone.
    if (m_font.pixelsPerTwip == pixelsPerTwip)
        return;
    m_font.pixelsPerTwip = pixelsPerTwip;
    setFont(m_font.applyTo(font()));
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A checked button is drawn pressed, so a checkable button stays pushed in.
    const bool down = isDown() || isChecked();
    const QRect r = rect();
    const int bevel = bevelPixels();
    painter.fillRect(r, isEnabled() ? m_back : m_back.lighter(115));
    if (m_picture) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // When pressed, the picture moves down and right by one pixel; the clip keeps it inside r.
        const QRectF area = QRectF(r).translated(down ? 1 : 0, down ? 1 : 0);
        painter.setClipRect(r);
        m_picture(painter, area);
        painter.restore();
    }
    if (m_flat) {
        // A flat button shows a press only by laying a translucent black over the face.
        if (down)
            painter.fillRect(r, QColor(0, 0, 0, 60));
    } else {
        drawBevel(painter, r, down ? Panel3D::Bevel::Inset : Panel3D::Bevel::Raised, bevel, m_back);
        // A thin dark outline keeps neighbouring buttons apart at a glance.
        painter.setPen(QPen(m_back.darker(260), 1));
        painter.setBrush(Qt::NoBrush);
        // The rectangle is one pixel smaller, so the one-pixel outline's right and bottom edges
        // fall inside the widget.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (!m_caption.isEmpty()) {
        painter.setFont(font());
        painter.setPen(isEnabled() ? m_fore : QColor(0x80, 0x80, 0x80));
        QRect textArea = captionRect();
        // The caption moves by the same pixel as the picture, so the two stay aligned.
        if (down)
            textArea.translate(1, 1);
        // Draws text(), the caption with CR LF already turned into '\n'.
        drawCaption(painter, textArea, captionFlags(), text());
    }
}

int PictureButton::bevelPixels() const
{
    // The bevel has a fixed design width of 2, scaled and never below 1.
    return std::max(1, static_cast<int>(std::lround(2 * m_font.pixelsPerTwip * TwipsPerPixelAt96Dpi)));
}

QRect PictureButton::captionRect() const
{
    const int bevel = bevelPixels();
    // The caption margins are in twips and are scaled like the font. At 0.1 pixels per twip, a
    // left margin of 300 twips adds 30 pixels to bevel + 2. Flat buttons keep the bevel's room
    // too.
    const int margin = bevel + 2;
    const double s = m_font.pixelsPerTwip;
    return rect().adjusted(margin + int(std::lround(m_captionMargins.left() * s)),
                           margin + int(std::lround(m_captionMargins.top() * s)),
                           -margin - int(std::lround(m_captionMargins.right() * s)),
                           -margin - int(std::lround(m_captionMargins.bottom() * s)));
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second touch of a double touch is also a press, as on any button.
    QAbstractButton::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void PictureButton::focusInEvent(QFocusEvent* event)
{
    // The base class handles the focus first, so focusEntered() listeners see the button already
    // focused.
    QAbstractButton::focusInEvent(event);
    emit focusEntered();
}

} // namespace knit::ui
