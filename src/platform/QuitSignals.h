#pragma once

#include <QObject>

class QSocketNotifier;

namespace kivo {

// SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl-C, the terminal closing) quit
// through the event loop like Quit does, so the window's frame is saved, the browser
// stores are flushed and the single-instance lock and socket are removed. One per process, made after the application
// object.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // Called right before QApplication::exec(). Until then QCoreApplication::quit() is
    // ignored: a signal ends whatever loop runs (the start-up failure alert's) and the
    // main loop as soon as it starts.
    void eventLoopStarting();

private:
    QSocketNotifier *m_notifier = nullptr;
    bool m_loopRunning = false;
    bool m_quitPending = false;
};

} // namespace kivo
