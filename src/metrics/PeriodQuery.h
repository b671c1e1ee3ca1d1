#pragma once

#include "kit/MetricPeriod.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTimeZone>

namespace kivo {

// The query of the metrics read for one business; yesterday is the business's own.
QMap<QString, QString> metricsQuery(MetricPeriod period, const QString &brandID, const QTimeZone &timeZone,
                                    const QDateTime &now);

// The business's yesterday as "yyyy-MM-dd", counted in its zone.
QString yesterdayISO(const QTimeZone &timeZone, const QDateTime &now);

} // namespace kivo
