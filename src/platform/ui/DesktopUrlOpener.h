#pragma once

#include "platform/UrlOpener.h"

namespace kivo {

// The desktop's default browser, through QDesktopServices (xdg-open and friends).
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};

} // namespace kivo
