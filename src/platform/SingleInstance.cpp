#include "platform/SingleInstance.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "platform/Clock.h"
#include "platform/PrivateFiles.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pwd.h>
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
// The show line and two launch tokens of at most longestValue bytes, with room to spare.
constexpr qsizetype longestMessage = 1024;
constexpr qsizetype longestValue = 256;
// A lock of QLockFile's holds a process id, an application and a host name.
constexpr qint64 longestLock = 4096;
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

// Whether the folder is one only this user can reach: a folder itself (not a link to
// one), of this user, 0700. Made first when `create` and it is missing.
bool privateFolder(const QString &folder, bool create, QString *problem)
{
    const QByteArray path = QFile::encodeName(folder);
    if (create && ::mkdir(path.constData(), 0700) == 0)
        ::chmod(path.constData(), 0700); // whatever the umask
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        *problem = qt_error_string(errno);
    else if (!S_ISDIR(info.st_mode))
        *problem = u"not a folder"_s;
    else if (info.st_uid != ::geteuid())
        *problem = u"owned by another user"_s;
    else if ((info.st_mode & 07777) != 0700)
        *problem = u"open to other users"_s;
    else
        return true;
    return false;
}

// The temporary folder; a relative one would differ with each copy's working folder.
QString temporaryFolder()
{
    const QString temp = QDir::tempPath();
    return QDir::isAbsolutePath(temp) ? temp : u"/tmp"_s;
}

// When every folder of a known name is taken (made by another user beforehand, a link,
// open to others), a folder of a name nobody can guess. Every copy finds it again
// through a note in the user's own config folder, which only the user can write.
QString rememberedFolder(const QString &appID, const Clock &clock, QString *problem)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!QDir::isAbsolutePath(config)) {
        *problem = localizedText(u"The config folder “%@” is not a full path."_s, {config});
        return {};
    }
    const QString own = config + u'/' + appID;
    if (!PrivateFiles::makeDirectory(own, problem))
        return {};
    const QByteArray ownPath = QFile::encodeName(own);
    struct stat info = {};
    // Another user who could write here could point every copy at a folder of theirs.
    if (::stat(ownPath.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 022) != 0) {
        *problem = localizedText(u"The folder “%@” is not the user’s alone."_s, {own});
        return {};
    }
    // Two copies starting at once must not each make a folder of their own.
    const int guard = ::open(ownPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (guard < 0) {
        *problem = qt_error_string(errno);
        return {};
    }
    const qint64 started = clock.monotonicMs();
    while (::flock(guard, LOCK_EX | LOCK_NB) != 0) {
        if (clock.monotonicMs() - started >= SingleInstance::handOverMs) {
            ::close(guard);
            *problem = localizedText(u"Another copy keeps the folder “%@” busy."_s, {own});
            return {};
        }
        QThread::msleep(retryMs);
    }

    const QString note = own + u"/runtime-folder"_s;
    const auto noted = SettingsFile::read(note, longestLock);
    QString folder = noted ? QFile::decodeName(noted->trimmed()) : QString();
    QString unusable;
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !privateFolder(folder, false, &unusable)) {
        QByteArray made = QFile::encodeName(u"%1/%2-%3-"_s.arg(temporaryFolder(), appID).arg(::geteuid())) + "XXXXXX";
        if (!::mkdtemp(made.data())) {
            *problem = qt_error_string(errno);
            folder.clear();
        } else if (!PrivateFiles::writeAtomically(note, made + '\n', problem)) {
            ::rmdir(made.constData());
            folder.clear();
        } else {
            folder = QFile::decodeName(made);
        }
    }
    ::flock(guard, LOCK_UN);
    ::close(guard);
    return folder;
}

// The folder for the lock and the socket: the user's runtime folder, else Qt's fallback
// for it, else one of ours beside it, else a remembered one; the first that is private.
// Without one, the lock would land wherever a copy was started from and copies started
// from different folders would both run.
QString runtimeFolder(const QString &appID, const Clock &clock, QString *problem)
{
    QStringList candidates;
    // The XDG rule: a relative path is to be ignored.
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(xdg))
        candidates << xdg;
    const QString temp = temporaryFolder();
    if (const passwd *user = ::getpwuid(::geteuid()))
        candidates << temp + u"/runtime-"_s + QFile::decodeName(user->pw_name);
    candidates << u"%1/%2-%3"_s.arg(temp, appID).arg(::geteuid());
    for (const QString &candidate : std::as_const(candidates)) {
        QString refused;
        if (privateFolder(candidate, true, &refused))
            return candidate;
        qCWarning(logApp).noquote() << "Kivo Ads: not using" << candidate << "for the single-instance lock:" << refused;
    }
    return rememberedFolder(appID, clock, problem);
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

enum class Reply {
    shown,      // the first copy took the message
    noListener, // nothing listens at the socket path
    noAnswer,   // something listens but the message was not taken (yet)
};

// One attempt to hand the show request over; it only counts once the first answers.
// Nothing here blocks for longer than a short slice; `expired` says when to stop waiting.
Reply sendShow(const QString &socketPath, const QByteArray &message, const std::function<bool()> &expired)
{
    sockaddr_un address;
    if (!socketAddress(socketPath, &address))
        return Reply::noListener;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Reply::noAnswer;
    const auto finish = [fd](Reply reply) {
        ::close(fd);
        return reply;
    };
    // A full queue refuses at once (EAGAIN): the caller comes back a moment later.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return finish(errno == ENOENT || errno == ECONNREFUSED ? Reply::noListener : Reply::noAnswer);
    // A fresh socket's buffer takes the whole message.
    if (::send(fd, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL | MSG_DONTWAIT)
        != ssize_t(message.size()))
        return finish(Reply::noAnswer);
    QByteArray answer;
    char buffer[16];
    while (!answer.contains('\n') && answer.size() <= longestMessage) {
        pollfd waiting = {fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, retryMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            const auto got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0)
                answer.append(buffer, got);
            else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                break; // the first copy hung up without answering
        }
        if (!answer.contains('\n') && expired())
            break;
    }
    return finish(answer == SingleInstance::shownAnswer ? Reply::shown : Reply::noAnswer);
}

} // namespace

SingleInstance::SingleInstance(const QString &appID, QString folder, Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock)
{
    if (folder.isEmpty())
        folder = runtimeFolder(appID, m_clock, &m_problem);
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
    const auto refuse = [this](const QString &problem) {
        m_problem = problem;
        m_lock.reset();
        qCWarning(logApp).noquote() << "Kivo Ads: no single-instance lock:" << problem;
        return Claim::noLock;
    };
    if (m_base.isEmpty())
        return refuse(m_problem);
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Held for the whole run: only a dead owner makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
    if (!clearLockPath())
        return refuse(m_problem);
    if (m_lock->tryLock(0)) {
        listen();
        return Claim::first;
    }
    if (m_lock->error() != QLockFile::LockFailedError)
        return refuse(localizedText(u"The lock file “%@” cannot be made."_s, {lockPath()}));
    const qint64 started = m_clock.monotonicMs();
    const auto expired = [this, started] { return m_clock.monotonicMs() - started >= handOverMs; };
    while (true) {
        const Reply reply = sendShow(socketPath(), message(m_token), expired);
        if (reply == Reply::shown) {
            m_lock.reset();
            return Claim::handedOver;
        }
        // The running copy may have ended meanwhile, or the lock may name no copy at all.
        const bool mayTakeOver = reply == Reply::noListener && m_clock.monotonicMs() - started >= ownerlessAfterMs;
        if (!clearLockPath())
            return refuse(m_problem);
        if (m_lock->tryLock(0) || (mayTakeOver && removeOwnerlessLock() && m_lock->tryLock(0))) {
            listen();
            return Claim::first;
        }
        if (expired())
            break;
        QThread::msleep(retryMs);
    }
    m_lock.reset();
    qCWarning(logApp) << "Kivo Ads: another copy holds" << lockPath() << "but did not answer";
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

QCoro::Task<> SingleInstance::dropWhenIdle(quint64 id)
{
    const QPointer<SingleInstance> self = this;
    auto idle = m_clock.sleep(std::chrono::milliseconds(idleMs));
    co_await std::move(idle);
    // Nothing happens for a connection that has already gone, nor after we have.
    if (self)
        self->drop(id);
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
