#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace kivo {

class Clock;

// One running copy per user and application id. The first copy holds a lock file in
// a private folder of the user's (the runtime folder) and listens on a local socket
// beside it; a later copy finds the lock taken, asks the first to show its window over
// that socket and quits once the first has answered. Without a lock no copy runs.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        first,      // this copy runs; the socket listens for later copies
        handedOver, // another copy runs and took the request to show its window: quit
        unanswered, // another copy holds the lock but did not take the request
        noLock,     // no lock could be had at all (problem() says why): no copy may run
    };

    // Empty `folder`: the user's runtime folder when it is a private one; else one of
    // ours in the temporary folder, found again by every copy (see the .cpp). The hand-
    // over and the idle close run on `clock`.
    SingleInstance(const QString &appID, QString folder, Clock &clock, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Blocks for a few seconds when another copy is still starting, or when a lock is in
    // the way that names no running copy (it is then taken over).
    Claim claim();
    // Whether this copy holds the lock: true from a claim that gave `first` on.
    bool holdsLock() const;
    // Why the claim gave `noLock`, readable.
    QString problem() const { return m_problem; }

    // Empty when no private folder could be had.
    QString lockPath() const;
    QString socketPath() const;

    // The first line a later copy sends; a message without it is ignored. The message
    // ends with an empty line.
    static constexpr char showMessage[] = "show\n";
    // The first copy's answer once it has taken the message.
    static constexpr char shownAnswer[] = "shown\n";

    // How long a later copy keeps trying to reach the first: the first answers from its
    // event loop, which may still be a few seconds away while it starts.
    static constexpr int handOverMs = 10000;
    // A later copy that says nothing for this long is let go.
    static constexpr int idleMs = 2000;
    // Connections held at once; a newer one pushes out the one waiting longest.
    static constexpr int mostConnections = 8;

    // What the launcher gave the later copy to end its launch feedback and let the
    // window come to the front; passed on with the show request.
    struct LaunchToken
    {
        QByteArray startupID;       // X11 startup notification
        QByteArray activationToken; // Wayland activation
        bool operator==(const LaunchToken &) const = default;
    };
    // The later copy's side: sent after the show line, one "key=value" line each.
    void setLaunchToken(LaunchToken token) { m_token = std::move(token); }
    // The whole message for a token: the show line first, the empty line last.
    static QByteArray message(const LaunchToken &token);
    // The token a message carries; a value that is not plain printable text is dropped.
    static LaunchToken tokenOf(const QByteArray &message);

Q_SIGNALS:
    // A later copy wants the window shown.
    void showRequested(const kivo::SingleInstance::LaunchToken &token);

private:
    struct Connection
    {
        quint64 id = 0;
        int fd = -1;
        QSocketNotifier *notifier = nullptr;
        QByteArray received;
    };

    bool clearLockPath();
    bool removeOwnerlessLock() const;
    void listen();
    void acceptPending();
    void take(int fd);
    void readFrom(quint64 id);
    void drop(quint64 id);
    QCoro::Task<> dropWhenIdle(quint64 id);
    QCoro::Task<> pauseListening();

    Clock &m_clock;
    QString m_base;
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
    int m_listener = -1;
    QSocketNotifier *m_listening = nullptr;
    std::vector<Connection> m_connections; // oldest first
    quint64 m_lastID = 0;
    LaunchToken m_token;
};

} // namespace kivo
