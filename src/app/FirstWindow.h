#pragma once

#include "platform/Clock.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

namespace kivo {

class PopoverStore;

// When the launch opens its own window. The first figure needs the tray, not the
// window, and building and drawing the window would hold up the page's engine, which
// shares the main thread: with a tray shown the window waits until the tray has its
// first state (a figure, a failure, no session or no business), at most `longest`;
// without one it opens as the event loop starts. Main thread only.
class FirstWindow : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds longest{2000};

    // `open` runs once, on a later turn of the loop than the tray's state that let it.
    // `tray` and `clock` must outlive this.
    FirstWindow(bool trayShown, const PopoverStore &tray, Clock &clock, std::function<void()> open,
                QObject *parent = nullptr);

    // The window opened another way (the user asked for it): the launch opens it no more.
    void forgo();

private:
    void openSoon();
    static QCoro::Task<> openAfter(QPointer<FirstWindow> gate, Clock &clock, std::chrono::milliseconds wait);

    std::function<void()> m_open;
    bool m_pending = true;
    QMetaObject::Connection m_watch;
};

} // namespace kivo
