/*
 * Computes a tray click's position from values alone, with no tray needed.
 */
#include "platform/StatusItem.h"

namespace kivo {

StatusItem::~StatusItem() = default;

QPoint StatusItem::clickPoint(const QRect &icon, QPoint pointer)
{
    return icon.isValid() && !icon.isEmpty() ? icon.center() : pointer;
}

} // namespace kivo
