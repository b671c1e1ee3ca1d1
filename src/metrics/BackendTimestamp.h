#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kivo {

// The service's timestamps, read in one place for every section that shows them.
namespace BackendTimestamp {

// The instant the text names, tried in this order: an internet date-time with a
// fraction of seconds and a zone ("Z" or "+05:30"), the same without the fraction, then
// a wall-clock time without a zone, read as UTC, with and without a fraction. Anything
// else, a bare date included, gives nothing. The text is taken as it is.
std::optional<QDateTime> parseDate(const QString &text);

// "4 Mar, 5:06 pm" in the business's zone (the local zone when the identifier is
// missing or unknown); "date not recorded" when there is no readable timestamp.
QString when(const std::optional<QString> &text, const std::optional<QString> &zoneID);

} // namespace BackendTimestamp

} // namespace kivo
