#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace kivo::Formatters {

// The clock time of `date` in `zone` as the locale writes it: its preferred 12- or
// 24-hour style, two-digit minutes and the zone's short name. `locale` is an ICU locale
// id such as "en_US".
QString time(const QDateTime &date, const QTimeZone &zone, const QString &locale);

} // namespace kivo::Formatters
