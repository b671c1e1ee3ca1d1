#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace kivo::test {

// What a window manager and a launcher hear on an X display's root window: a request to
// activate a window, and a startup notification message. Listens from its own
// connection, made before the messages are sent.
class RootMessages
{
public:
    explicit RootMessages(const QByteArray &display) : m_connection(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        // Listening before anything is sent.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~RootMessages() { xcb_disconnect(m_connection); }
    RootMessages(const RootMessages &) = delete;
    RootMessages &operator=(const RootMessages &) = delete;

    bool connected() const { return !xcb_connection_has_error(m_connection); }

    struct Activation
    {
        xcb_window_t window = 0;
        quint32 source = 0;
        quint32 time = 0;
    };
    std::optional<Activation> activation;
    // The startup notification's pieces joined, with the window each came for.
    QByteArray startup;
    xcb_window_t startupWindow = 0;

    // Reads what comes until an activation and a whole startup message have come, or the
    // limit passes.
    void collect(int milliseconds = 5000)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired() && !(activation && startup.contains('\0'))) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                QThread::msleep(10);
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
                take(*reinterpret_cast<const xcb_client_message_event_t *>(event));
            std::free(event);
        }
    }

private:
    QByteArray atomName(xcb_atom_t atom) const
    {
        xcb_get_atom_name_reply_t *reply =
            xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr);
        if (!reply)
            return {};
        const QByteArray name(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
        std::free(reply);
        return name;
    }

    void take(const xcb_client_message_event_t &message)
    {
        const QByteArray type = atomName(message.type);
        const QByteArray piece(reinterpret_cast<const char *>(message.data.data8), 20);
        if (type == "_NET_ACTIVE_WINDOW") {
            activation = Activation{message.window, message.data.data32[0], message.data.data32[1]};
        } else if (type == "_NET_STARTUP_INFO_BEGIN") {
            startup = piece;
            startupWindow = message.window;
        } else if (type == "_NET_STARTUP_INFO") {
            startup += piece;
        }
    }

    xcb_connection_t *m_connection;
};

} // namespace kivo::test
