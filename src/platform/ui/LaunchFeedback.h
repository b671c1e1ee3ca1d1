#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

class QWidget;
struct xcb_connection_t;

namespace kivo {

// Brings the window to the front for a launch that a later copy handed over, with what
// its launcher gave it: the launch feedback (a busy cursor, a starting entry in a task
// bar) ends, and a desktop that guards the focus lets the window take it.
namespace LaunchFeedback {

// `show` shows and raises the window, built anew when it had been let go, and gives it;
// it runs with the token in place.
void present(const QByteArray &startupID, const QByteArray &activationToken, const std::function<QWidget *()> &show);

// The user's time of the launch an X11 startup id carries ("…_TIME<n>").
std::optional<quint32> launchTime(const QByteArray &startupID);
// The X11 startup notification "remove" message for the id, in the 20-byte pieces the
// client messages carry it in, the last padded with zeros.
QList<QByteArray> removeMessage(const QByteArray &startupID);
// On X11: asks the window manager to activate the window with the launch's time, then
// ends the launch's feedback.
void sendX11(xcb_connection_t *connection, quint32 window, const QByteArray &startupID);

} // namespace LaunchFeedback

} // namespace kivo
