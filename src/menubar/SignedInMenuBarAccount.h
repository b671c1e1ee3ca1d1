#pragma once

#include "menubar/MenuBarAccount.h"

namespace kivo {

// The signed-in account as the menu bar takes it.
class SignedInMenuBarAccount final : public MenuBarAccount
{
    Q_OBJECT

public:
    // `account` and `reads` must outlive this. The tray reads through `reads` (the
    // window's, so equal reads of both are made once), or the account without one.
    explicit SignedInMenuBarAccount(PelorinAccount &account, APIReading *reads = nullptr, QObject *parent = nullptr);

    SessionState sessionState() const override;
    QList<Brand> brands() const override;
    APIReading &api() override;
    void prepareAccount() override;

private:
    PelorinAccount &m_account;
    APIReading &m_reads;
};

} // namespace kivo
