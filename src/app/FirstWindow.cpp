/*
 * Runs the open callback at most once, after the tray settles or the time limit passes, whichever
 * is first. Each path ends in openSoon, which queues a zero timer; m_pending, tested when that
 * timer fires, makes a second one, or one left over after forgo, do nothing.
 */
#include "app/FirstWindow.h"

#include "menubar/PopoverStore.h"

#include <QTimer>

namespace kivo {

namespace {

bool settled(const PopoverPhase &phase)
{
    return phase.kind != PopoverPhase::Kind::idle && phase.kind != PopoverPhase::Kind::firstLoad;
}

} // namespace

FirstWindow::FirstWindow(bool trayShown, const PopoverStore &tray, Clock &clock, std::function<void()> open,
                         QObject *parent)
    : QObject(parent), m_open(std::move(open))
{
    // Tested before connecting: a state reached earlier would otherwise go unnoticed until the
    // next change or the limit.
    if (!trayShown || settled(tray.phase())) {
        openSoon();
        return;
    }
    m_watch = connect(&tray, &PopoverStore::changed, this, [this](const PopoverState &state) {
        if (settled(state.phase))
            openSoon();
    });
    openAfter(this, clock, longest);
}

void FirstWindow::forgo()
{
    m_pending = false;
    disconnect(m_watch);
}

void FirstWindow::openSoon()
{
    disconnect(m_watch);
    // After whatever else draws the tray's state, and after the loop has run what the
    // engine queued meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (!m_pending)
            return;
        m_pending = false;
        m_open();
    });
}

QCoro::Task<> FirstWindow::openAfter(QPointer<FirstWindow> gate, Clock &clock, std::chrono::milliseconds wait)
{
    auto sleep = clock.sleep(wait);
    co_await std::move(sleep);
    // Null if the gate was destroyed during the sleep.
    if (gate)
        gate->openSoon();
}

} // namespace kivo
