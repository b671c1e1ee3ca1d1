#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace kivo::Formatters {

// `date` in `zone` in the locale's own form of an ICU skeleton (`skeletonText`, such as
// "jmmz" or "dMMM").
// `locale` is an ICU locale id such as "en_US". Where ICU cannot build the pattern, Qt
// writes `fallback` (a QDateTime format) instead.
QString skeleton(const QDateTime &date, const QString &skeletonText, const QTimeZone &zone, const QString &locale,
                 const QString &fallback);

// The clock time of `date` in `zone` as the locale writes it: its preferred 12- or
// 24-hour style, two-digit minutes and the zone's short name.
QString time(const QDateTime &date, const QTimeZone &zone, const QString &locale);

} // namespace kivo::Formatters
