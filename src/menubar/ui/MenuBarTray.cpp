/*
 * Builds the tray's parts in the order they depend on each other and connects them: the reader
 * feeds the store, and the timer, the presenter, the panel controller and the menus work on that
 * one store. Clicks on the status item go to the panel controller and menu requests to the menus,
 * while a request for the desktop window is passed on as this object's own signal. The chosen
 * brand and period are read from the saved settings at the start and written back through a
 * callback given to the store.
 */
#include "menubar/ui/MenuBarTray.h"

#include "kit/Log.h"
#include "menubar/MenuBarPresenter.h"
#include "menubar/MenuBarRefreshTimer.h"
#include "menubar/PopoverBackend.h"
#include "menubar/PopoverStore.h"
#include "menubar/ui/MenuBarMenus.h"
#include "menubar/ui/MenuBarPanelController.h"
#include "platform/ui/TrayStatusItem.h"

#include <QCoreApplication>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const QString selectedBrandKey = u"selectedBrandId"_s;

} // namespace

MenuBarTray::MenuBarTray(MenuBarAccount &account, MenuBarWindow &window, MenuBarAlerts *alerts, PlatformSeams seams,
                         Clock &clock, Environment environment, QObject *parent)
    : QObject(parent)
    , m_defaults(seams.defaults)
    , m_clock(clock)
    , m_urlOpener(seams.urlOpener)
    , m_loginItem(seams.loginItem)
    , m_preferences(seams.preferences)
{
    // The tray's own icon carries the settings menu; a given item is left as it is.
    TrayStatusItem *ownItem = nullptr;
    if (environment.statusItem) {
        m_statusItem = std::move(environment.statusItem);
    } else {
        auto item = std::make_unique<TrayStatusItem>();
        // Kept as its own type, since `m_statusItem` takes the ownership but knows it only as a
        // `StatusItem`, and the menu is set on it below.
        ownItem = item.get();
        m_statusItem = std::move(item);
    }
    // A desktop without a tray is only logged; the rest is still built.
    if (!m_statusItem->isAvailable())
        qCInfo(logMenubar, "Menu bar item: no tray on this desktop");
    m_reader = environment.reader
                   ? std::move(environment.reader)
                   : std::make_unique<PopoverBackend>(account.api(), &m_defaults, m_clock, environment.goals);

    // A missing value, or one that is not a string, starts the store with no saved selection.
    const QJsonValue saved = m_defaults.value(selectedBrandKey);
    m_store = std::make_unique<PopoverStore>(
        *m_reader, saved.isString() ? std::optional(saved.toString()) : std::nullopt, m_preferences.period(),
        [this] { return m_preferences.displayCurrency(); },
        [this](const std::optional<QString> &selection, MetricPeriod period) {
            // No selection removes the key instead of storing an empty text, so the next start
            // reads it as no selection again.
            if (selection)
                m_defaults.setValue(selectedBrandKey, *selection);
            else
                m_defaults.remove(selectedBrandKey);
            m_preferences.setPeriod(period);
        },
        &PopoverStore::localeCurrency, m_clock);

    m_refresher = std::make_unique<MenuBarRefreshTimer>(account, window, *m_store, alerts, m_preferences, m_clock);
    m_presenter = std::make_unique<MenuBarPresenter>(*m_statusItem, *m_store, m_preferences, alerts);
    m_panel = std::make_unique<MenuBarPanelController>(account, window, *m_store, *m_refresher, m_urlOpener, m_clock);
    std::function<void()> quit = std::move(environment.quit);
    // Calling an empty `std::function` would throw, so the menus are given one that can be called.
    if (!quit)
        quit = [] { QCoreApplication::quit(); };
    m_menus = std::make_unique<MenuBarMenus>(*m_store, *m_refresher, *m_presenter, *m_panel, alerts, m_preferences,
                                             seams.notifications, m_loginItem, m_urlOpener, std::move(quit));

    connect(m_panel.get(), &MenuBarPanelController::windowRequested, this, &MenuBarTray::windowRequested);
    connect(m_statusItem.get(), &StatusItem::clicked, m_panel.get(), &MenuBarPanelController::togglePanel);
    connect(m_statusItem.get(), &StatusItem::menuRequested, m_menus.get(), &MenuBarMenus::popUpSettingsMenu);
    connect(m_panel.get(), &MenuBarPanelController::businessMenuRequested, m_menus.get(),
            &MenuBarMenus::showBusinessMenu);
    connect(m_panel.get(), &MenuBarPanelController::settingsMenuRequested, m_menus.get(),
            &MenuBarMenus::showSettingsMenu);
    // The tray's own menu is the settings menu: the desktop shows it where it shows menus.
    if (ownItem) {
        // This menu comes from the item and not from `newMenu`, so it has to be prepared here for
        // its shortcuts to answer.
        ownItem->setMenu([menus = m_menus.get()](QMenu *menu) {
            menus->fillSettingsMenu(menu);
            MenuBarMenus::prepareMenu(menu);
        });
    }
}

// Members go in reverse order of declaration: the menus and the panel controller before the store,
// the timer and the presenter they refer to.
MenuBarTray::~MenuBarTray() = default;

} // namespace kivo
