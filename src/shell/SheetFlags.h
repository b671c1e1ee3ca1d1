#pragma once

#include <QObject>

namespace kivo {

// Which of the window's sheets are asked for: the account sheet and the settings
// sheet. The window opens and closes them as the flags say, across windows.
class SheetFlags : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool showingAccount() const { return m_showingAccount; }
    void setShowingAccount(bool showing);
    bool showingSettings() const { return m_showingSettings; }
    void setShowingSettings(bool showing);

Q_SIGNALS:
    void showingAccountChanged();
    void showingSettingsChanged();

private:
    bool m_showingAccount = false;
    bool m_showingSettings = false;
};

} // namespace kivo
