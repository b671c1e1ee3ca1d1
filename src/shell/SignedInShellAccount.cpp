/*
 * Adapts the signed-in account to the interface the window shell uses, asking the account for
 * state, user and businesses on each call. Reads go one of two ways: api() gives the shared reader
 * that joins equal reads, client() the one that goes straight to the session client. A change of
 * user or session state is first checked for the end of the shared reads' session, then passed on
 * as changed().
 */
#include "shell/SignedInShellAccount.h"

namespace kivo {

SignedInShellAccount::SignedInShellAccount(PelorinAccount &account, QObject *parent)
    : ShellAccount(parent), m_account(account), m_client(account), m_reads(account.requests())
{
    // First, so the window's stores hear of a new session only once its reads are apart.
    for (auto signal : {&PelorinAccount::userChanged, &PelorinAccount::sessionStateChanged})
        connect(&m_account, signal, this, &SignedInShellAccount::sessionMayHaveEnded);
    for (auto signal :
         {&PelorinAccount::userChanged, &PelorinAccount::brandsChanged, &PelorinAccount::sessionStateChanged})
        connect(&m_account, signal, this, &ShellAccount::changed);
    // The starting value for the comparison; without it, the first signal about a user already
    // known would look like a new session.
    m_sessionUser = userID();
}

void SignedInShellAccount::sessionMayHaveEnded()
{
    const auto user = userID();
    // Going from user A to B, or from A to none, ends the session, while a restore that keeps A
    // does not. The signed-out state ends it even if the id is unchanged.
    if (user != m_sessionUser || m_account.sessionState() == AccountSessionState::signedOut)
        m_reads.endSession();
    m_sessionUser = user;
}

std::optional<QString> SignedInShellAccount::userID() const
{
    const auto &user = m_account.user();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

AccountSessionState SignedInShellAccount::sessionState() const
{
    return m_account.sessionState();
}

bool SignedInShellAccount::hasUser() const
{
    return m_account.user().has_value();
}

std::optional<QString> SignedInShellAccount::userName() const
{
    const auto &user = m_account.user();
    return user ? std::optional<QString>(user->name) : std::nullopt;
}

QList<Brand> SignedInShellAccount::brands() const
{
    return m_account.brands();
}

APIWriting &SignedInShellAccount::api()
{
    return m_reads;
}

APIReading *SignedInShellAccount::client()
{
    // The address of a member, so it is never null and is valid only as long as this object.
    return &m_client;
}

QString SignedInShellAccount::statusTitle() const
{
    return AccountStatus::title(m_account.sessionState());
}

QString SignedInShellAccount::statusDetail() const
{
    return AccountStatus::detail(m_account.sessionState());
}

void SignedInShellAccount::restore()
{
    // Never throws; the state it passes through tells the views.
    m_account.restore();
}

void SignedInShellAccount::prepareAccount()
{
    m_account.prepareAccount();
}

QCoro::Task<APIResponse> SignedInShellAccount::ClientReader::response(QString path, QueryItems query)
{
    // Asks the account for its client at each read instead of holding on to one.
    return m_account.requests().client().response(std::move(path), std::move(query));
}

} // namespace kivo
