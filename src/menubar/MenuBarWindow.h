#pragma once

#include <QString>

#include <optional>

namespace kivo {

// What the menu bar asks of the desktop window's model: its business, and the steps
// that lead from the menu bar into the window. Opening the window itself is the
// callback the application gives the controller.
class MenuBarWindow
{
public:
    virtual ~MenuBarWindow();

    // The window's selected business, the menu bar's fallback.
    virtual std::optional<QString> businessID() const = 0;
    // Makes the business the window's own (and saves it).
    virtual void selectBusiness(const QString &brandID) = 0;
    // Shows the Alerts section.
    virtual void showAlerts() = 0;
    // Presents the account sheet.
    virtual void showAccount() = 0;
};

} // namespace kivo
