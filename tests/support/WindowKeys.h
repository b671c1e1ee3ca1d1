#pragma once

// Keys typed into a window as the window system delivers them: Qt first offers the key to
// shortcut overrides, then to the shortcut map (menu and window actions), and only then
// sends the key press to the focus widget. Widget tests only: needs QtGui.

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

// Exported by QtGui for Qt's own test library; the same entry point a real key uses.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString &text = QString(), bool autorep = false, ushort count = 1);

namespace kivo::test {

inline void typeKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString &text = {})
{
    QWindow *handle = window->window()->windowHandle();
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, modifiers, text);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, modifiers, text);
}

// Shows the window and waits until it is the active one.
inline bool activate(QWidget *window, int timeoutMs = 5000)
{
    window->show();
    window->activateWindow();
    const QDeadlineTimer deadline(timeoutMs);
    while (QApplication::activeWindow() != window && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return QApplication::activeWindow() == window;
}

} // namespace kivo::test
