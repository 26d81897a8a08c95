#pragma once

#include <QPainter>
#include <QRectF>

#include <functional>

namespace knit::ui {

// A picture drawn in code into the rectangle it is given: the artwork of
// buttons, panels and keys scales with the screen instead of being a bitmap.
using Picture = std::function<void(QPainter& painter, const QRectF& area)>;

} // namespace knit::ui
