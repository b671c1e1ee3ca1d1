#pragma once

#include "kit/StateLog.h"
#include "menubar/MenuBarAlerts.h"
#include "menubar/PopoverStore.h"
#include "platform/Preferences.h"
#include "platform/StatusItem.h"

#include <QObject>
#include <QPointer>

namespace kivo {

// Shows the tray's state on the status item: the title, the unread dot, the label and
// the tooltip, from the popover store's state as it arrives, the "show sales" choice and
// the unread alerts. Main thread only.
class MenuBarPresenter : public QObject
{
    Q_OBJECT

public:
    // `item`, `store` and `preferences` must outlive the presenter; without `alerts` the
    // item has no unread dot.
    MenuBarPresenter(StatusItem &item, PopoverStore &store, Preferences &preferences, MenuBarAlerts *alerts,
                     QObject *parent = nullptr);

    // Redraws the item from the last state and the current choices.
    void update();
    int unreadAlerts() const { return m_unreadAlerts; }

private:
    void show(const PopoverState &state);
    void alertsChanged();

    StatusItem &m_item;
    Preferences &m_preferences;
    QPointer<MenuBarAlerts> m_alerts;
    PopoverStore &m_store;
    PopoverState m_state;
    // The states logged, so each is logged once when it changes.
    StateLog m_states;
    int m_unreadAlerts = 0;
};

} // namespace kivo
