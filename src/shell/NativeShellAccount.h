/*
 * Lets the window shell use a NativePelorinAccount through the ShellAccount interface. The adapter
 * and its nested reader both refer to the same account and own nothing of it. Callers that need
 * the account beyond that interface get it from account().
 */
#pragma once

#include "session/NativePelorinAccount.h"
#include "shell/ShellAccount.h"

namespace kivo {

// The signed-in account as the window shell sees it.
class NativeShellAccount final : public ShellAccount
{
    Q_OBJECT

public:
    // The account must outlive this object, since both references to it are kept for the object's
    // whole life.
    explicit NativeShellAccount(NativePelorinAccount &account, QObject *parent = nullptr);

    NativePelorinAccount &account() const { return m_account; }

    AccountSessionState sessionState() const override;
    bool hasUser() const override;
    std::optional<QString> userName() const override;
    QList<Brand> brands() const override;
    int days() const override;
    void setDays(int days) override;
    APIWriting &api() override;
    APIReading *client() override;
    QString statusTitle() const override;
    QString statusDetail() const override;
    void restore() override;
    void prepareAccount() override;

private:
    // Reads straight through the account's session client.
    class ClientReader final : public APIReading
    {
    public:
        explicit ClientReader(NativePelorinAccount &account) : m_account(account) {}
        QCoro::Task<NativeAPIResponse> response(QString path, QueryItems query) override;

    private:
        NativePelorinAccount &m_account;
    };

    NativePelorinAccount &m_account;
    // Built from the constructor's account argument, not from the member above, so the order of
    // the two does not matter.
    ClientReader m_client;
};

} // namespace kivo
