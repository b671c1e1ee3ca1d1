/*
 * Finds out whether a tray host runs, first over D-Bus and then, if none answered there, by the
 * owners of the X11 tray selections. The constructor settles what is already there with blocking
 * calls. Later arrivals come in through askWatcher or nativeEventFilter, and both end in found,
 * which sets m_present and emits arrived at most once. A host found during construction emits
 * nothing, so the owner has to read isPresent before waiting for the signal.
 */
#include "platform/ui/TrayHostWatch.h"

#include "platform/ui/X11Atom.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const QString watcherService = u"org.kde.StatusNotifierWatcher"_s;
const QString watcherPath = u"/StatusNotifierWatcher"_s;

QDBusMessage hostQuestion()
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(watcherService, watcherPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    // Get takes an interface and then a property; the watcher's interface has the same name as its
    // service.
    get << watcherService << u"IsStatusNotifierHostRegistered"_s;
    return get;
}

} // namespace

TrayHostWatch::TrayHostWatch(QObject *parent) : QObject(parent), m_bus(QDBusConnection::sessionBus())
{
    if (m_bus.isConnected()) {
        auto *names = new QDBusServiceWatcher(watcherService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(names, &QDBusServiceWatcher::serviceRegistered, this, &TrayHostWatch::askWatcher);
        // A host that comes to a watcher already there.
        m_bus.connect(watcherService, watcherPath, watcherService, u"StatusNotifierHostRegistered"_s, this,
                      SLOT(askWatcher()));
        // Asked as Qt asks it, so that Qt's answer, given once, is the same.
        m_present = m_bus.interface()->isServiceRegistered(watcherService)
                    && watcherHasHost(m_bus.call(hostQuestion(), QDBus::Block, 5000));
    }
    // The offscreen platform answers for X11 too, without a connection.
    const auto *x11 = QGuiApplication::platformName() == "xcb"_L1
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || m_present)
        return;
    m_manager = x11Atom(connection, "MANAGER");
    int screen = 0;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem; xcb_screen_next(&roots)) {
        // Screens count from 0, so two of them give names ending in S0 and S1.
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen++);
        const xcb_atom_t selection = x11Atom(connection, name.constData());
        m_traySelections << selection;
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
        m_present = m_present || (owner && owner->owner != XCB_WINDOW_NONE);
        std::free(owner);
    }
    // A tray that comes later says so to every client on the root window, where Qt
    // listens.
    if (!m_present)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

void TrayHostWatch::askWatcher()
{
    if (m_present)
        return;
    // Several questions can be under way at once; found ignores every yes after the first.
    auto *answer = new QDBusPendingCallWatcher(m_bus.asyncCall(hostQuestion(), 5000), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer] {
        answer->deleteLater();
        if (watcherHasHost(answer->reply()))
            found();
    });
}

bool TrayHostWatch::watcherHasHost(const QDBusMessage &reply) const
{
    // An error or a timeout counts as no host, and so does a reply without arguments, whose
    // missing value reads as false.
    return reply.type() == QDBusMessage::ReplyMessage
           && reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

bool TrayHostWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client: a sent client message arrives as 161, and
    // the mask brings it back to 33.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *note = static_cast<const xcb_client_message_event_t *>(message);
    // In a MANAGER message the second value is the selection that was taken, the first being a
    // timestamp.
    if (note->type == m_manager && m_traySelections.contains(note->data.data32[1]))
        found();
    return false;
}

void TrayHostWatch::found()
{
    if (m_present)
        return;
    // Set before the signal, so a slot that reads isPresent already sees true.
    m_present = true;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    Q_EMIT arrived();
}

} // namespace kivo
