// Whether the tray shows a sales figure: for the tests and the benchmarks that wait for
// the client's first figure as the user sees it.
#pragma once

#include "menubar/ui/MenuBarTray.h"
#include "platform/ui/TrayStatusItem.h"

#include <QRegularExpression>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

// The figure in the tray's tooltip, once there is one: after the label ("Kivo Ads: ₹4.8L")
// or with its period ("Kivo Ads · Shop · today ₹4.8L · 2 unread alerts").
inline bool showsFigure(MenuBarTray *menuBar)
{
    auto *tray = menuBar ? dynamic_cast<TrayStatusItem *>(&menuBar->statusItem()) : nullptr;
    if (!tray)
        return false;
    static const QRegularExpression figure(u"(: |\u00B7 (today|yesterday|last \\d+ days) )[^\u00B7\\d]*\\d"_s);
    return tray->toolTip().contains(figure);
}

} // namespace kivo::test
