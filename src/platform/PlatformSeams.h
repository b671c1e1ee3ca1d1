#pragma once

#include "platform/Defaults.h"
#include "platform/LoginItem.h"
#include "platform/NotificationService.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"

namespace kivo {

// The application's one instance of each seam to the desktop that the window reaches,
// made where the application is put together and handed down by reference.
struct PlatformSeams
{
    LoginItem &loginItem;
    UrlOpener &urlOpener;
    Preferences &preferences;
    NotificationService &notifications;
    Defaults &defaults;
};

} // namespace kivo
