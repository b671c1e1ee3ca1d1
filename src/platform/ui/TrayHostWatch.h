#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QList>
#include <QObject>

#include <xcb/xproto.h>

namespace kivo {

// Whether a tray host runs, of either kind a Linux desktop has: a StatusNotifierItem
// watcher with a host on the session bus, or on X11 an embedding tray. Says once, as
// the first of them comes, that one is there.
class TrayHostWatch final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit TrayHostWatch(QObject *parent = nullptr);

    bool isPresent() const { return m_present; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void arrived();

private Q_SLOTS:
    void askWatcher();

private:
    void found();
    bool watcherHasHost(const QDBusMessage &reply) const;

    QDBusConnection m_bus;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    // One selection per X screen: whoever owns it is that screen's tray.
    QList<xcb_atom_t> m_traySelections;
    bool m_present = false;
};

} // namespace kivo
