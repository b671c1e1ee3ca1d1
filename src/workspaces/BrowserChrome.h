#pragma once

#include <QString>

#include <optional>

namespace kivo {

// What the browser pane's toolbar, address box and progress line show for a page's
// state: decided here so the pane only draws it.
struct BrowserChrome
{
    // Reload, or stop while loading.
    QString reloadSymbol;
    QString reloadHelp;
    QString reloadAccessibleName;
    // "lock" for an https page, "globe" otherwise; follows the page's address, never the
    // text being typed.
    QString addressSymbol;
    // The part of the progress line drawn in the accent colour while loading, at least a
    // sliver so a load that has not moved yet still shows; nothing when not loading.
    std::optional<double> progress;

    static constexpr double leastProgress = 0.03;

    static BrowserChrome of(const QString &address, bool loading, double estimatedProgress);

    bool operator==(const BrowserChrome &) const = default;
};

} // namespace kivo
