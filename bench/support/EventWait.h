// Waiting in a benchmark without spinning: the event loop sleeps until an event comes,
// and the condition is asked each time the loop has handled what came and is about to
// sleep again. (`processEvents` with a time limit never sleeps: it polls.)
#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <unistd.h>

namespace kivo::bench {

// Runs the event loop until the condition holds or the time is up; says whether it held.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 60000)
{
    if (condition())
        return true;
    QEventLoop loop;
    const auto connection =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (condition())
                loop.quit();
        });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    loop.exec();
    QObject::disconnect(connection);
    return condition();
}

// Runs the event loop, asleep between events, until the standard input ends: the parent
// closes it once it has measured this process.
inline void waitForInputToEnd()
{
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    bool ended = false;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            ended = true;
            input.setEnabled(false);
        }
    });
    while (!ended)
        waitUntil([&] { return ended; }, 3600 * 1000);
}

} // namespace kivo::bench
