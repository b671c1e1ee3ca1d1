#pragma once

#include "menubar/MenuBarAccount.h"

namespace kivo {

// The signed-in account as the menu bar takes it.
class NativeMenuBarAccount final : public MenuBarAccount
{
    Q_OBJECT

public:
    // `account` must outlive this.
    explicit NativeMenuBarAccount(NativePelorinAccount &account, QObject *parent = nullptr);

    SessionState sessionState() const override;
    QList<Brand> brands() const override;
    APIReading &api() override;
    void prepareAccount() override;

private:
    NativePelorinAccount &m_account;
};

} // namespace kivo
