#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kivo::InsightsView {

// A backend timestamp: an internet date-time with or without fractional seconds, else
// one of the service's zone-less UTC forms (microseconds or whole seconds). Nothing
// when none fits.
std::optional<QDateTime> parseDate(const QString &text);

} // namespace kivo::InsightsView
