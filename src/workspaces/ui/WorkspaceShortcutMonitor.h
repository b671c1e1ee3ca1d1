#pragma once

#include "workspaces/TabShortcuts.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace kivo {

// Takes the "Open in…" section's tab keys, and only those, while its host is shown in
// the active window with no modal dialog or pop-up open. A taken key is claimed when Qt
// asks whether a shortcut may have it (ShortcutOverride), so the window's own Ctrl+W and
// Ctrl+R never fire; it acts when the key press arrives, and nothing else sees the key.
// Keys of other windows pass untouched.
class WorkspaceShortcutMonitor : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the application; it goes with its host.
    explicit WorkspaceShortcutMonitor(QWidget *host);
    ~WorkspaceShortcutMonitor() override;

    // The host's window is where the keys are typed and may have them now.
    bool applies(QObject *receiver) const;

Q_SIGNALS:
    // A taken key was pressed.
    void shortcutPressed(TabShortcut shortcut);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_host;
};

} // namespace kivo
