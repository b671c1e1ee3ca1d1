/*
 * Defines the logApp category, with levels below warning off by default.
 */
#include "app/ui/AppLog.h"

namespace kivo {

Q_LOGGING_CATEGORY(logApp, "com.pelorin.desktop.app", QtWarningMsg)

} // namespace kivo
