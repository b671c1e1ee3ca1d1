#pragma once

#include "platform/PlatformSeams.h"
#include "support/FakeLoginItem.h"

namespace kivo::test {

// A stand-in for every desktop seam the window reaches, handed on as the application's.
struct TestSeams
{
    FakeLoginItem loginItem;

    operator PlatformSeams() { return {loginItem}; }
};

} // namespace kivo::test
