/*
 * Defines the logApp category, under which the quit-signal and single-instance code log warnings.
 */
#include "app/AppLog.h"

namespace kivo {

Q_LOGGING_CATEGORY(logApp, "com.pelorin.desktop.app")

} // namespace kivo
