/*
 * Follows the application's focus window and emits activated() only on the step from no focus to
 * the watched window or one whose chain of transient parents leads to it.
 */
#include "shell/ui/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>

namespace kivo {

// Starting from the current focus window keeps an application that is already active from counting
// as newly activated.
WindowActivation::WindowActivation(QWidget *window, QObject *parent)
    : QObject(parent), m_watched(window), m_focus(QGuiApplication::focusWindow())
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &WindowActivation::focusMoved);
}

void WindowActivation::focusMoved(QWindow *window)
{
    const bool hadFocus = !m_focus.isNull();
    m_focus = window;
    if (!hadFocus && window && belongsToWatched(window))
        Q_EMIT activated();
}

bool WindowActivation::belongsToWatched(QWindow *window) const
{
    if (!m_watched)
        return false;
    // Null while the watched window has no native handle; the loop never tests a null candidate,
    // so the answer is then false.
    const QWindow *watched = m_watched->window()->windowHandle();
    for (const QWindow *candidate = window; candidate; candidate = candidate->transientParent()) {
        if (candidate == watched)
            return true;
    }
    return false;
}

} // namespace kivo
