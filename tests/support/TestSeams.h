#pragma once

#include "platform/NotificationService.h"
#include "platform/PlatformSeams.h"
#include "platform/Preferences.h"
#include "support/FakeLoginItem.h"
#include "support/RecordingUrlOpener.h"

namespace kivo::test {

// A stand-in for every desktop seam the window reaches, handed on as the application's;
// its defaults are whichever store the test has installed as the standard one.
struct TestSeams
{
    FakeLoginItem loginItem;
    RecordingUrlOpener urlOpener;
    Preferences preferences;
    NotificationService notifications;

    operator PlatformSeams() { return {loginItem, urlOpener, preferences, notifications, Defaults::standard()}; }
};

} // namespace kivo::test
