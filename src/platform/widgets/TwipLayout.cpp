/*
 * ScaledFont turns points into a pixel size through twips (points × 20 × pixelsPerTwip). A
 * TwipLayout is a child object of its container, found by object name, and keeps each placed
 * widget with its twip rectangle in a vector, indexed by a hash. place stores a rectangle and
 * applies it at once. A Resize of the container, seen by the event filter, applies all of them
 * again. Applying pushes the scale into TwipScaled widgets, sets the geometry and, when no resize
 * event will follow, lays out a nested layout directly. A nested layout uses the scale of the
 * nearest ancestor layout.
 */
#include "TwipLayout.h"

#include <QEvent>
#include <QFont>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace knit::ui {

int ScaledFont::pixelSize() const
{
    // At least 1 px, so tiny sizes never become 0; 9 points at 0.1 px/twip gives 18.
    return std::max(1, static_cast<int>(std::lround(points * 20.0 * pixelsPerTwip)));
}

QFont ScaledFont::applyTo(QFont font) const
{
    font.setPixelSize(pixelSize());
    font.setBold(bold);
    return font;
}

QFont ScaledFont::designFont(QFont font) const
{
    ScaledFont design = *this;
    design.pixelsPerTwip = DesignPixelsPerTwip;
    return design.applyTo(std::move(font));
}

TwipLayout::TwipLayout(QWidget* container, QSize designTwips)
    : QObject(container), m_container(container), m_design(designTwips)
{
    // of() finds the layout by this name among the container's direct children.
    setObjectName(QStringLiteral("knit_twip_layout"));
    // The filter is how a container resize reaches relayout.
    container->installEventFilter(this);
}

TwipLayout::TwipLayout(QWidget* container) : TwipLayout(container, QSize()) {}

TwipLayout* TwipLayout::of(const QWidget* container)
{
    if (!container)
        return nullptr;
    return container->findChild<TwipLayout*>(QStringLiteral("knit_twip_layout"), Qt::FindDirectChildrenOnly);
}

TwipLayout* TwipLayout::placing(const QWidget* w)
{
    return w ? of(w->parentWidget()) : nullptr;
}

void TwipLayout::place(QWidget* child, const QRect& twips)
{
    // A child given to a layout is moved under its container.
    if (child->parentWidget() != m_container)
        child->setParent(m_container);
    const auto found = m_index.constFind(child);
    if (found != m_index.constEnd()) {
        // A child placed again keeps its slot; only its rectangle changes. The index stores
        // positions in m_items, which are only ever appended to.
        m_items[*found].twips = twips;
    } else {
        m_index.insert(child, m_items.size());
        m_items.push_back({child, twips});
    }
    double scale;
    QPointF offset;
    scaleAndOffset(scale, offset);
    // Only this child is applied, at the current scale.
    apply(m_items[m_index.value(child)], scale, offset);
}

void TwipLayout::moveTo(QWidget* child, int left, int top)
{
    // For a child not yet placed this starts from the empty QRect, so moveTo places it with zero
    // size.
    QRect r = twipRect(child);
    r.moveTo(left, top);
    place(child, r);
}

void TwipLayout::resizeTo(QWidget* child, int width, int height)
{
    QRect r = twipRect(child);
    r.setSize(QSize(width, height));
    place(child, r);
}

QRect TwipLayout::twipRect(const QWidget* child) const
{
    const auto found = m_index.constFind(child);
    return found == m_index.constEnd() ? QRect() : m_items[*found].twips;
}

double TwipLayout::pixelsPerTwip() const
{
    double scale;
    QPointF offset;
    scaleAndOffset(scale, offset);
    return scale;
}

void TwipLayout::scaleAndOffset(double& scale, QPointF& offset) const
{
    offset = QPointF();
    if (m_design.isEmpty()) {
        // Nested: the whole screen shares one scale.
        for (QWidget* p = m_container->parentWidget(); p; p = p->parentWidget()) {
            if (TwipLayout* outer = of(p)) {
                scale = outer->pixelsPerTwip();
                return;
            }
        }
        scale = DesignPixelsPerTwip;
        return;
    }
    const QSize size = m_container->size();
    // Before the container has a size, the design scale is used, which also avoids a zero fit.
    if (size.width() <= 0 || size.height() <= 0) {
        scale = DesignPixelsPerTwip;
        return;
    }
    // Uniform fit, centred: a 1280 × 1024 container on 15360 × 11520 gives min(1/12, 0.0889) =
    // 1/12, offset (0, 32).
    scale = std::min(double(size.width()) / m_design.width(), double(size.height()) / m_design.height());
    offset = QPointF((size.width() - m_design.width() * scale) / 2.0, (size.height() - m_design.height() * scale) / 2.0);
}

QRect TwipLayout::toPixels(const QRect& twips) const
{
    double scale;
    QPointF offset;
    scaleAndOffset(scale, offset);
    // Edges are rounded, not sizes, so neighbouring controls stay flush.
    const auto px = [scale](double t) { return static_cast<int>(std::lround(t * scale)); };
    // At 1/12, a rectangle at 100 twips wide 100 spans 8 to 17 px, and its neighbour at 200 starts
    // at 17.
    const int x0 = int(std::lround(offset.x())) + px(twips.left());
    const int y0 = int(std::lround(offset.y())) + px(twips.top());
    const int x1 = int(std::lround(offset.x())) + px(twips.left() + twips.width());
    const int y1 = int(std::lround(offset.y())) + px(twips.top() + twips.height());
    // Negative twip sizes come out as zero width or height.
    return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void TwipLayout::apply(const Item& item, double scale, QPointF) const
{
    QWidget* w = item.widget;
    // The QPointer is null once the widget is deleted, and its entry is skipped.
    if (!w)
        return;
    if (auto* scaled = dynamic_cast<TwipScaled*>(w))
        scaled->setPixelsPerTwip(scale);
    const QRect target = toPixels(item.twips);
    // Taken before setGeometry; a visible child that changes size gets a Resize that its own
    // layout's filter handles.
    const bool sameSize = w->size() == target.size();
    w->setGeometry(target);
    // A hidden panel gets its resize event only when shown; lay out its own
    // children now so that they are right at once (and the scale reaches them).
    if (sameSize || !w->isVisible()) {
        if (TwipLayout* inner = of(w))
            inner->relayout();
    }
}

void TwipLayout::relayout()
{
    double scale;
    QPointF offset;
    scaleAndOffset(scale, offset);
    for (const Item& item : m_items)
        apply(item, scale, offset);
}

bool TwipLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        relayout();
    // The event always passes on to the container.
    return QObject::eventFilter(watched, event);
}

} // namespace knit::ui
