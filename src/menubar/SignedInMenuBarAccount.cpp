/*
 * Adapts a PelorinAccount to the interface the menu bar reads by forwarding the calls to it.
 */
#include "menubar/SignedInMenuBarAccount.h"

namespace kivo {

SignedInMenuBarAccount::SignedInMenuBarAccount(PelorinAccount &account, APIReading *reads, QObject *parent)
    : MenuBarAccount(parent), m_account(account), m_reads(reads ? *reads : account.requests())
{
    // Both signals become the one `changed`, which does not say what moved, so a listener has to
    // reread the session state and the brands.
    connect(&account, &PelorinAccount::sessionStateChanged, this, &MenuBarAccount::changed);
    connect(&account, &PelorinAccount::brandsChanged, this, &MenuBarAccount::changed);
}

MenuBarAccount::SessionState SignedInMenuBarAccount::sessionState() const
{
    return m_account.sessionState();
}

QList<Brand> SignedInMenuBarAccount::brands() const
{
    return m_account.brands();
}

APIReading &SignedInMenuBarAccount::api()
{
    return m_reads;
}

void SignedInMenuBarAccount::prepareAccount()
{
    m_account.prepareAccount();
}

} // namespace kivo
