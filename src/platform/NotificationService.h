#pragma once

#include <QObject>
#include <QString>

namespace kivo {

// Whether the desktop's notification service can be reached now, as the alert notifier
// last saw it on the bus. Views that show the notification switch read it here; the
// notifier is the only writer.
class NotificationService : public QObject
{
    Q_OBJECT

public:
    bool running() const { return m_running; }
    void setRunning(bool running);

    // The note shown beside a switch that is on while no service runs.
    static QString missingNote();

Q_SIGNALS:
    void changed();

private:
    // Until the notifier has looked, nothing is claimed missing.
    bool m_running = true;
};

} // namespace kivo
