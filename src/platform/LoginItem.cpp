#include "platform/LoginItem.h"

#include "platform/AutostartLoginItem.h"

namespace kivo {

namespace {
LoginItem *installedItem = nullptr;
} // namespace

LoginItem::~LoginItem() = default;

LoginItem &LoginItem::standard()
{
    if (installedItem)
        return *installedItem;
    static AutostartLoginItem autostart;
    return autostart;
}

void LoginItem::setStandard(LoginItem *item)
{
    installedItem = item;
}

} // namespace kivo
