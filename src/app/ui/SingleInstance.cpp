#include "app/ui/SingleInstance.h"

#include "app/ui/AppLog.h"
#include "platform/PrivateFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

// A later copy may arrive while the first has its lock but does not listen yet.
constexpr int handOverMs = 3000;
constexpr int retryMs = 50;
constexpr qint64 longestMessage = 1024;
constexpr qsizetype longestValue = 256;

const QByteArray startupKey = QByteArrayLiteral("startup-id=");
const QByteArray activationKey = QByteArrayLiteral("activation-token=");

// Launchers make their ids of printable ASCII; anything else is not one of theirs.
bool plain(const QByteArray &value)
{
    return !value.isEmpty() && value.size() <= longestValue
           && std::all_of(value.cbegin(), value.cend(), [](char c) { return c > ' ' && c < 127; });
}

} // namespace

SingleInstance::SingleInstance(const QString &appID, QString folder, QObject *parent) : QObject(parent)
{
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The runtime folder is the user's own already; the uid keeps apart users who share
    // a fallback folder.
    m_base = QDir(folder).filePath(QStringLiteral("%1-%2").arg(appID).arg(::getuid()));
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath() const
{
    return m_base + QLatin1String(".lock");
}

QString SingleInstance::socketPath() const
{
    return m_base + QLatin1String(".socket");
}

SingleInstance::Claim SingleInstance::claim()
{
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
    if (sendShow(socketPath(), message(m_token))) {
        m_lock.reset();
        return Claim::handedOver;
    }
    // Nobody answered for a few seconds, so no copy is still starting either.
    if (removeOwnerlessLock() && m_lock->tryLock(0)) {
        listen();
        return Claim::first;
    }
    m_lock.reset();
    qCWarning(logApp) << "Kivo Ads: another copy runs but did not answer; quitting";
    return Claim::handedOver;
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
                                    << (aside ? QStringLiteral("moved it to ") + *aside : error);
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
    if (!QLocalServer::removeServer(socketPath())) {
        QString error;
        const auto aside = PrivateFiles::setAside(socketPath(), &error);
        qCWarning(logApp).noquote() << "Kivo Ads: something was in the way at" << socketPath() << ";"
                                    << (aside ? QStringLiteral("moved it to ") + *aside : error);
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        qCWarning(logApp) << "Kivo Ads: cannot listen for later copies:" << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A later copy speaks at once; a silent connection would hold a descriptor for good.
        QTimer::singleShot(handOverMs, socket, [socket] {
            socket->setProperty("refused", true);
            socket->abort();
            socket->deleteLater();
        });
        // The message ends when the later copy hangs up; one that sends too much is cut off.
        connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            if (socket->bytesAvailable() > longestMessage) {
                socket->setProperty("refused", true);
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            const QByteArray message = socket->readAll();
            if (!socket->property("refused").toBool() && message.startsWith(showMessage))
                Q_EMIT showRequested(tokenOf(message));
        });
    }
}

QByteArray SingleInstance::message(const LaunchToken &token)
{
    QByteArray message = showMessage;
    if (plain(token.startupID))
        message += startupKey + token.startupID + '\n';
    if (plain(token.activationToken))
        message += activationKey + token.activationToken + '\n';
    return message;
}

SingleInstance::LaunchToken SingleInstance::tokenOf(const QByteArray &message)
{
    LaunchToken token;
    const QList<QByteArray> lines = message.split('\n');
    // The last piece is what follows the last line break: an unfinished line.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.startsWith(startupKey) && plain(line.mid(startupKey.size())))
            token.startupID = line.mid(startupKey.size());
        else if (line.startsWith(activationKey) && plain(line.mid(activationKey.size())))
            token.activationToken = line.mid(activationKey.size());
    }
    return token;
}

bool SingleInstance::sendShow(const QString &socketPath, const QByteArray &message)
{
    const QDeadlineTimer deadline(handOverMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(retryMs))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(retryMs);
    }
    bool sent = socket.write(message) == message.size();
    socket.flush();
    if (sent && socket.bytesToWrite() > 0)
        sent = socket.waitForBytesWritten(handOverMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(handOverMs);
    return sent;
}

} // namespace kivo
