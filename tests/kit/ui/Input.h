/*
 * Sends mouse and key events directly to a widget for the tests. QApplication::sendEvent is
 * synchronous, so the widget has handled them when a helper returns.
 */
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace kivo::test {

// A left click in the middle of the widget, delivered as the window system would.
inline void click(QWidget *widget, QPointF at = {-1, -1})
{
    // A negative x stands for no point given and picks the centre.
    if (at.x() < 0)
        at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The buttons still held are none at release, unlike at the press.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

inline void pressKey(QWidget *widget, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The key code is unknown for each character, so only handlers that read the event's text see it.
inline void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        pressKey(widget, Qt::Key_unknown, QString(c));
}

} // namespace kivo::test
