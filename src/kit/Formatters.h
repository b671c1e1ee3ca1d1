#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <utility>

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

// `date` in the zone named `zoneID`, written with the ICU pattern `patternText` in `locale`;
// `dayHalves` replaces the locale's am/pm markers when given. Nothing where ICU cannot build
// the formatter, so the caller picks its own fallback.
std::optional<QString> pattern(const QDateTime &date, const QString &patternText, const QByteArray &zoneID,
                               const char *locale,
                               const std::optional<std::pair<QString, QString>> &dayHalves = std::nullopt);

} // namespace kivo::Formatters
