#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace kivo::test {

// Runs the event loop until the condition holds or the time is up; says whether it held.
// It sleeps on the loop between looks (processEvents with a time limit never sleeps, and
// a spinning test takes the processor from the program it waits for).
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace kivo::test
