// What the benchmarks of a real page share: the environment a page runs in against the
// stand-in of the service and a saved session in a browser store (SignedInPage.h),
// waiting on the event loop without spinning (EventWait.h), and the stand-in started.
#pragma once

#include "SignedInPage.h"

#include "StandInService.h"

#include <cstdio>

namespace kivo::bench {

// The stand-in on port 443, which only a private network namespace lends us.
inline bool startStandIn(test::StandInService &service, const char *bench)
{
    if (service.start())
        return true;
    std::fprintf(stderr, "%s: %s\n(run it through scripts/in-private-net)\n", bench, service.error().c_str());
    return false;
}

} // namespace kivo::bench
