#include "metrics/PeriodQuery.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QMap<QString, QString> metricsQuery(MetricPeriod period, const QString &brandID, const QTimeZone &timeZone,
                                    const QDateTime &now)
{
    if (period == MetricPeriod::yesterday) {
        const QString day = yesterdayISO(timeZone, now);
        return {{u"brand_id"_s, brandID}, {u"start_date"_s, day}, {u"end_date"_s, day}};
    }
    return {{u"brand_id"_s, brandID}, {u"days"_s, QString::number(rawValue(period))}};
}

QString yesterdayISO(const QTimeZone &timeZone, const QDateTime &now)
{
    // Calendar days in the zone: a day of 23 or 25 hours still steps back one day.
    return now.toTimeZone(timeZone).date().addDays(-1).toString(u"yyyy-MM-dd"_s);
}

} // namespace kivo
