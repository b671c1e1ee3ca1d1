#include "platform/ui/LaunchFeedback.h"

#include "platform/ui/X11Atom.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace kivo::LaunchFeedback {

namespace {

constexpr qsizetype piece = 20;

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const xcb_window_t root = geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(geometry);
    return root;
}

} // namespace

void sendX11(xcb_connection_t *connection, quint32 window, const QByteArray &startupID)
{
    const xcb_window_t root = rootOf(connection, window);
    if (root == XCB_WINDOW_NONE)
        return;
    // The window manager weighs an activation by the time of the user's action that asked
    // for it: the launch, not the last event this copy saw.
    if (const auto time = launchTime(startupID)) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = x11Atom(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1; // from an application
        event.data.data32[1] = *time;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&event));
    }
    const xcb_atom_t begin = x11Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = x11Atom(connection, "_NET_STARTUP_INFO");
    bool first = true;
    for (const QByteArray &part : removeMessage(startupID)) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = first ? begin : more;
        std::memcpy(event.data.data8, part.constData(), piece);
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
        first = false;
    }
    xcb_flush(connection);
}

std::optional<quint32> launchTime(const QByteArray &startupID)
{
    const qsizetype at = startupID.lastIndexOf("_TIME");
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const qulonglong time = startupID.mid(at + 5).toULongLong(&ok);
    if (!ok || time == 0 || time > 0xffffffffULL)
        return std::nullopt;
    return quint32(time);
}

QList<QByteArray> removeMessage(const QByteArray &startupID)
{
    // A value with a blank, a quote or a backslash is quoted, its quotes and backslashes escaped.
    QByteArray value = startupID;
    if (value.contains(' ') || value.contains('"') || value.contains('\\')) {
        value.replace('\\', "\\\\").replace('"', "\\\"");
        value = '"' + value + '"';
    }
    QByteArray message = "remove: ID=" + value;
    message.append('\0');
    QList<QByteArray> parts;
    for (qsizetype at = 0; at < message.size(); at += piece)
        parts << message.mid(at, piece).leftJustified(piece, '\0');
    return parts;
}

void present(const QByteArray &startupID, const QByteArray &activationToken, const std::function<QWidget *()> &show)
{
    // Qt's Wayland client takes the token from the environment when it asks for the focus,
    // and leaves it there where the compositor offers no activation. Once spent it goes:
    // the programs started later (the browser) would carry it.
    const bool wayland = QGuiApplication::platformName().startsWith("wayland"_L1);
    if (wayland && !activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    // The window shown, not the one there was before: a window let go in the tray is
    // built anew by showing it.
    QWidget *window = show();
    qunsetenv("XDG_ACTIVATION_TOKEN");
    if (!window || startupID.isEmpty() || QGuiApplication::platformName() != "xcb"_L1)
        return;
    if (const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        sendX11(x11->connection(), quint32(window->winId()), startupID);
}

} // namespace kivo::LaunchFeedback
