#pragma once

#include "platform/PlatformSeams.h"
#include "platform/Preferences.h"
#include "support/FakeLoginItem.h"
#include "support/RecordingUrlOpener.h"

namespace kivo::test {

// A stand-in for every desktop seam the window reaches, handed on as the application's.
struct TestSeams
{
    FakeLoginItem loginItem;
    RecordingUrlOpener urlOpener;
    Preferences preferences;

    operator PlatformSeams() { return {loginItem, urlOpener, preferences}; }
};

} // namespace kivo::test
