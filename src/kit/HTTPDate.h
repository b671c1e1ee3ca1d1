#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kivo::HTTPDate {

// The time of an HTTP Date header in its fixed form, "Sun, 06 Nov 1994 08:49:37 GMT";
// any other text gives nothing.
std::optional<QDateTime> parse(const std::optional<QString> &text);

} // namespace kivo::HTTPDate
