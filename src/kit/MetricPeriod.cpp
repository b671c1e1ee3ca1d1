#include "kit/MetricPeriod.h"

namespace kivo {

std::optional<MetricPeriod> metricPeriodFromRaw(qint64 raw)
{
    for (const auto period : MetricPeriods::allCases) {
        if (rawValue(period) == raw)
            return period;
    }
    return std::nullopt;
}

QMap<QString, QString> metricsQuery(MetricPeriod period, const QString &brandID, const QTimeZone &timeZone,
                                    const QDateTime &now)
{
    if (period == MetricPeriod::yesterday) {
        const QString day = yesterdayISO(timeZone, now);
        return {{QStringLiteral("brand_id"), brandID},
                {QStringLiteral("start_date"), day},
                {QStringLiteral("end_date"), day}};
    }
    return {{QStringLiteral("brand_id"), brandID}, {QStringLiteral("days"), QString::number(rawValue(period))}};
}

QString yesterdayISO(const QTimeZone &timeZone, const QDateTime &now)
{
    // Calendar days in the zone: a day of 23 or 25 hours still steps back one day.
    return now.toTimeZone(timeZone).date().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace kivo
