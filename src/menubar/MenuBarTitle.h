#pragma once

#include "menubar/PopoverPhase.h"

#include <QString>

namespace kivo {

// What the tray item shows: the title text beside the mark, the unread dot and the
// label for screen readers.
struct MenuBarTitle
{
    // Empty, or a space and the figure: "…" while loading, the compact sales text (with
    // "≈" when converted), "—" when it cannot be shown.
    QString text;
    bool dot = false;
    QString accessibleLabel;

    // `figures` is the store's menu-bar text with sales shown; `unreadAlerts` counts
    // every business's unread alerts.
    static MenuBarTitle make(bool showRevenue, const PopoverPhase &phase, const QString &figures, bool converted,
                             int unreadAlerts);

    bool operator==(const MenuBarTitle &) const = default;
};

} // namespace kivo
