#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/un.h>

namespace kivo {

// What a later copy says to the running one over its local socket: show your window,
// with what the launcher gave the later copy. The later copy's side of saying it.
namespace ShowRequest {

// What the launcher gave the later copy to end its launch feedback and let the window
// come to the front; one "key=value" line each, after the show line.
struct LaunchToken
{
    QByteArray startupID;       // X11 startup notification
    QByteArray activationToken; // Wayland activation
    bool operator==(const LaunchToken &) const = default;
};

// The first line a later copy sends; a message without it is ignored. The message ends
// with an empty line.
constexpr char showLine[] = "show\n";
// The running copy's answer once it has taken the message.
constexpr char shownAnswer[] = "shown\n";
// The show line and two launch tokens, with room to spare.
constexpr qsizetype longestMessage = 1024;

// The whole message for a token: the show line first, the empty line last.
QByteArray message(const LaunchToken &token);
// The token a message carries; a value that is not plain printable text is dropped.
LaunchToken tokenOf(const QByteArray &message);

// False when the path is too long for a local socket.
bool socketAddress(const QString &path, sockaddr_un *address);

enum class Reply {
    shown,      // the running copy took the message
    noListener, // nothing listens at the socket path
    noAnswer,   // something listens but the message was not taken (yet)
};

// One attempt to hand the message over; it only counts once the running copy answers.
// Nothing here blocks for longer than a short slice; `expired` says when to stop waiting.
Reply send(const QString &socketPath, const QByteArray &message, const std::function<bool()> &expired);

} // namespace ShowRequest

} // namespace kivo
