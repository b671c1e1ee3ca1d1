// The whole client as the benchmarks start it, signed in: the session its parent hands
// it and (support/TrayFigure.h) the sign that it has shown its first figure. Nothing of the stand-in or of the
// benchmarks' harness, so that the client's side of a benchmark (client/ClientChild.cpp)
// loads only the client's libraries.
#pragma once

#include "SignedInPage.h"

#include "support/TrayFigure.h"
#include "workspaces/web/WorkspaceStorage.h"

namespace kivo::bench {

// The variable through which a benchmark hands its children the stand-in's session.
inline const char *const sessionVariable = "KIVO_BENCH_SESSION";
// Set for a launch that holds on after printing until its input closes.
inline const char *const holdVariable = "KIVO_BENCH_HOLD";
// Set for a launch whose web pages stay unexposed to assistive technology, as before.
inline const char *const pagesHiddenVariable = "KIVO_BENCH_PAGES_HIDDEN";
// How long an idle child lets its engine processes settle before it says it is idle.
inline const char *const settleVariable = "KIVO_BENCH_SETTLE_MS";

// The session saved by an earlier run, in the account's browser store.
inline void saveSession(WorkspaceStorage &storage)
{
    bench::saveSession(storage.persistent(WorkspaceStorage::pelorinAccountID()), qgetenv(sessionVariable));
}

using test::showsFigure;

} // namespace kivo::bench
