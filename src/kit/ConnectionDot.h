#pragma once

namespace kivo {

// The one-dot health of a data source, of the sidebar and of the AI status.
enum class ConnectionDot { ok, attention, problem, off };

} // namespace kivo
