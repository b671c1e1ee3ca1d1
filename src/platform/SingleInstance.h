#pragma once

#include "platform/ShowRequest.h"

#include <QByteArray>
#include <QCoroTask>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace kivo {

class Clock;
class FolderLock;

// One running copy per user and application id, and per set of files. The first copy
// holds a lock file in a private folder of the user's (the runtime folder) and listens
// on a local socket beside it; a later copy finds the lock taken, asks the first to
// show its window over that socket and quits once the first has answered. Copies whose
// runtime folders differ (a desktop session and a terminal without one) meet at a lock
// in each folder of the files they write, where the first notes its socket. Without a
// lock no copy runs.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        first,      // this copy runs; the socket listens for later copies
        handedOver, // another copy runs and took the request to show its window: quit
        unanswered, // another copy holds a lock but did not take the request (runningCopy() says which)
        noLock,     // no lock could be had at all (problem() says why): no copy may run
    };

    // Empty `folder`: the user's runtime folder when it is a private one; else one of
    // ours in the temporary folder, found again by every copy (RuntimeFolder). The hand-
    // over and the idle close run on `clock`.
    SingleInstance(const QString &appID, QString folder, Clock &clock, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The folders of the files this copy writes; each gets a FolderLock, taken after the
    // runtime folder's and held as long as it. Set before the claim.
    void setGuardedFolders(QStringList folders) { m_guarded = std::move(folders); }

    // Blocks for a few seconds when another copy is still starting, or when a lock is in
    // the way that names no running copy (it is then taken over).
    Claim claim();
    // Whether this copy holds the lock: true from a claim that gave `first` on.
    bool holdsLock() const;
    // Why the claim gave `noLock`, readable.
    QString problem() const { return m_problem; }
    // The copy that runs, when the claim gave `unanswered` and it could be told.
    struct RunningCopy
    {
        qint64 pid = 0;
        QString host;
        bool operator==(const RunningCopy &) const = default;
    };
    std::optional<RunningCopy> runningCopy() const { return m_runningCopy; }

    // Empty when no private folder could be had.
    QString lockPath() const;
    QString socketPath() const;

    // How long a later copy keeps trying to reach the first: the first answers from its
    // event loop, which may still be a few seconds away while it starts.
    static constexpr int handOverMs = 10000;
    // A later copy that says nothing for this long is let go.
    static constexpr int idleMs = 2000;
    // Connections held at once; a newer one pushes out the one waiting longest.
    static constexpr int mostConnections = 8;

    using LaunchToken = ShowRequest::LaunchToken;
    // The later copy's side: sent with the show request.
    void setLaunchToken(LaunchToken token) { m_token = std::move(token); }

Q_SIGNALS:
    // A later copy wants the window shown.
    void showRequested(const kivo::ShowRequest::LaunchToken &token);

private:
    struct Connection
    {
        quint64 id = 0;
        int fd = -1;
        QSocketNotifier *notifier = nullptr;
        QByteArray received;
    };

    Claim refuse(const QString &problem);
    Claim claimFiles();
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
    QStringList m_guarded;
    std::vector<std::unique_ptr<FolderLock>> m_folderLocks;
    std::optional<RunningCopy> m_runningCopy;
    int m_listener = -1;
    QSocketNotifier *m_listening = nullptr;
    std::vector<Connection> m_connections; // oldest first
    quint64 m_lastID = 0;
    LaunchToken m_token;
};

} // namespace kivo
