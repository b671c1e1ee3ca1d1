#include "platform/QuitSignals.h"

#include "kit/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kivo {

namespace {

// The session ending, Ctrl-C, and the terminal we were started from closing.
constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write to a descriptor; the event loop reads the other end.
int pipeEnds[2] = {-1, -1};

void onSignal(int signal)
{
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        qCWarning(logApp) << "Kivo Ads: cannot watch for quit signals";
        return;
    }
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        if (::read(pipeEnds[1], &number, 1) != 1)
            return;
        if (m_loopRunning) {
            QCoreApplication::quit();
            return;
        }
        // Before the main loop quit() is ignored; the one loop that runs then is the start-
        // up failure alert's. Ending every running loop lets the alert return, so start-up
        // ends as when it is dismissed, taking down what it built (the lock and socket
        // among it) in order. Should the launch get as far, the main loop quits at once.
        qCInfo(logApp) << "Kivo Ads: signal" << int(number) << "before the event loop; ending the start-up";
        m_quitPending = true;
        QCoreApplication::exit(1);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : quitSignals) {
        // Started under nohup, the terminal closing was meant to be ignored.
        struct sigaction previous = {};
        if (number == SIGHUP && ::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
    }
}

void QuitSignals::eventLoopStarting()
{
    m_loopRunning = true;
    if (m_quitPending)
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    for (const int number : quitSignals) {
        struct sigaction current = {};
        if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == onSignal)
            std::signal(number, SIG_DFL);
    }
    delete m_notifier;
    m_notifier = nullptr;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

} // namespace kivo
