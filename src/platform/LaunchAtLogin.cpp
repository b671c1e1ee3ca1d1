/*
 * Lets the system's answer decide what is stored: a refused change leaves the preference
 * untouched.
 */
#include "platform/LaunchAtLogin.h"

namespace kivo::LaunchAtLogin {

bool set(bool on, LoginItem &item, Preferences &preferences)
{
    const bool accepted = on ? item.registerItem() : item.unregisterItem();
    if (accepted)
        preferences.setLaunchAtLogin(on);
    return accepted;
}

void ensureEnabled(LoginItem &item, Preferences &preferences)
{
    // A status of requiresApproval or notFound counts as not enabled, so a wish of true registers
    // again.
    const bool enabled = item.status() == LoginItem::Status::enabled;
    if (preferences.launchAtLogin()) {
        if (!enabled)
            item.registerItem();
    } else if (enabled) {
        item.unregisterItem();
    }
}

} // namespace kivo::LaunchAtLogin
