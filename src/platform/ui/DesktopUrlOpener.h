#pragma once

#include "platform/UrlOpener.h"

namespace kivo {

// The desktop's default browser, through QDesktopServices (xdg-open and friends). An
// address the desktop cannot hand to a browser (none set up, xdg-open missing or
// failing) shows a short notice with the address, so the click is not lost in silence.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override;

    static QString failureTitle();
};

} // namespace kivo
