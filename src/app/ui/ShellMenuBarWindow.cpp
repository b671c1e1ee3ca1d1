/*
 * Passes each call straight on to the shell model and keeps no copy of its state.
 */
#include "app/ui/ShellMenuBarWindow.h"

#include "app/ShellModel.h"

namespace kivo {

std::optional<QString> ShellMenuBarWindow::businessID() const
{
    const std::optional<Brand> business = m_shell.business();
    // Without a business the answer is nullopt, not an empty id.
    return business ? std::optional<QString>(business->brandID) : std::nullopt;
}

void ShellMenuBarWindow::selectBusiness(const QString &brandID)
{
    m_shell.selectBusiness(brandID);
}

void ShellMenuBarWindow::showAlerts()
{
    m_shell.setSection(ShellSection::alerts);
}

void ShellMenuBarWindow::showAccount()
{
    m_shell.workspace().showAccount();
}

} // namespace kivo
