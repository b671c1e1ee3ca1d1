#pragma once

#include "menubar/MenuBarAccount.h"
#include "menubar/MenuBarAlerts.h"
#include "menubar/MenuBarWindow.h"
#include "menubar/PopoverReader.h"
#include "platform/Clock.h"
#include "platform/PlatformSeams.h"
#include "platform/StatusItem.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kivo {

class MenuBarMenus;
class MenuBarPanelController;
class MenuBarPresenter;
class MenuBarRefreshTimer;
class PopoverStore;
class SharedGoals;

// Puts the tray together: builds the status item, the popover store, its presenter, the
// refresh timer, the panel and the menus, hands each what it uses, and owns them. One
// lives as long as the application; main thread only.
class MenuBarTray : public QObject
{
    Q_OBJECT

public:
    // The tray's own pieces; each left empty is made here.
    struct Environment
    {
        std::unique_ptr<StatusItem> statusItem; // a TrayStatusItem
        std::unique_ptr<PopoverReader> reader;  // the backend, through the account
        std::function<void()> quit;             // QCoreApplication::quit
        SharedGoals *goals = nullptr;           // goals shared with Home; none
    };

    // `account`, `window`, `alerts`, the application's `seams` and `clock` must outlive the
    // tray; without `alerts` the item has no unread dot and the alerts are not refreshed.
    MenuBarTray(MenuBarAccount &account, MenuBarWindow &window, MenuBarAlerts *alerts, PlatformSeams seams,
                Clock &clock, Environment environment, QObject *parent = nullptr);
    ~MenuBarTray() override;

    StatusItem &statusItem() { return *m_statusItem; }
    PopoverStore &store() { return *m_store; }
    MenuBarPresenter &presenter() { return *m_presenter; }
    MenuBarRefreshTimer &refresher() { return *m_refresher; }
    MenuBarPanelController &panelController() { return *m_panel; }
    MenuBarMenus &menus() { return *m_menus; }

Q_SIGNALS:
    // The desktop window should show and come to the front.
    void windowRequested();

private:
    Defaults &m_defaults;
    Clock &m_clock;
    UrlOpener &m_urlOpener;
    LoginItem &m_loginItem;
    Preferences &m_preferences;

    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<PopoverReader> m_reader;
    std::unique_ptr<PopoverStore> m_store;
    std::unique_ptr<MenuBarRefreshTimer> m_refresher;
    std::unique_ptr<MenuBarPresenter> m_presenter;
    std::unique_ptr<MenuBarPanelController> m_panel;
    std::unique_ptr<MenuBarMenus> m_menus;
};

} // namespace kivo
