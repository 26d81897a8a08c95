#pragma once

#include "Picture.h"
#include "TwipLayout.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

namespace knit::ui {

// A touch button with a drawn face: back colour, optional picture, caption
// (CR LF starts a new line) in a font size given in points, and a tag that
// carries a value of the screen (a machine code, a section code). Besides
// clicked() it reports doubleClicked() and focusEntered(), the moment it
// receives the focus (on touch, before clicked()).
class PictureButton : public QAbstractButton, public TwipScaled {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    explicit PictureButton(const QString& caption, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return m_caption; }

    void setBackColor(const QColor& color);
    QColor backColor() const { return m_back; }
    void setForeColor(const QColor& color);
    QColor foreColor() const { return m_fore; }

    void setFontSize(double points);
    double fontSize() const { return m_font.points; }
    void setFontBold(bool bold);

    void setTag(const QString& tag) { m_tag = tag; }
    const QString& tag() const { return m_tag; }

    // A picture covers the whole face; the caption, if any, is drawn over it.
    void setPicture(Picture picture);
    bool hasPicture() const { return bool(m_picture); }
    void setCaptionAlignment(Qt::Alignment alignment);
    // Room kept free of caption text on each side, in twips (for a picture
    // that takes the left part of the face, say).
    void setCaptionMargins(const QMargins& twips);
    // A flat button has no bevel or outline (its picture draws its own
    // edge); a press darkens the face instead.
    void setFlat(bool flat);

    // Where the caption is drawn (inside the bevel and the caption margins),
    // and the flags it is drawn with: what a caption must fit into.
    QRect captionRect() const;
    int captionFlags() const { return int(m_alignment) | Qt::TextWordWrap; }

    QSize sizeHint() const override;
    void setPixelsPerTwip(double pixelsPerTwip) override;

signals:
    void doubleClicked();
    void focusEntered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int bevelPixels() const;

    QString m_caption;
    QColor m_back{0xE0, 0xE0, 0xE0};
    QColor m_fore{Qt::black};
    ScaledFont m_font;
    QString m_tag;
    Picture m_picture;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_flat = false;
    QMargins m_captionMargins;
};

} // namespace knit::ui
