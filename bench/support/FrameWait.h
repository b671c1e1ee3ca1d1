// Waiting to the last frame: a step that changes what a window shows ends when the main
// thread has done the layout and paint work it queued, not when its data arrived. Layout
// requests, update requests and paint events are counted as they are delivered; the
// work of one ended when the loop next went to sleep with nothing left to hand out.
#pragma once

#include "Timing.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

namespace kivo::bench {

class FrameWatch : public QObject
{
public:
    // Counts the frames of the objects `within` accepts, all when it is empty.
    explicit FrameWatch(std::function<bool(QObject *)> within = {}) : m_within(std::move(within))
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_busy) {
                m_busy = false;
                m_lastEnd = monotonicMs();
            }
        });
    }

    // Forgets the frames so far; the next wait counts from here.
    void restart()
    {
        m_busy = false;
        m_lastEnd.reset();
        m_lastSeen = monotonicMs();
    }

    // When a wait's condition first held, and when the last frame's work ended (the
    // former when no frame came after it); times on the monotonic clock.
    struct Ends
    {
        double held = 0;
        double lastFrame = 0;
    };

    // Runs the loop until `condition` holds and no frame came for `quietMs`; none when
    // the time was up first.
    std::optional<Ends> waitForLastFrame(const std::function<bool()> &condition, int quietMs = 300,
                                         int timeoutMs = 60000)
    {
        std::optional<double> held;
        QEventLoop loop;
        const auto check = [&] {
            if (!held && condition())
                held = monotonicMs();
            if (held && !m_busy && monotonicMs() - std::max(*held, m_lastSeen) >= quietMs)
                loop.quit();
        };
        const auto connection =
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, check);
        // Wakes the loop to see the quiet out when nothing else comes.
        QTimer tick;
        tick.setInterval(quietMs / 4 + 1);
        connect(&tick, &QTimer::timeout, &loop, check);
        tick.start();
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        loop.exec();
        disconnect(connection);
        if (!held || m_busy)
            return std::nullopt;
        return Ends{*held, m_lastEnd && *m_lastEnd > *held ? *m_lastEnd : *held};
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::LayoutRequest:
            if (!m_within || m_within(receiver)) {
                m_busy = true;
                m_lastSeen = monotonicMs();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    std::function<bool(QObject *)> m_within;
    bool m_busy = false;
    double m_lastSeen = 0;
    std::optional<double> m_lastEnd;
};

} // namespace kivo::bench
