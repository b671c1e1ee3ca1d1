#pragma once

#include "menubar/MenuBarAccount.h"
#include "menubar/MenuBarAlerts.h"
#include "menubar/MenuBarWindow.h"
#include "menubar/PopoverStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/LoginItem.h"
#include "platform/Preferences.h"
#include "platform/StatusItem.h"
#include "platform/UrlOpener.h"

#include <QCoroTask>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QPropertyAnimation;

namespace kivo {

class MenuBarPanel;
class PopoverView;

// Everything the application shows in the desktop's tray: the status item (the mark,
// the unread dot, the sales figure as its title), the floating panel with the popover,
// the popover's store, the business and settings menus, the refresh timer and the
// observers of the account, the alerts and the display currency. One lives as long as
// the application; main thread only.
class MenuBarController : public QObject
{
    Q_OBJECT

public:
    // The platform pieces; each left empty is the application's own.
    struct Environment
    {
        std::unique_ptr<StatusItem> statusItem; // a QSystemTrayIcon
        std::unique_ptr<PopoverReader> reader;  // the backend, through the account
        Defaults *defaults = nullptr;           // Defaults::standard(), at each use
        Clock *clock = nullptr;                 // Clock::system()
        UrlOpener *urlOpener = nullptr;         // the application's; required
        LoginItem *loginItem = nullptr;         // the application's; required
        std::function<void()> quit;             // QCoreApplication::quit
    };

    // `account`, `window` and `alerts` must outlive the controller; without `alerts` the
    // item has no unread dot and the alerts are not refreshed.
    MenuBarController(MenuBarAccount &account, MenuBarWindow &window, MenuBarAlerts *alerts, Environment environment,
                      QObject *parent = nullptr);
    ~MenuBarController() override;

    // Redraws the item's title, dot and label from the store, the preferences and the
    // unread count.
    void updateTitle();
    // Starts one refresh: title, figures, title, goal line, every business's alerts.
    void refresh();
    QCoro::Task<> refreshAlerts();
    // Replaces the timer by one of the current "refreshMinutes" (5 unless 2, 5, 10, 30).
    void scheduleTimer();
    // "<session>|<business ids>|<selection>": what the popover shows.
    QString storeKey() const;

    void openApp();
    void signIn();
    void openAlerts();
    void choose(const QString &selection);

    void togglePanel(QPoint at);
    void openPanel(QPoint at);
    void closePanel(const QString &reason);
    void placePanel();
    bool isPanelOpen() const { return m_isOpen; }

    // Built afresh from the store and the preferences; the caller owns them.
    QMenu *buildBusinessMenu();
    QMenu *buildSettingsMenu();
    void showBusinessMenu();
    void showSettingsMenu();
    // The settings menu at a point on the screen: the tray item's context click.
    void popUpSettingsMenu(QPoint at);

    PopoverStore &store() { return *m_store; }
    StatusItem &statusItem() { return *m_statusItem; }
    MenuBarPanel &panel() { return *m_panel; }
    PopoverView &popover() { return *m_view; }
    int unreadAlerts() const { return m_unreadAlerts; }
    // The interval of the running timer, in minutes.
    int timerMinutes() const { return m_timerMinutes; }

Q_SIGNALS:
    // The desktop window should show and come to the front.
    void windowRequested();

private:
    void observeAccount();
    void accountChanged();
    void alertsChanged();
    void focusLost();
    Defaults &defaults() const;
    UrlOpener &urlOpener() const;
    LoginItem &loginItem() const;
    void persist(const std::optional<QString> &selection, MetricPeriod period);
    QMenu *newMenu(const QString &title, QWidget *parent) const;
    static void prepareMenu(QMenu *menu);
    void fillSettingsMenu(QMenu *menu);
    void addCurrencyItems(QMenu *menu, const QStringList &codes, const std::optional<QString> &stored);

    static QCoro::Task<> runRefresh(QPointer<MenuBarController> self);
    static QCoro::Task<> runTimer(QPointer<MenuBarController> self, quint64 generation, Clock &clock,
                                  std::chrono::milliseconds interval);
    static QCoro::Task<> switchNotifications(QPointer<MenuBarAlerts> alerts, bool on);

    MenuBarAccount &m_account;
    MenuBarWindow &m_window;
    QPointer<MenuBarAlerts> m_alerts;
    Environment m_environment;
    Clock &m_clock;
    Preferences m_preferences;

    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<PopoverReader> m_reader;
    std::unique_ptr<PopoverStore> m_store;
    std::unique_ptr<MenuBarPanel> m_panel;
    PopoverView *m_view = nullptr;
    QPropertyAnimation *m_fade = nullptr;

    bool m_isOpen = false;
    QPoint m_anchor;
    // When the panel last closed because the user went elsewhere; a click on the item
    // right after was that same gesture and must not open it again.
    std::optional<qint64> m_closedByFocusAt;
    int m_unreadAlerts = 0;
    int m_timerMinutes = 5;
    quint64 m_timerGeneration = 0;
};

} // namespace kivo
