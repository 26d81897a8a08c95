/*
 * Records the text every visible widget of a window paints and turns it into pixels to test.
 * paintedTexts renders each widget alone onto a device whose engine draws nothing but keeps, per
 * text run, its glyph outline, baseline, clip and a separate raster drawing of that run. It then
 * shifts each run into window coordinates. Ink reduces a run's raster to the set of pixels above
 * an alpha threshold, which outside and touches compare against areas and other runs.
 */
#include "PaintedInk.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>

#include <cmath>

namespace inktest {

namespace {

// A paint engine that draws nothing and keeps the outline of every text run.
// Its text runs go through QPaintEngine's own conversion of glyphs to a
// filled path, which arrives here as drawPath while the run is drawn.
class TextRecorder final : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating any of them itself, so each drawing
    // call reaches this engine.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<PaintedText> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only the transform is kept; it maps text positions, clips and glyph paths into device
    // coordinates.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath& path) override
    {
        // Paths drawn outside a text run, such as a widget's frames, are dropped.
        if (m_inText)
            m_run.addPath(m_transform.map(path));
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        PaintedText run;
        run.text = item.text();
        run.baseline = m_transform.map(p).y();
        QPainter* painter = this->painter();
        // Without a clip the area stays null, and paintedTexts then gives the run the whole
        // widget.
        if (painter && painter->hasClipping())
            run.area = m_transform.mapRect(painter->clipBoundingRect()).toAlignedRect();
        m_inText = true;
        m_run = QPainterPath();
        // The base implementation turns the glyphs into a path and calls drawPath, which the flag
        // set above routes into m_run.
        QPaintEngine::drawTextItem(p, item);
        m_inText = false;
        run.outline = m_run;
        // The run once more, alone, by the raster engine the screen uses: its
        // pixels are the glyphs as hinted and antialiased there.
        const QRect frame = run.outline.boundingRect().toAlignedRect().adjusted(-4, -4, 4, 4);
        if (!frame.isEmpty()) {
            run.raster = QImage(frame.size(), QImage::Format_ARGB32_Premultiplied);
            run.raster.fill(Qt::transparent);
            run.rasterAt = frame.topLeft();
            QPainter alone(&run.raster);
            if (painter)
                alone.setRenderHints(painter->renderHints());
            alone.setPen(Qt::black);
            // Shifts the device so the frame's top left lands on the image origin: with a frame at
            // (10, 20), device point (10, 20) draws at pixel (0, 0).
            alone.setTransform(m_transform * QTransform::fromTranslate(-frame.left(), -frame.top()));
            // This painter uses the image's own raster engine, not the recorder, so the run is not
            // recorded twice.
            alone.drawTextItem(p, item);
        }
        texts.push_back(std::move(run));
    }

private:
    QTransform m_transform;
    bool m_inText = false;
    QPainterPath m_run;
};

class RecordingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    // Emptying the list on each take keeps one widget's runs apart from the next one's.
    std::vector<PaintedText> take() { return std::exchange(m_engine.texts, {}); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 4096;
        case PdmWidthMM:
        // The size in millimetres is 4096 pixels at 96 dots per inch: 4096 * 254 / 960 = 1083 in
        // integer arithmetic.
        case PdmHeightMM: return 4096 * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    mutable TextRecorder m_engine;
};

} // namespace

std::vector<PaintedText> paintedTexts(QWidget& window)
{
    std::vector<PaintedText> out;
    QList<QWidget*> widgets{&window};
    widgets += window.findChildren<QWidget*>();
    RecordingDevice device;
    for (QWidget* w : widgets) {
        // Skips hidden widgets and widgets that sit in another top-level window.
        if (!w->isVisible() || w->window() != window.window())
            continue;
        // Empty render flags draw neither the background nor the children, so each widget
        // contributes only its own texts.
        w->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        const QPoint offset = w->mapTo(&window, QPoint(0, 0));
        for (PaintedText& t : device.take()) {
            t.widget = w;
            t.outline.translate(offset);
            t.rasterAt += offset;
            t.baseline += offset.y();
            const QRect whole = w->rect().translated(offset);
            // A clip is cut down to the widget's rectangle, since nothing the widget paints shows
            // outside it.
            t.area = t.area.isNull() ? whole : t.area.translated(offset) & whole;
            out.push_back(std::move(t));
        }
    }
    return out;
}

Ink::Ink(const PaintedText& text, double coverage)
{
    // The threshold in alpha steps: 0.25 gives ceil(63.75) = 64, 0.10 gives ceil(25.5) = 26.
    const int least = int(std::ceil(coverage * 255));
    const QImage& image = text.raster;
    for (int y = 0; y < image.height(); ++y) {
        // The run was drawn in black, so each pixel's alpha is its coverage.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) >= least) {
                const QPoint at = text.rasterAt + QPoint(x, y);
                m_pixels.insert(at);
                m_bounds |= QRect(at, QSize(1, 1));
            }
    }
}

int Ink::outside(const QRect& area) const
{
    // When the bounding box fits, no pixel can lie outside, and the count is skipped.
    if (area.contains(m_bounds))
        return 0;
    int n = 0;
    for (const QPoint& p : m_pixels)
        n += area.contains(p) ? 0 : 1;
    return n;
}

bool Ink::touches(const Ink& other) const
{
    // The bounds, widened by Near, rule out distant runs before the pixel-by-pixel search.
    if (isEmpty() || other.isEmpty() || !m_bounds.adjusted(-Near, -Near, Near, Near).intersects(other.m_bounds))
        return false;
    // Each pixel of other is checked against a 5 by 5 neighbourhood (Near 2 on each side) in this
    // run's pixels.
    for (const QPoint& p : other.m_pixels)
        for (int dy = -Near; dy <= Near; ++dy)
            for (int dx = -Near; dx <= Near; ++dx)
                if (m_pixels.contains(p + QPoint(dx, dy)))
                    return true;
    return false;
}

} // namespace inktest
