#pragma once

#include "platform/LoginItem.h"
#include "platform/Preferences.h"

namespace kivo {

// Opening at login: the user's wish is the "launchAtLogin" preference, the real state
// belongs to the login item.
namespace LaunchAtLogin {

// Registers (on) or unregisters the application; on success stores the wish and
// answers true, on failure leaves the wish as it was and answers false.
bool set(bool on, LoginItem &item, Preferences &preferences);

// Brings the login item in line with the stored wish at launch; failures are ignored
// and the wish is never changed.
void ensureEnabled(LoginItem &item, Preferences &preferences);

} // namespace LaunchAtLogin

} // namespace kivo
