#pragma once

#include "platform/PlatformSeams.h"
#include "support/FakeLoginItem.h"
#include "support/RecordingUrlOpener.h"

namespace kivo::test {

// A stand-in for every desktop seam the window reaches, handed on as the application's.
struct TestSeams
{
    FakeLoginItem loginItem;
    RecordingUrlOpener urlOpener;

    operator PlatformSeams() { return {loginItem, urlOpener}; }
};

} // namespace kivo::test
