#pragma once

// What the benchmarks that start the whole client share: the sign-in they hand their child
// processes and the sign that the client has shown its first figure.

#include "BenchPage.h"
#include "menubar/ui/MenuBarController.h"
#include "menubar/ui/TrayStatusItem.h"
#include "workspaces/web/WorkspaceStorage.h"

#include <QRegularExpression>

namespace kivo::bench {

// The variable through which a benchmark hands its children the stand-in's session.
inline const char *const sessionVariable = "KIVO_BENCH_SESSION";

// The session saved by an earlier run, in the account's browser store.
inline void saveSession()
{
    bench::saveSession(WorkspaceStorage::persistent(WorkspaceStorage::pelorinAccountID()), qgetenv(sessionVariable));
}

// The figure in the tray's tooltip, once there is one: after the label ("Kivo Ads: ₹4.8L")
// or with its period ("Kivo Ads · Shop · today ₹4.8L · 2 unread alerts").
inline bool showsFigure(MenuBarController *menuBar)
{
    auto *tray = menuBar ? dynamic_cast<TrayStatusItem *>(&menuBar->statusItem()) : nullptr;
    if (!tray)
        return false;
    static const QRegularExpression figure(
        QStringLiteral("(: |\u00B7 (today|yesterday|last \\d+ days) )[^\u00B7\\d]*\\d"));
    return tray->tray().toolTip().contains(figure);
}

} // namespace kivo::bench
