#pragma once

#include "session/PelorinAccount.h"
#include "session/SharedReads.h"
#include "shell/ShellAccount.h"

namespace kivo {

// The signed-in account as the window shell sees it.
class SignedInShellAccount final : public ShellAccount
{
    Q_OBJECT

public:
    explicit SignedInShellAccount(PelorinAccount &account, QObject *parent = nullptr);

    PelorinAccount &account() const { return m_account; }

    AccountSessionState sessionState() const override;
    bool hasUser() const override;
    std::optional<QString> userName() const override;
    std::optional<QString> userID() const override;
    QList<Brand> brands() const override;
    // Every store's reader: equal reads in flight are joined.
    APIWriting &api() override;
    APIReading *client() override;
    QString statusTitle() const override;
    QString statusDetail() const override;
    void restore() override;
    void prepareAccount() override;

private:
    void sessionMayHaveEnded();

    // Reads straight through the account's session client.
    class ClientReader final : public APIReading
    {
    public:
        explicit ClientReader(PelorinAccount &account) : m_account(account) {}
        QCoro::Task<APIResponse> response(QString path, QueryItems query) override;

    private:
        PelorinAccount &m_account;
    };

    PelorinAccount &m_account;
    ClientReader m_client;
    // The window's stores and the tray read through this, so equal reads out at once
    // are made once.
    SharedReads m_reads;
    // The user whose session the reads out belong to.
    std::optional<QString> m_sessionUser;
};

} // namespace kivo
