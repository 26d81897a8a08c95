#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace knit::ui {

// Screens are designed in twips on a 1024 x 768 canvas (15 twips = 1 pixel at
// 96 dpi) and scaled to whatever screen the terminal has.
inline constexpr int CanvasWidthTwips = 15360;
inline constexpr int CanvasHeightTwips = 11520;
inline constexpr double TwipsPerPixelAt96Dpi = 15.0;
inline constexpr double DesignPixelsPerTwip = 1.0 / TwipsPerPixelAt96Dpi;

// A widget whose font follows the screen scale. Font sizes are kept in
// points as designed and turned into pixels (1 point = 20 twips), so text
// keeps its proportion to the controls on every screen and the same pixels
// come out on every platform, whatever dpi the system reports.
class TwipScaled {
public:
    virtual ~TwipScaled() = default;
    virtual void setPixelsPerTwip(double pixelsPerTwip) = 0;
};

// The font part of TwipScaled widgets: design size in points, bold flag, scale.
struct ScaledFont {
    double points = 9.0;
    bool bold = false;
    double pixelsPerTwip = DesignPixelsPerTwip;

    int pixelSize() const;
    QFont applyTo(QFont font) const;
    // The same font at the design scale (1/15 pixel per twip), for measuring
    // texts in twips independently of the real screen.
    QFont designFont(QFont font) const;
};

// Places the children of one container by twip rectangles and keeps them in
// place when the container is resized. A top-level layout (given the design
// size of its canvas) scales uniformly to fit and centres the canvas; a nested
// layout (a panel inside a panel) takes the scale of the nearest ancestor
// layout, so that twips mean the same on the whole screen.
class TwipLayout final : public QObject {
    Q_OBJECT
public:
    TwipLayout(QWidget* container, QSize designTwips);
    explicit TwipLayout(QWidget* container);

    // The layout that places the children of container, or null.
    static TwipLayout* of(const QWidget* container);
    // The layout that places w (its parent's), or null.
    static TwipLayout* placing(const QWidget* w);

    void place(QWidget* child, const QRect& twips);
    void place(QWidget* child, int left, int top, int width, int height)
    {
        place(child, QRect(left, top, width, height));
    }
    void moveTo(QWidget* child, int left, int top);
    void resizeTo(QWidget* child, int width, int height);
    // The child's rectangle in twips; an empty rectangle for a child that
    // this layout does not place.
    QRect twipRect(const QWidget* child) const;
    bool places(const QWidget* child) const { return m_index.contains(child); }

    double pixelsPerTwip() const;
    // Pixel rectangle of a twip rectangle inside this container.
    QRect toPixels(const QRect& twips) const;
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QPointer<QWidget> widget;
        QRect twips;
    };
    void apply(const Item& item, double scale, QPointF offset) const;
    void scaleAndOffset(double& scale, QPointF& offset) const;

    QWidget* m_container;
    QSize m_design; // empty for a nested layout
    std::vector<Item> m_items;
    QHash<const QWidget*, size_t> m_index;
};

} // namespace knit::ui
