/*
 * Adapts a NativePelorinAccount to the menu bar's interface by forwarding each call, with nothing
 * cached here. Session and brand changes both come out as the one signal changed, which carries no
 * detail, so receivers read the account again.
 */
#include "menubar/NativeMenuBarAccount.h"

namespace kivo {

NativeMenuBarAccount::NativeMenuBarAccount(NativePelorinAccount &account, QObject *parent)
    : MenuBarAccount(parent)
    , m_account(account)
{
    connect(&account, &NativePelorinAccount::sessionStateChanged, this, &MenuBarAccount::changed);
    connect(&account, &NativePelorinAccount::brandsChanged, this, &MenuBarAccount::changed);
}

MenuBarAccount::SessionState NativeMenuBarAccount::sessionState() const
{
    return m_account.sessionState();
}

QList<Brand> NativeMenuBarAccount::brands() const
{
    return m_account.brands();
}

APIReading &NativeMenuBarAccount::api()
{
    return m_account;
}

void NativeMenuBarAccount::prepareAccount()
{
    m_account.prepareAccount();
}

} // namespace kivo
