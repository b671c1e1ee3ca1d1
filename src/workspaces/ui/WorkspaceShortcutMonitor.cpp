/*
 * Watches the application's events and turns recognised key presses in the host's window into
 * shortcutPressed. The filter drops other event types first, then keys TabShortcuts does not map,
 * and only then asks applies() about the window and receiver.
 */
#include "workspaces/ui/WorkspaceShortcutMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace kivo {

WorkspaceShortcutMonitor::WorkspaceShortcutMonitor(QWidget *host) : QObject(host), m_host(host)
{
    qApp->installEventFilter(this);
}

WorkspaceShortcutMonitor::~WorkspaceShortcutMonitor()
{
    qApp->removeEventFilter(this);
}

bool WorkspaceShortcutMonitor::applies(QObject *receiver) const
{
    if (!m_host || !m_host->isVisible())
        return false;
    QWidget *window = m_host->window();
    if (QApplication::activeWindow() != window || QApplication::activeModalWidget()
        || QApplication::activePopupWidget())
        return false;
    // Qt hands a key press to the native window before the focused widget, so the receiver may be
    // either kind.
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget->window() == window;
    if (auto *handle = qobject_cast<QWindow *>(receiver))
        return handle == window->windowHandle();
    return false;
}

bool WorkspaceShortcutMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const std::optional<TabShortcut> shortcut = TabShortcuts::shortcut(key->key(), key->modifiers());
    if (!shortcut || !applies(watched))
        return false;
    // Accepting a ShortcutOverride makes Qt send the key on as an ordinary KeyPress; only that
    // second event emits, so one press acts once.
    event->accept();
    if (type == QEvent::KeyPress)
        Q_EMIT shortcutPressed(*shortcut);
    return true;
}

} // namespace kivo
