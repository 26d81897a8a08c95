#pragma once

#include "TwipLayout.h"

#include <QLineEdit>

namespace knit::ui {

// A text box for touch use: font in points that follows the screen scale, and
// a gotFocus() signal for screens that react to the box receiving the focus.
class TouchLineEdit : public QLineEdit, public TwipScaled {
    Q_OBJECT
public:
    explicit TouchLineEdit(QWidget* parent = nullptr);

    void setFontSize(double points);
    double fontSize() const { return m_font.points; }
    void setFontBold(bool bold);
    void setBackColor(const QColor& color);

    // Gives the box the focus. gotFocus() is reported once also when the
    // window is not the active one (a screen opened behind another window,
    // or a screen under test), where Qt keeps the focus without an event.
    void takeFocus();

    void setPixelsPerTwip(double pixelsPerTwip) override;

signals:
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    ScaledFont m_font;
};

} // namespace knit::ui
