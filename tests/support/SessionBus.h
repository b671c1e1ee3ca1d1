#pragma once

#include <QProcess>
#include <QString>

namespace kivo::test {

// A session bus of the test's own (dbus-daemon), so what a program says or asks on it
// reaches only the test.
class SessionBus
{
public:
    SessionBus() = default;
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    // Empty once the bus runs; else what failed.
    QString start();
    // Its address, for DBUS_SESSION_BUS_ADDRESS.
    const QString &address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace kivo::test
