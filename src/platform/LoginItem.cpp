#include "platform/LoginItem.h"

#include "platform/AutostartLoginItem.h"

namespace kivo {

namespace {
LoginItem *installed = nullptr;
} // namespace

LoginItem::~LoginItem() = default;

LoginItem &LoginItem::standard()
{
    if (installed)
        return *installed;
    static AutostartLoginItem autostart;
    return autostart;
}

void LoginItem::setStandard(LoginItem *item)
{
    installed = item;
}

} // namespace kivo
