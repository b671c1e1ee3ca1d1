#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace kivo {

// Tells when the application becomes active for a window: the window, or one of its
// dialogs, gains focus while no window of ours had it. The tray panel takes no focus
// and a menu's focus is not the window's, so neither counts.
class WindowActivation : public QObject
{
    Q_OBJECT

public:
    explicit WindowActivation(QWidget *window, QObject *parent = nullptr);

    // The application's focus moved to `window` (none when it left the application).
    void focusMoved(QWindow *window);

Q_SIGNALS:
    void activated();

private:
    bool belongsToWatched(QWindow *window) const;

    QPointer<QWidget> m_watched;
    QPointer<QWindow> m_focus;
};

} // namespace kivo
