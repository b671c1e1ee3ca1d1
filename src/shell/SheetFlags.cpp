/*
 * Each setter stores the new value before emitting its signal, and stays silent when the flag
 * already has that value.
 */
#include "shell/SheetFlags.h"

namespace kivo {

void SheetFlags::setShowingAccount(bool showing)
{
    if (m_showingAccount == showing)
        return;
    m_showingAccount = showing;
    Q_EMIT showingAccountChanged();
}

void SheetFlags::setShowingSettings(bool showing)
{
    if (m_showingSettings == showing)
        return;
    m_showingSettings = showing;
    Q_EMIT showingSettingsChanged();
}

} // namespace kivo
