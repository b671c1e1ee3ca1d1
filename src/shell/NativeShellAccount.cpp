/*
 * Presents the signed-in account to the window shell by forwarding each call to it, with no cached
 * copy to go stale. Four of the account's signals merge into one, after which listeners read the
 * state again. Writes go to the account itself, reads through a small reader that asks the
 * account's client.
 */
#include "shell/NativeShellAccount.h"

namespace kivo {

NativeShellAccount::NativeShellAccount(NativePelorinAccount &account, QObject *parent)
    : ShellAccount(parent), m_account(account), m_client(account)
{
    // The braced list deduces a single pointer type, so a signal with a different signature needs
    // a connect of its own.
    for (auto signal : {&NativePelorinAccount::userChanged, &NativePelorinAccount::brandsChanged,
                        &NativePelorinAccount::sessionStateChanged, &NativePelorinAccount::daysChanged})
        connect(&m_account, signal, this, &ShellAccount::changed);
}

AccountSessionState NativeShellAccount::sessionState() const
{
    return m_account.sessionState();
}

bool NativeShellAccount::hasUser() const
{
    return m_account.user().has_value();
}

std::optional<QString> NativeShellAccount::userName() const
{
    const auto &user = m_account.user();
    // A user with an empty name still gives a value, an empty string.
    return user ? std::optional<QString>(user->name) : std::nullopt;
}

QList<Brand> NativeShellAccount::brands() const
{
    return m_account.brands();
}

int NativeShellAccount::days() const
{
    return m_account.days();
}

void NativeShellAccount::setDays(int days)
{
    m_account.setDays(days);
}

APIWriting &NativeShellAccount::api()
{
    return m_account;
}

APIReading *NativeShellAccount::client()
{
    // Points at a member: never null, not the caller's to delete, and gone with this object.
    return &m_client;
}

QString NativeShellAccount::statusTitle() const
{
    return m_account.statusTitle();
}

QString NativeShellAccount::statusDetail() const
{
    return m_account.statusDetail();
}

void NativeShellAccount::restore()
{
    // Never throws; the state it passes through tells the views.
    m_account.restore();
}

void NativeShellAccount::prepareAccount()
{
    m_account.prepareAccount();
}

QCoro::Task<NativeAPIResponse> NativeShellAccount::ClientReader::response(QString path, QueryItems query)
{
    // The client is looked up on each call, and its task is returned unawaited.
    return m_account.client().response(std::move(path), std::move(query));
}

} // namespace kivo
