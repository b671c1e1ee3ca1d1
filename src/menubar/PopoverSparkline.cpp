/*
 * Maps a series of values to evenly spaced points inside a rectangle, scaled to the series' own
 * range.
 */
#include "menubar/PopoverSparkline.h"

#include <algorithm>
#include <cmath>

namespace kivo::PopoverSparkline {

QList<QPointF> points(const QList<double> &values, const QRectF &rect)
{
    if (values.size() < 2)
        return {};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const double span = *hi - *lo;
    // An overflowing quotient leaves no line worth drawing.
    if (!std::isfinite(span))
        return {};
    const double n = values.size() - 1;
    QList<QPointF> result;
    result.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double x = rect.left() + rect.width() * double(i) / n;
        // Screen y grows downwards, hence the subtraction from the bottom: 10, 30, 20 in a height
        // of 20 from top 0 give 20, 0, 10. A zero span would divide by zero.
        const double y = span != 0 ? rect.bottom() - (values[i] - *lo) / span * rect.height() : rect.center().y();
        result.append(QPointF(x, y));
    }
    return result;
}

} // namespace kivo::PopoverSparkline
