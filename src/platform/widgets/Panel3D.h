#pragma once

#include "Picture.h"
#include "TwipLayout.h"

#include <QColor>
#include <QFrame>

namespace knit::ui {

// A 3-D panel: a container with a bevelled edge, a back colour and an
// optional caption or picture. Touching it gives clicked(); a quick second
// touch gives doubleClicked() as well.
class Panel3D : public QFrame, public TwipScaled {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Inset };

    explicit Panel3D(QWidget* parent = nullptr);

    void setBevelOuter(Bevel bevel);
    void setBevelInner(Bevel bevel);
    // Width of each bevel in design pixels (scaled with the screen).
    void setBevelWidth(int pixels);
    Bevel bevelOuter() const { return m_outer; }

    void setBackColor(const QColor& color);
    QColor backColor() const { return m_back; }
    void setForeColor(const QColor& color);
    QColor foreColor() const { return m_fore; }

    void setCaption(const QString& caption);
    const QString& caption() const { return m_caption; }
    void setAlignment(Qt::Alignment alignment);
    void setFontSize(double points);
    double fontSize() const { return m_font.points; }
    void setFontBold(bool bold);

    void setPicture(Picture picture);

    void setPixelsPerTwip(double pixelsPerTwip) override;

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int bevelPixels() const;

    Bevel m_outer = Bevel::Raised;
    Bevel m_inner = Bevel::None;
    int m_bevelWidth = 2;
    QColor m_back{0xC0, 0xC0, 0xC0};
    QColor m_fore{Qt::black};
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    ScaledFont m_font;
    Picture m_picture;
    bool m_pressed = false;
};

// Draws a bevel of the given width inside r: raised = light top-left and dark
// bottom-right edges, inset = the reverse. Shared by the panels and buttons.
void drawBevel(QPainter& painter, const QRect& r, Panel3D::Bevel bevel, int width, const QColor& base);

} // namespace knit::ui
