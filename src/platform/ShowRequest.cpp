#include "platform/ShowRequest.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kivo::ShowRequest {

namespace {

// The longest a later copy waits at once for an answer before it looks at its clock again.
constexpr int sliceMs = 50;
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

QByteArray message(const LaunchToken &token)
{
    QByteArray message = showLine;
    if (plain(token.startupID))
        message += startupKey + token.startupID + '\n';
    if (plain(token.activationToken))
        message += activationKey + token.activationToken + '\n';
    return message + '\n';
}

LaunchToken tokenOf(const QByteArray &message)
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

Reply send(const QString &socketPath, const QByteArray &message, const std::function<bool()> &expired)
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
        const int ready = ::poll(&waiting, 1, sliceMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            const auto got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0)
                answer.append(buffer, got);
            else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                break; // the running copy hung up without answering
        }
        if (!answer.contains('\n') && expired())
            break;
    }
    return finish(answer == shownAnswer ? Reply::shown : Reply::noAnswer);
}

} // namespace kivo::ShowRequest
