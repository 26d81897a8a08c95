#pragma once

#include "TwipLayout.h"

#include <QColor>
#include <QLabel>

#include <functional>

namespace knit::ui {

// A label that can be touched (clicked, doubleClicked), with back and text
// colours, a font size in points that follows the screen scale, and an
// optional self-sizing width (autoSize), which lets a screen measure how
// wide a text is in twips.
class TouchLabel : public QLabel, public TwipScaled {
    Q_OBJECT
public:
    explicit TouchLabel(QWidget* parent = nullptr);
    explicit TouchLabel(const QString& caption, QWidget* parent = nullptr);

    // The caption exactly as set (CR LF kept); the label shows each CR LF as
    // a line break.
    void setCaption(const QString& caption);
    const QString& caption() const { return m_caption; }

    // How the caption is shown when not as set: from the caption (CR LF as
    // '\n'), the label's font and the room in pixels, the text drawn (a
    // worker's name shortened to fit, a stored value in the operator's
    // language). caption() stays the caption as set; text() is what shows.
    using ShownForm = std::function<QString(const QString& caption, const QFont& font, const QSize& room)>;
    void setShownForm(ShownForm form);

    // An invalid colour makes the background transparent.
    void setBackColor(const QColor& color);
    QColor backColor() const { return m_back; }
    void setForeColor(const QColor& color);
    QColor foreColor() const { return m_fore; }

    void setFontSize(double points);
    double fontSize() const { return m_font.points; }
    void setFontBold(bool bold);
    bool fontBold() const { return m_font.bold; }

    // A self-sizing label takes the width of its caption on one line.
    void setAutoSize(bool on);
    // Width in twips that the caption needs on one line, measured at the
    // design scale, so the answer does not depend on the real screen.
    int captionWidthTwips() const;

    void setPixelsPerTwip(double pixelsPerTwip) override;

signals:
    void clicked();
    void doubleClicked();
    // A new caption was set (by whatever writes the label: a device, a handler).
    void captionChanged(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyPalette();
    void applyFont();
    void fitWidth();
    // Shows the caption: its face, then its shown form.
    void showCaption();

    QString m_caption;
    ShownForm m_shownForm;
    QColor m_back;
    QColor m_fore{Qt::black};
    ScaledFont m_font;
    bool m_autoSize = false;
    bool m_pressed = false;
};

} // namespace knit::ui
