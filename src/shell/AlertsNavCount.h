#pragma once

#include <QString>

#include <optional>

namespace kivo {

// The unread badge of the sidebar's Alerts row.
namespace AlertsNavCount {

// None for no unread alert, the count up to 99, "99+" from 100 on.
std::optional<QString> badge(int count);
// "150 unread": always the full count.
QString accessibilityLabel(int count);

} // namespace AlertsNavCount
} // namespace kivo
