/*
 * Flattens daily points into chart marks whose ids join date and series suffix, so one point's two
 * marks never share an id.
 */
#include "home/ChartMark.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

const QString ChartMark::salesSeries = u"Sales"_s;
const QString ChartMark::spendSeries = u"Ad spend"_s;

QList<ChartMark> ChartMark::of(const QList<ChartPoint> &points, bool showsSales, bool showsSpend)
{
    QList<ChartMark> marks;
    for (const auto &point : points) {
        const QDate day = QDate::fromString(point.date, u"yyyy-MM-dd"_s);
        // An unreadable date drops that point's marks and leaves the rest of the series in place.
        if (!day.isValid())
            continue;
        if (showsSpend)
            marks.append({point.date + u"-spend"_s, day, spendSeries, point.spend});
        if (showsSales)
            marks.append({point.date + u"-sales"_s, day, salesSeries, point.sales});
    }
    return marks;
}

} // namespace kivo
