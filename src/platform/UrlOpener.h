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
};

} // namespace kivo
