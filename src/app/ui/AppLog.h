#pragma once

#include <QLoggingCategory>

namespace kivo {

// Start-up and life cycle of the process.
Q_DECLARE_LOGGING_CATEGORY(logApp)

} // namespace kivo
