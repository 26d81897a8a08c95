/*
 * Keeps the caption as set apart from the text drawn. showCaption turns CR LF into line breaks,
 * picks the face with captionFont from the whole caption, then lets the optional shown form
 * rewrite the text for the chosen font and the contents size. Font size lives in a ScaledFont, so
 * the pixel size follows the scale that the placing TwipLayout pushes through setPixelsPerTwip.
 * With autoSize on, that layout is asked to set the width to captionWidthTwips. A left press and a
 * release inside the label make one click.
 */
#include "TouchLabel.h"

#include "CaptionPainter.h"
#include "TouchLook.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace knit::ui {

TouchLabel::TouchLabel(QWidget* parent) : QLabel(parent)
{
    // Plain text makes markup characters in a caption draw literally; wrapping stays on until
    // autoSize turns it off.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    applyPalette();
    applyFont();
}

TouchLabel::TouchLabel(const QString& caption, QWidget* parent) : TouchLabel(parent)
{
    setCaption(caption);
}

void TouchLabel::setCaption(const QString& caption)
{
    // Setting an equal caption again does nothing and emits nothing, but only while the label
    // already has non-null text.
    if (m_caption == caption && !text().isNull())
        return;
    m_caption = caption;
    showCaption();
    // Must follow showCaption, because captionWidthTwips measures text(), the shown form, not
    // m_caption.
    fitWidth();
    emit captionChanged(m_caption);
}

void TouchLabel::setShownForm(ShownForm form)
{
    m_shownForm = std::move(form);
    showCaption();
}

void TouchLabel::showCaption()
{
    QString shown = m_caption;
    // Only the CR LF pair is turned into a break; "A\r\nB" becomes "A\nB", and a lone CR stays as
    // it is.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The face follows the caption as set: a name keeps its face however
    // short it is shown.
    const QFont drawn = captionFont(font(), shown);
    if (drawn != font())
        setFont(drawn);
    if (m_shownForm)
        shown = m_shownForm(shown, font(), contentsRect().size());
    setText(shown);
}

void TouchLabel::setBackColor(const QColor& color)
{
    m_back = color;
    applyPalette();
}

void TouchLabel::setForeColor(const QColor& color)
{
    m_fore = color;
    applyPalette();
}

void TouchLabel::applyPalette()
{
    QPalette p = palette();
    // Both text roles get the colour, and paintEvent draws with the brush of foregroundRole.
    p.setColor(QPalette::WindowText, m_fore);
    p.setColor(QPalette::Text, m_fore);
    if (m_back.isValid())
        p.setColor(QPalette::Window, m_back);
    // With an invalid colour the Window colour is left in the palette but is not painted.
    setAutoFillBackground(m_back.isValid());
    setPalette(p);
}

void TouchLabel::setFontSize(double points)
{
    m_font.points = points;
    applyFont();
}

void TouchLabel::setFontBold(bool bold)
{
    m_font.bold = bold;
    applyFont();
}

void TouchLabel::applyFont()
{
    // Keeps the current family and sets pixel size = points × 20 × pixelsPerTwip; 9 points at 1/15
    // gives 12 px.
    setFont(m_font.applyTo(font()));
    if (m_shownForm)
        showCaption();
    fitWidth();
}

void TouchLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    // No wrapping, so the drawn text stays on one line, as it is measured.
    setWordWrap(!on);
    fitWidth();
}

int TouchLabel::captionWidthTwips() const
{
    const QFontMetricsF metrics(m_font.designFont(font()));
    double widest = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Rounded up, so the width is never short; 100.3 px × 15 = 1504.5 gives 1505 twips.
    return static_cast<int>(std::ceil(widest * TwipsPerPixelAt96Dpi));
}

void TouchLabel::fitWidth()
{
    if (!m_autoSize)
        return;
    TwipLayout* layout = TwipLayout::placing(this);
    // Does nothing unless the parent has a TwipLayout that already places this label; the height
    // in twips is kept.
    if (layout && layout->places(this))
        layout->resizeTo(this, captionWidthTwips(), layout->twipRect(this).height());
}

void TouchLabel::setPixelsPerTwip(double pixelsPerTwip)
{
    if (m_font.pixelsPerTwip == pixelsPerTwip)
        return;
    m_font.pixelsPerTwip = pixelsPerTwip;
    // No fitWidth here, because the width is measured at the design scale and does not change with
    // the scale.
    setFont(m_font.applyTo(font()));
    if (m_shownForm)
        showCaption();
}

void TouchLabel::paintEvent(QPaintEvent*)
{
    // As QLabel draws plain text, with the ink kept inside (CaptionPainter).
    QPainter painter(this);
    painter.setPen(QPen(palette().brush(foregroundRole()), 1));
    drawCaption(painter, contentsRect(), int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0), text());
}

void TouchLabel::resizeEvent(QResizeEvent* event)
{
    // The base class runs first, then the shown form is worked out again for the new room.
    QLabel::resizeEvent(event);
    if (m_shownForm)
        showCaption();
}

void TouchLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void TouchLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // Cleared on every release; a press dragged off the label and released outside does not click.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

void TouchLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    event->accept();
}

} // namespace knit::ui
