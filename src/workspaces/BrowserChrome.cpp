#include "workspaces/BrowserChrome.h"

#include "kit/LocalizedText.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace kivo {

BrowserChrome BrowserChrome::of(const QString &address, bool loading, double estimatedProgress)
{
    BrowserChrome chrome;
    if (loading) {
        chrome.reloadSymbol = QStringLiteral("xmark");
        chrome.reloadHelp = localizedText(QStringLiteral("Stop loading (Ctrl+R)"));
        chrome.reloadAccessibleName = localizedText(QStringLiteral("Stop loading"));
        const double progress = std::isfinite(estimatedProgress) ? estimatedProgress : 0;
        chrome.progress = std::clamp(progress, leastProgress, 1.0);
    } else {
        chrome.reloadSymbol = QStringLiteral("arrow.clockwise");
        chrome.reloadHelp = localizedText(QStringLiteral("Reload (Ctrl+R)"));
        chrome.reloadAccessibleName = localizedText(QStringLiteral("Reload page"));
    }
    const QUrl url(address, QUrl::StrictMode);
    const bool secure = url.isValid() && url.scheme() == QLatin1String("https");
    chrome.addressSymbol = secure ? QStringLiteral("lock") : QStringLiteral("globe");
    return chrome;
}

} // namespace kivo
