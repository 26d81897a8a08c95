/*
 * Line edit whose font size is kept in points in a ScaledFont and rebuilt on each change of size,
 * bold or scale; focus is reported both from focusInEvent and, when no focus event comes, from
 * takeFocus.
 */
#include "TouchLineEdit.h"

namespace knit::ui {

TouchLineEdit::TouchLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // 14 × 20 / 15 = 18.67, rounded to 19 px at the design scale.
    m_font.points = 14;
    setFont(m_font.applyTo(font()));
}

void TouchLineEdit::setFontSize(double points)
{
    m_font.points = points;
    setFont(m_font.applyTo(font()));
}

void TouchLineEdit::setFontBold(bool bold)
{
    m_font.bold = bold;
    setFont(m_font.applyTo(font()));
}

void TouchLineEdit::setBackColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TouchLineEdit::takeFocus()
{
    setFocus(Qt::OtherFocusReason);
    // When the focus did arrive, focusInEvent has already emitted, so the signal is not sent
    // twice.
    if (!hasFocus())
        emit gotFocus();
}

void TouchLineEdit::setPixelsPerTwip(double pixelsPerTwip)
{
    if (m_font.pixelsPerTwip == pixelsPerTwip)
        return;
    m_font.pixelsPerTwip = pixelsPerTwip;
    setFont(m_font.applyTo(font()));
}

void TouchLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit gotFocus();
}

} // namespace knit::ui
