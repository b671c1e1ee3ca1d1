#pragma once

#include "platform/NotificationService.h"
#include "platform/PlatformSeams.h"
#include "platform/Preferences.h"
#include "support/FakeLoginItem.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingUrlOpener.h"

namespace kivo::test {

// A stand-in for every desktop seam the window reaches, handed on as the application's;
// its defaults are the test's store when given, else its own in memory.
struct TestSeams
{
    TestSeams() : defaults(ownDefaults) {}
    explicit TestSeams(Defaults &given) : defaults(given) {}
    TestSeams(const TestSeams &) = delete;
    TestSeams &operator=(const TestSeams &) = delete;

    MemoryDefaults ownDefaults;
    Defaults &defaults;
    FakeLoginItem loginItem;
    RecordingUrlOpener urlOpener;
    Preferences preferences{defaults};
    NotificationService notifications;

    operator PlatformSeams() { return {loginItem, urlOpener, preferences, notifications, defaults}; }
};

} // namespace kivo::test
