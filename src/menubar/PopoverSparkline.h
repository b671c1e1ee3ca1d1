#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

namespace kivo {

// The small line chart of a popover tile.
namespace PopoverSparkline {

// The corners of the line through `values` inside `rect`, left to right, the smallest
// value on the bottom edge and the largest on the top; all equal values run through the
// middle. Fewer than two values draw nothing.
QList<QPointF> points(const QList<double> &values, const QRectF &rect);

} // namespace PopoverSparkline
} // namespace kivo
