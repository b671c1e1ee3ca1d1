#pragma once

#include "menubar/MenuBarAccount.h"
#include "menubar/MenuBarAlerts.h"
#include "menubar/MenuBarWindow.h"
#include "menubar/PopoverStore.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>

namespace kivo {

// Keeps the tray's figures current: takes the account's businesses and the display
// currency into the popover store, and refreshes it when they change and every chosen
// interval. Main thread only.
class MenuBarRefreshTimer : public QObject
{
    Q_OBJECT

public:
    // Everything but `alerts` must outlive the timer; without `alerts` no alerts are
    // refreshed.
    MenuBarRefreshTimer(MenuBarAccount &account, MenuBarWindow &window, PopoverStore &store, MenuBarAlerts *alerts,
                        Preferences &preferences, Clock &clock, QObject *parent = nullptr);

    // Starts one refresh: the figures, then the goal line, then every business's alerts;
    // a refresh started meanwhile takes over after the figures.
    void refresh();
    QCoro::Task<> refreshAlerts();
    // Replaces the timer by one of the current "refreshMinutes" (5 unless 2, 5, 10, 30).
    void scheduleTimer();
    // The interval of the running timer, in minutes.
    int timerMinutes() const { return m_timerMinutes; }
    // "<session>|<business ids>|<selection>": what the popover shows.
    QString storeKey() const;

private:
    void accountChanged();

    static QCoro::Task<> runRefresh(QPointer<MenuBarRefreshTimer> self, quint64 generation);
    static QCoro::Task<> runTimer(QPointer<MenuBarRefreshTimer> self, quint64 generation, Clock &clock,
                                  std::chrono::milliseconds interval);

    MenuBarAccount &m_account;
    MenuBarWindow &m_window;
    PopoverStore &m_store;
    QPointer<MenuBarAlerts> m_alerts;
    Preferences &m_preferences;
    Clock &m_clock;
    int m_timerMinutes = 5;
    quint64 m_timerGeneration = 0;
    quint64 m_refreshGeneration = 0;
};

} // namespace kivo
