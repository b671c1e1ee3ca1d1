#pragma once

#include "menubar/MenuBarWindow.h"

namespace kivo {

class ShellModel;

// The desktop window's model as the tray item reaches into it.
class ShellMenuBarWindow final : public MenuBarWindow
{
public:
    // `shell` must outlive this.
    explicit ShellMenuBarWindow(ShellModel &shell) : m_shell(shell) {}

    std::optional<QString> businessID() const override;
    void selectBusiness(const QString &brandID) override;
    void showAlerts() override;
    void showAccount() override;

private:
    ShellModel &m_shell;
};

} // namespace kivo
