#include "platform/SingleInstance.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "platform/Clock.h"
#include "platform/FolderLock.h"
#include "platform/PrivateFiles.h"
#include "platform/RuntimeFolder.h"
#include "platform/ShowRequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The pace of a later copy's attempts, and the longest it waits at once for an answer
// before it looks at its clock again.
constexpr int retryMs = 50;
// A lock file that names no copy may be one an owner has just made; older, it is left over.
constexpr int ownerlessAfterMs = 1000;
// A lock of QLockFile's holds a process id, an application and a host name.
constexpr qint64 longestLock = 4096;
// Accepting failed for want of descriptors and none of ours could be freed.
constexpr int pauseMs = 200;
constexpr int backlog = 16;

using ShowRequest::Reply;

} // namespace

SingleInstance::SingleInstance(const QString &appID, QString folder, Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock)
{
    if (folder.isEmpty())
        folder = RuntimeFolder::choose(appID, m_clock, &m_problem);
    if (folder.isEmpty())
        return;
    // The uid keeps apart users who share a folder.
    m_base = QDir(folder).absoluteFilePath(u"%1-%2"_s.arg(appID).arg(::getuid()));
}

SingleInstance::~SingleInstance()
{
    for (const Connection &connection : m_connections) {
        delete connection.notifier;
        ::close(connection.fd);
    }
    m_connections.clear();
    if (m_listener >= 0) {
        delete m_listening;
        ::close(m_listener);
        // Still under our lock: what is at the path is our socket.
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
}

QString SingleInstance::lockPath() const
{
    return m_base.isEmpty() ? QString() : m_base + ".lock"_L1;
}

QString SingleInstance::socketPath() const
{
    return m_base.isEmpty() ? QString() : m_base + ".socket"_L1;
}

SingleInstance::Claim SingleInstance::refuse(const QString &problem)
{
    m_problem = problem;
    m_folderLocks.clear();
    m_lock.reset();
    qCWarning(logApp).noquote() << "Kivo Ads: no single-instance lock:" << problem;
    return Claim::noLock;
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_base.isEmpty())
        return refuse(m_problem);
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Held for the whole run: only a dead owner makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
    if (!clearLockPath())
        return refuse(m_problem);
    if (m_lock->tryLock(0))
        return claimFiles();
    if (m_lock->error() != QLockFile::LockFailedError)
        return refuse(localizedText(u"The lock file “%@” cannot be made."_s, {lockPath()}));
    const qint64 started = m_clock.monotonicMs();
    const auto expired = [this, started] { return m_clock.monotonicMs() - started >= handOverMs; };
    while (true) {
        const Reply reply = ShowRequest::send(socketPath(), ShowRequest::message(m_token), expired);
        if (reply == Reply::shown) {
            m_lock.reset();
            return Claim::handedOver;
        }
        // The running copy may have ended meanwhile, or the lock may name no copy at all.
        const bool mayTakeOver = reply == Reply::noListener && m_clock.monotonicMs() - started >= ownerlessAfterMs;
        if (!clearLockPath())
            return refuse(m_problem);
        if (m_lock->tryLock(0) || (mayTakeOver && removeOwnerlessLock() && m_lock->tryLock(0)))
            return claimFiles();
        if (expired())
            break;
        QThread::msleep(retryMs);
    }
    qint64 pid = 0;
    QString host;
    QString app;
    if (m_lock->getLockInfo(&pid, &host, &app) && pid > 0)
        m_runningCopy = RunningCopy{pid, host};
    m_lock.reset();
    qCWarning(logApp) << "Kivo Ads: another copy holds" << lockPath() << "but did not answer";
    return Claim::unanswered;
}

SingleInstance::Claim SingleInstance::claimFiles()
{
    // Under the runtime folder's lock. A copy that holds a folder's lock runs elsewhere,
    // and takes the show request where its note says it listens; until it has noted
    // that (it may still be starting), and for as long as it does not answer, we wait.
    const qint64 started = m_clock.monotonicMs();
    const auto expired = [this, started] { return m_clock.monotonicMs() - started >= handOverMs; };
    while (true) {
        std::unique_ptr<FolderLock> busy;
        for (const QString &folder : std::as_const(m_guarded)) {
            // Nothing can be written where no folder can be made; what writes there says why.
            if (!PrivateFiles::makeDirectory(folder))
                continue;
            auto lock = std::make_unique<FolderLock>(folder);
            QString problem;
            const FolderLock::Outcome outcome = lock->tryTake(&problem);
            if (outcome == FolderLock::Outcome::failed)
                return refuse(problem);
            if (outcome == FolderLock::Outcome::unsupported) {
                // Refusing would keep the client from ever running there.
                qCWarning(logApp).noquote() << "Kivo Ads: the files are guarded by the runtime folder only:" << problem;
                continue;
            }
            if (outcome == FolderLock::Outcome::held) {
                busy = std::move(lock);
                break;
            }
            m_folderLocks.push_back(std::move(lock));
        }
        if (!busy) {
            listen();
            for (const auto &lock : m_folderLocks)
                lock->note({QCoreApplication::applicationPid(), QSysInfo::machineHostName(), socketPath()});
            return Claim::first;
        }
        // None is kept while we wait: another copy may be waiting for one of them.
        m_folderLocks.clear();
        if (const auto holder = busy->holder()) {
            m_runningCopy = RunningCopy{holder->pid, holder->host};
            if (ShowRequest::send(holder->socketPath, ShowRequest::message(m_token), expired) == Reply::shown) {
                m_lock.reset();
                return Claim::handedOver;
            }
        }
        if (expired())
            break;
        QThread::msleep(retryMs);
    }
    m_lock.reset();
    qCWarning(logApp) << "Kivo Ads: another copy works on the same files but did not answer";
    return Claim::unanswered;
}

bool SingleInstance::holdsLock() const
{
    return m_lock && m_lock->isLocked();
}

bool SingleInstance::clearLockPath()
{
    // QLockFile opens and reads whatever stands at its path: a pipe there would block it
    // for good, a device keep it reading. Only a small plain file can be a lock; anything
    // else is moved out of the way, which no running copy can mind.
    const QByteArray path = QFile::encodeName(lockPath());
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        m_problem = localizedText(u"“%@” cannot be read: %@"_s, {lockPath(), qt_error_string(errno)});
        return false;
    }
    if (S_ISREG(info.st_mode) && info.st_size <= longestLock)
        return true;
    QString error;
    const auto aside = PrivateFiles::setAside(lockPath(), &error);
    if (!aside) {
        m_problem = error;
        return false;
    }
    qCWarning(logApp).noquote() << "Kivo Ads: something other than a lock file was at" << lockPath() << "; moved it to"
                                << *aside;
    return true;
}

bool SingleInstance::removeOwnerlessLock() const
{
    // QLockFile judges a lock by the process it names; one that names none (empty,
    // garbage) it never calls stale, which would bar every start.
    qint64 pid = 0;
    QString host;
    QString app;
    if (m_lock->getLockInfo(&pid, &host, &app))
        return false;
    const QByteArray path = QFile::encodeName(lockPath());
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    // A running owner holds this lock from the moment it made the file.
    struct stat info = {};
    const bool removed = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
                         && ::unlink(path.constData()) == 0;
    ::close(fd);
    if (removed)
        qCWarning(logApp) << "Kivo Ads: took over a lock file naming no running copy at" << lockPath();
    return removed;
}

void SingleInstance::listen()
{
    // We hold the lock, so nothing at the socket path belongs to a running copy: a file
    // left by one that died is removed, anything that cannot be (a folder) moved aside.
    const QByteArray path = QFile::encodeName(socketPath());
    if (::unlink(path.constData()) != 0 && errno != ENOENT) {
        QString error;
        const auto aside = PrivateFiles::setAside(socketPath(), &error);
        qCWarning(logApp).noquote() << "Kivo Ads: something was in the way at" << socketPath() << ";"
                                    << (aside ? u"moved it to "_s + *aside : error);
    }
    sockaddr_un address;
    if (!ShowRequest::socketAddress(socketPath(), &address)) {
        qCWarning(logApp) << "Kivo Ads: cannot listen for later copies: the path is too long:" << socketPath();
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::listen(fd, backlog) != 0) {
        qCWarning(logApp) << "Kivo Ads: cannot listen for later copies:" << qt_error_string(errno);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    m_listener = fd;
    m_listening = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
}

void SingleInstance::acceptPending()
{
    while (true) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            take(fd);
            continue;
        }
        const int code = errno;
        if (code == EINTR || code == ECONNABORTED)
            continue;
        if (code == EAGAIN || code == EWOULDBLOCK)
            return;
        const bool exhausted = code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM;
        if (exhausted && !m_connections.empty()) {
            // Out of descriptors: the one waiting longest has had its chance to speak.
            drop(m_connections.front().id);
            continue;
        }
        // The socket stays where later copies find it; we only stop asking for a moment
        // rather than spin on a queue we cannot take from.
        pauseListening();
        return;
    }
}

QCoro::Task<> SingleInstance::pauseListening()
{
    const QPointer<QSocketNotifier> listening = m_listening;
    listening->setEnabled(false);
    auto pause = m_clock.sleep(std::chrono::milliseconds(pauseMs));
    co_await std::move(pause);
    if (listening)
        listening->setEnabled(true);
}

void SingleInstance::take(int fd)
{
    if (int(m_connections.size()) >= mostConnections)
        drop(m_connections.front().id);
    Connection connection;
    connection.id = ++m_lastID;
    connection.fd = fd;
    connection.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    const quint64 id = connection.id;
    connect(connection.notifier, &QSocketNotifier::activated, this, [this, id] { readFrom(id); });
    m_connections.push_back(connection);
    // A later copy speaks at once; a silent connection would hold a descriptor for good.
    dropWhenIdle(id);
    // What a later copy sent before we took its connection is already here.
    readFrom(id);
}

void SingleInstance::readFrom(quint64 id)
{
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [id](const Connection &connection) { return connection.id == id; });
    if (found == m_connections.end())
        return;
    Connection &connection = *found;
    char buffer[ShowRequest::longestMessage + 1];
    while (true) {
        const auto room = std::size_t(ShowRequest::longestMessage + 1 - connection.received.size());
        const auto got = ::recv(connection.fd, buffer, room, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (got < 0)
            break;
        connection.received.append(buffer, got);
        // The message ends with an empty line, or where the later copy hangs up.
        const qsizetype end = connection.received.indexOf("\n\n");
        if (end >= 0 || got == 0) {
            const QByteArray message = end >= 0 ? connection.received.left(end + 2) : connection.received;
            const bool show = message.startsWith(ShowRequest::showLine);
            // The later copy quits only once it reads this; it never blocks us, the
            // socket's buffer is empty.
            if (show)
                ::send(connection.fd, ShowRequest::shownAnswer, std::strlen(ShowRequest::shownAnswer),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
            drop(id);
            if (show)
                Q_EMIT showRequested(ShowRequest::tokenOf(message));
            return;
        }
        if (connection.received.size() > ShowRequest::longestMessage)
            break;
    }
    drop(id);
}

void SingleInstance::drop(quint64 id)
{
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [id](const Connection &connection) { return connection.id == id; });
    if (found == m_connections.end())
        return;
    const Connection connection = *found;
    m_connections.erase(found);
    // We may be inside this notifier's own signal.
    connection.notifier->setEnabled(false);
    connection.notifier->deleteLater();
    ::close(connection.fd);
}

QCoro::Task<> SingleInstance::dropWhenIdle(quint64 id)
{
    const QPointer<SingleInstance> self = this;
    auto idle = m_clock.sleep(std::chrono::milliseconds(idleMs));
    co_await std::move(idle);
    // Nothing happens for a connection that has already gone, nor after we have.
    if (self)
        self->drop(id);
}

} // namespace kivo
