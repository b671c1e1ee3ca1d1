#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kivo::InternetDate {

enum class Zone {
    required, // "Z" or "+05:30" must end the text
    optional, // without one, the wall-clock time is read as UTC
};

// The instant an RFC 3339 date-time names: "2024-03-04T11:36:00Z", with an optional
// fraction of seconds (read to the millisecond) and the zone as `zone` asks. The whole
// text must be the date-time; anything else, a bare date included, gives nothing.
std::optional<QDateTime> read(const QString &text, Zone zone);

} // namespace kivo::InternetDate
