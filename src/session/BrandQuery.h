#pragma once

#include "session/APIResponse.h"

namespace kivo {

// The query that names the business a request is about; a request that needs more
// adds to it. Build it apart from the co_await that sends it: GCC 12 miscompiles
// braced lists inside co_await.
QueryItems brandQuery(const QString &brandID);

} // namespace kivo
