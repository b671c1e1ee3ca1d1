#include "platform/SingleInstance.h"

#include "kit/Log.h"
#include "platform/PrivateFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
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

// How long a later copy keeps trying to reach the first: the first answers from its
// event loop, which may still be a few seconds away while it starts.
constexpr int handOverMs = 10000;
constexpr int retryMs = 50;
// A lock file that names no copy may be one an owner has just made; older, it is left over.
constexpr int ownerlessAfterMs = 1000;
// The show line and two launch tokens of at most longestValue bytes, with room to spare.
constexpr qsizetype longestMessage = 1024;
constexpr qsizetype longestValue = 256;
// Accepting failed for want of descriptors and none of ours could be freed.
constexpr int pauseMs = 200;
constexpr int backlog = 16;

const QByteArray startupKey = QByteArrayLiteral("startup-id=");
const QByteArray activationKey = QByteArrayLiteral("activation-token=");

// Launchers make their ids of printable ASCII; anything else is not one of theirs.
bool plain(const QByteArray &value)
{
    return !value.isEmpty() && value.size() <= longestValue
           && std::all_of(value.cbegin(), value.cend(), [](char c) { return c > ' ' && c < 127; });
}

// Qt found no runtime folder of the user's (none set, or its fallback taken by someone
// else): without one the lock would be relative to wherever a copy was started, and
// copies started from different folders would both run. A private folder of our own.
QString privateRuntimeFolder(const QString &appID)
{
    const QString folder = QDir::tempPath() + u'/' + appID + u'-' + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) == 0)
        ::chmod(path.constData(), 0700);
    struct stat info = {};
    QString problem;
    if (::lstat(path.constData(), &info) != 0)
        problem = qt_error_string(errno);
    else if (!S_ISDIR(info.st_mode))
        problem = u"not a folder"_s;
    else if (info.st_uid != ::geteuid())
        problem = u"owned by another user"_s;
    else if ((info.st_mode & 07777) != 0700)
        problem = u"open to other users"_s;
    if (problem.isEmpty())
        return folder;
    qCWarning(logApp).noquote() << "Kivo Ads: no runtime folder, and" << folder << "cannot be ours:" << problem;
    return {};
}

bool socketAddress(const QString &path, sockaddr_un *address)
{
    const QByteArray name = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    if (std::size_t(name.size()) >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, name.constData(), std::size_t(name.size()));
    return true;
}

void setTimeouts(int fd, const QDeadlineTimer &deadline)
{
    const qint64 left = std::max<qint64>(1, deadline.remainingTime());
    const timeval wait = {time_t(left / 1000), suseconds_t(left % 1000 * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
}

enum class Reply {
    shown,      // the first copy took the message
    noListener, // nothing listens at the socket path
    noAnswer,   // something listens but the message was not taken in time
};

// One attempt to hand the show request over; it only counts once the first answers.
Reply sendShow(const QString &socketPath, const QByteArray &message, const QDeadlineTimer &deadline)
{
    sockaddr_un address;
    if (!socketAddress(socketPath, &address))
        return Reply::noListener;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Reply::noAnswer;
    const auto finish = [fd](Reply reply) {
        ::close(fd);
        return reply;
    };
    // A full queue makes the connect wait, bounded like everything else here.
    setTimeouts(fd, deadline);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return finish(errno == ENOENT || errno == ECONNREFUSED ? Reply::noListener : Reply::noAnswer);
    if (::send(fd, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL) != ssize_t(message.size()))
        return finish(Reply::noAnswer);
    QByteArray answer;
    char buffer[16];
    while (!answer.contains('\n') && answer.size() <= longestMessage) {
        setTimeouts(fd, deadline);
        const auto got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0)
            answer.append(buffer, got);
        else if (got == 0 || errno != EINTR || deadline.hasExpired())
            break;
    }
    return finish(answer == SingleInstance::shownAnswer ? Reply::shown : Reply::noAnswer);
}

} // namespace

SingleInstance::SingleInstance(const QString &appID, QString folder, QObject *parent) : QObject(parent)
{
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = privateRuntimeFolder(appID);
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

SingleInstance::Claim SingleInstance::claim()
{
    if (m_base.isEmpty()) {
        qCWarning(logApp) << "Kivo Ads: no private folder for the single-instance lock; running unguarded";
        return Claim::first;
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Held for the whole run: only a dead owner makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return Claim::first;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        // Not knowing whether another copy runs must not keep the client from starting.
        qCWarning(logApp) << "Kivo Ads: single-instance lock unavailable at" << lockPath() << "; running unguarded";
        m_lock.reset();
        return Claim::first;
    }
    const QDeadlineTimer deadline(handOverMs);
    const QDeadlineTimer ownerless(ownerlessAfterMs);
    while (true) {
        const Reply reply = sendShow(socketPath(), message(m_token), deadline);
        if (reply == Reply::shown) {
            m_lock.reset();
            return Claim::handedOver;
        }
        // The running copy may have ended meanwhile, or the lock may name no copy at all.
        const bool mayTakeOver = reply == Reply::noListener && ownerless.hasExpired();
        if (m_lock->tryLock(0) || (mayTakeOver && removeOwnerlessLock() && m_lock->tryLock(0))) {
            listen();
            return Claim::first;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(retryMs);
    }
    m_lock.reset();
    qCWarning(logApp) << "Kivo Ads: another copy holds" << lockPath() << "but did not answer";
    return Claim::unanswered;
}

bool SingleInstance::removeOwnerlessLock() const
{
    // QLockFile judges a lock by the process it names; one that names none (empty,
    // garbage, not a file at all) it never calls stale, which would bar every start.
    qint64 pid = 0;
    QString host;
    QString app;
    if (m_lock->getLockInfo(&pid, &host, &app))
        return false;
    const QByteArray path = QFile::encodeName(lockPath());
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISREG(info.st_mode)) {
        QString error;
        const auto aside = PrivateFiles::setAside(lockPath(), &error);
        qCWarning(logApp).noquote() << "Kivo Ads: no lock file at" << lockPath() << "but something else;"
                                    << (aside ? u"moved it to "_s + *aside : error);
        return aside.has_value();
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A running owner holds this lock from the moment it made the file.
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0;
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
    if (!socketAddress(socketPath(), &address)) {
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

void SingleInstance::pauseListening()
{
    m_listening->setEnabled(false);
    QTimer::singleShot(pauseMs, m_listening, [notifier = m_listening] { notifier->setEnabled(true); });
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
    // A later copy speaks at once; a silent connection would hold a descriptor for good.
    QTimer::singleShot(idleMs, connection.notifier, [this, id] { drop(id); });
    m_connections.push_back(connection);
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
    char buffer[longestMessage + 1];
    while (true) {
        const auto room = std::size_t(longestMessage + 1 - connection.received.size());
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
            const bool show = message.startsWith(showMessage);
            // The later copy quits only once it reads this; it never blocks us, the
            // socket's buffer is empty.
            if (show)
                ::send(connection.fd, shownAnswer, std::strlen(shownAnswer), MSG_NOSIGNAL | MSG_DONTWAIT);
            drop(id);
            if (show)
                Q_EMIT showRequested(tokenOf(message));
            return;
        }
        if (connection.received.size() > longestMessage)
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

QByteArray SingleInstance::message(const LaunchToken &token)
{
    QByteArray message = showMessage;
    if (plain(token.startupID))
        message += startupKey + token.startupID + '\n';
    if (plain(token.activationToken))
        message += activationKey + token.activationToken + '\n';
    return message + '\n';
}

SingleInstance::LaunchToken SingleInstance::tokenOf(const QByteArray &message)
{
    LaunchToken token;
    const QList<QByteArray> lines = message.split('\n');
    // The first line is the show line; the last piece follows the last line break.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.startsWith(startupKey) && plain(line.mid(startupKey.size())))
            token.startupID = line.mid(startupKey.size());
        else if (line.startsWith(activationKey) && plain(line.mid(activationKey.size())))
            token.activationToken = line.mid(activationKey.size());
    }
    return token;
}

} // namespace kivo
