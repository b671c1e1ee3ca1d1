#pragma once

#include "menubar/MenuBarAccount.h"

namespace kivo {

// The signed-in account as the menu bar takes it.
class SignedInMenuBarAccount final : public MenuBarAccount
{
    Q_OBJECT

public:
    // `account` must outlive this.
    explicit SignedInMenuBarAccount(PelorinAccount &account, QObject *parent = nullptr);

    SessionState sessionState() const override;
    QList<Brand> brands() const override;
    APIReading &api() override;
    void prepareAccount() override;

private:
    PelorinAccount &m_account;
};

} // namespace kivo
