#pragma once

#include "platform/LoginItem.h"

#include <QString>

namespace kivo {

namespace DesktopStartup {

// The login item's status in words, for the Settings sheet.
QString loginStatus(const LoginItem &item);
QString statusText(LoginItem::Status status);

} // namespace DesktopStartup

} // namespace kivo
