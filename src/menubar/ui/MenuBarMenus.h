#pragma once

#include "menubar/MenuBarAlerts.h"
#include "menubar/MenuBarPresenter.h"
#include "menubar/MenuBarRefreshTimer.h"
#include "menubar/PopoverStore.h"
#include "platform/LoginItem.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"

#include <QCoroTask>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QMenu;
class QWidget;

namespace kivo {

class MenuBarPanelController;
class MenuSync;
class NotificationService;

// The tray's menus: the business menu, built afresh from the store each time it opens, and
// the settings menu, which is also the tray item's own and reads the preferences afresh.
class MenuBarMenus : public QObject
{
    Q_OBJECT

public:
    // Everything but `alerts` must outlive the menus; without `alerts` the notification
    // item is disabled. `quit` ends the application.
    MenuBarMenus(PopoverStore &store, MenuBarRefreshTimer &refresher, MenuBarPresenter &presenter,
                 MenuBarPanelController &panel, MenuBarAlerts *alerts, Preferences &preferences,
                 NotificationService &notifications, LoginItem &loginItem, UrlOpener &urlOpener,
                 std::function<void()> quit, QObject *parent = nullptr);

    // Shows one business, or all of them, and refreshes.
    void choose(const QString &selection);

    // The caller owns them.
    QMenu *buildBusinessMenu();
    QMenu *buildSettingsMenu();
    // Fills an empty menu with the settings menu's items once; each time it opens, they
    // read the preferences afresh: the tray item's own menu.
    void fillSettingsMenu(QMenu *menu);
    void showBusinessMenu();
    void showSettingsMenu();
    // The settings menu at a point on the screen: the tray item's context click.
    void popUpSettingsMenu(QPoint at);

    // Readies a menu that pops up on its own: it takes no focus from the panel, and its
    // items' shortcuts answer while it is open.
    static void prepareMenu(QMenu *menu);

private:
    QMenu *newMenu(const QString &title, QWidget *parent) const;
    void addCurrencyItems(QMenu *menu, const QStringList &codes, MenuSync *sync, bool exported);
    static QCoro::Task<> switchNotifications(QPointer<MenuBarAlerts> alerts, bool on);

    PopoverStore &m_store;
    MenuBarRefreshTimer &m_refresher;
    MenuBarPresenter &m_presenter;
    MenuBarPanelController &m_panel;
    QPointer<MenuBarAlerts> m_alerts;
    Preferences &m_preferences;
    NotificationService &m_notifications;
    LoginItem &m_loginItem;
    UrlOpener &m_urlOpener;
    std::function<void()> m_quit;
};

} // namespace kivo
