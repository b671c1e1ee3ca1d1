#pragma once

#include <QUrl>

namespace kivo {

// Opens an address in the user's default browser. Callers check the address first.
class UrlOpener
{
public:
    virtual ~UrlOpener();

    // False when the desktop could not hand the address to a browser.
    virtual bool open(const QUrl &url) = 0;

    // The process-wide opener. The application installs the desktop one at start;
    // until then addresses are refused (and logged), so a missing install shows.
    static UrlOpener &standard();
    // The caller keeps ownership; nullptr removes the installed opener.
    static void setStandard(UrlOpener *opener);
};

} // namespace kivo
