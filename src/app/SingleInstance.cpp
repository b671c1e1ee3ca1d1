#include "app/SingleInstance.h"

#include "app/AppLog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace kivo {

namespace {

// A later copy may arrive while the first has its lock but does not listen yet.
constexpr int handOverMs = 3000;
constexpr int retryMs = 50;
constexpr qint64 longestMessage = 64;

} // namespace

SingleInstance::SingleInstance(const QString &appID, QString folder, QObject *parent)
    : QObject(parent)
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
    m_lock.reset();
    if (!sendShow(socketPath()))
        qCWarning(logApp) << "Kivo Ads: another copy runs but did not answer; quitting";
    return Claim::handedOver;
}

void SingleInstance::listen()
{
    // A socket file left by a copy that died is in the way; the lock says none runs.
    QLocalServer::removeServer(socketPath());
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > longestMessage)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(longestMessage + 1);
            socket->disconnectFromServer();
            if (line == showMessage)
                Q_EMIT showRequested();
        });
    }
}

bool SingleInstance::sendShow(const QString &socketPath)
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
    const qint64 length = qstrlen(showMessage);
    bool sent = socket.write(showMessage, length) == length;
    socket.flush();
    if (sent && socket.bytesToWrite() > 0)
        sent = socket.waitForBytesWritten(handOverMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(handOverMs);
    return sent;
}

} // namespace kivo
