#include "platform/ui/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace kivo {

bool DesktopUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace kivo
