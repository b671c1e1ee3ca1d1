#pragma once

#include "kit/MetricPeriod.h"
#include "menubar/PopoverPhase.h"

#include <QString>

#include <optional>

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
    // The settings menu's Alerts item, with the unread count when there is one.
    static QString alertsItem(int unreadAlerts);

    // The tray item's tooltip, one sentence that cannot be misread, led by the item's
    // accessibility label, which a tray host reads out as the item's name: "Kivo Ads, 3
    // unread alerts · Saffron & Sage · today ₹1.7L". The business is left out without
    // one, the figure while it is loading or cannot be shown (`title` is `text` above).
    // `ofAllBusinesses`: the count covers several businesses, not only the one named,
    // and the tooltip says so ("3 unread alerts in all businesses").
    static QString toolTip(const QString &label, const std::optional<QString> &business, MetricPeriod period,
                           const QString &title, int unreadAlerts, bool ofAllBusinesses = false);

    bool operator==(const MenuBarTitle &) const = default;
};

} // namespace kivo
