/*
 * Runs a private dbus-daemon as a child process for as long as the object lives: start() launches
 * it and keeps the address it prints, and the destructor ends it.
 */
#include "support/SessionBus.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

SessionBus::~SessionBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

QString SessionBus::start()
{
    m_daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
    if (!m_daemon.waitForStarted(10000))
        return u"dbus-daemon did not start"_s;
    // Waits for a whole line, so an address that arrives in pieces is not read half. The 10
    // seconds count anew for each wait.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(10000))
            return u"dbus-daemon gave no address"_s;
    }
    m_address = QString::fromLatin1(m_daemon.readLine().trimmed());
    return {};
}

} // namespace kivo::test
