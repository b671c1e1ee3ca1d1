/*
 * Turns a page's address and loading state into ready symbols, texts and a progress value, keeping
 * nothing between calls.
 */
#include "workspaces/BrowserChrome.h"

#include "kit/LocalizedText.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

BrowserChrome BrowserChrome::of(const QString &address, bool loading, double estimatedProgress)
{
    BrowserChrome chrome;
    if (loading) {
        chrome.reloadSymbol = u"xmark"_s;
        chrome.reloadHelp = localizedText(u"Stop loading (Ctrl+R)"_s);
        chrome.reloadAccessibleName = localizedText(u"Stop loading"_s);
        // std::clamp would pass NaN through, so a non-finite estimate becomes 0 first and ends as
        // 0.03; 0.5 stays 0.5 and 1.2 becomes 1.
        const double progress = std::isfinite(estimatedProgress) ? estimatedProgress : 0;
        chrome.progress = std::clamp(progress, leastProgress, 1.0);
    } else {
        chrome.reloadSymbol = u"arrow.clockwise"_s;
        chrome.reloadHelp = localizedText(u"Reload (Ctrl+R)"_s);
        chrome.reloadAccessibleName = localizedText(u"Reload page"_s);
    }
    // Strict parsing makes a malformed address invalid, so it gets the globe even when it starts
    // with https.
    const QUrl url(address, QUrl::StrictMode);
    const bool secure = url.isValid() && url.scheme() == "https"_L1;
    chrome.addressSymbol = secure ? u"lock"_s : u"globe"_s;
    return chrome;
}

} // namespace kivo
