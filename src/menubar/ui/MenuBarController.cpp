/*
 * Runs the tray: changes of account, alerts, currency, period or selection, timer ticks and menu
 * clicks end in a redraw of the status item, a refresh, or both. A refresh is a coroutine that
 * loads the figures into the store, then the goal, then the alerts; the store announces changes to
 * the popover view, while the title is redrawn by updateTitle(). The panel opens and closes
 * through m_isOpen, which guards placement and focus handling. Menus are filled from the store and
 * preferences, and their choices write back there. Coroutines started without an awaiter hold a
 * QPointer, since they can outlast the controller.
 */
#include "menubar/ui/MenuBarController.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "kit/StateLog.h"
#include "menubar/MenuBarLinks.h"
#include "menubar/MenuBarTitle.h"
#include "menubar/PanelPlacement.h"
#include "menubar/PopoverBackend.h"
#include "menubar/ui/MenuBarPanel.h"
#include "menubar/ui/PopoverView.h"
#include "menubar/ui/TrayStatusItem.h"
#include "metrics/DisplayCurrencyChoices.h"
#include "platform/LaunchAtLogin.h"
#include "platform/MenuBarRefresh.h"
#include "platform/NotificationService.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The states this part logged, once per process as the part is.
StateLog &trayStates()
{
    static StateLog states;
    return states;
}

const QString selectedBrandKey = u"selectedBrandId"_s;
// A click on the item this soon after the panel closed for losing the focus is the same
// click: the tray took the focus on its way to telling us.
constexpr qint64 closingClickMs = 500;

// Service text in a menu: "&" is a letter, not a mnemonic.
QString menuText(QString text)
{
    return text.replace(QLatin1Char('&'), u"&&"_s);
}

// Matches by prefix, so both texts focusLost() passes count, with or without "to a click". "esc",
// "action" and "menu bar item" do not, and a click right after those opens the panel as usual.
bool isFocusReason(const QString &reason)
{
    return reason.startsWith("lost keyboard focus"_L1) || reason == "click outside"_L1;
}

// A menu popped up on its own belongs to no window, so Qt fires none of its items'
// shortcuts: the menu and its submenus answer them here, as a click on the item would.
class MenuShortcuts : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu || event->type() != QEvent::KeyPress)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        // The search climbs from the menu that got the key to its parents. Ctrl+R pressed inside
        // "Refresh every" finds nothing there, then matches "Refresh now" one level up. This needs
        // each submenu to have its parent menu as parent widget.
        for (QMenu *level = menu; level; level = qobject_cast<QMenu *>(level->parentWidget())) {
            for (QAction *action : level->actions()) {
                if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
                    // The whole chain closes before the action runs, as after a click.
                    // WA_DeleteOnClose deletes through the event loop, not inside close(), so
                    // `action` is still alive for trigger().
                    for (QMenu *open = menu; open; open = qobject_cast<QMenu *>(open->parentWidget()))
                        open->close();
                    action->trigger();
                    return true;
                }
            }
        }
        return false;
    }
};

} // namespace

// The initialisers of m_clock and m_preferences read m_environment after it has been moved into,
// so the header must keep m_environment declared before them.
MenuBarController::MenuBarController(MenuBarAccount &account, MenuBarWindow &window, MenuBarAlerts *alerts,
                                     Environment environment, QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_window(window)
    , m_alerts(alerts)
    , m_environment(std::move(environment))
    , m_clock(m_environment.clock ? *m_environment.clock : Clock::system())
    , m_preferences(m_environment.defaults ? Preferences(*m_environment.defaults) : Preferences())
{
    m_statusItem = m_environment.statusItem ? std::move(m_environment.statusItem) : std::make_unique<TrayStatusItem>();
    // The store is built on *m_reader, so the reader comes first here and in the header; members
    // are destroyed in reverse order, which lets the store go before it.
    m_reader = m_environment.reader ? std::move(m_environment.reader)
                                    : std::make_unique<PopoverBackend>(m_account.api(), &defaults(), m_clock);

    // A saved value that is not a string counts as no selection, the same as a missing key.
    const QJsonValue saved = defaults().value(selectedBrandKey);
    m_store = std::make_unique<PopoverStore>(
        *m_reader, saved.isString() ? std::optional(saved.toString()) : std::nullopt, m_preferences.period(),
        [this] { return m_preferences.displayCurrency(); },
        [this](const std::optional<QString> &selection, MetricPeriod period) { persist(selection, period); },
        &PopoverStore::localeCurrency, m_clock);

    connect(m_statusItem.get(), &StatusItem::clicked, this, &MenuBarController::togglePanel);
    connect(m_statusItem.get(), &StatusItem::menuRequested, this, &MenuBarController::popUpSettingsMenu);
    // The tray's own menu is the settings menu: the desktop shows it where it shows menus.
    if (auto *tray = dynamic_cast<TrayStatusItem *>(m_statusItem.get())) {
        // This menu belongs to the tray item and does not come from newMenu(), so it has to be
        // prepared separately or its shortcuts would not answer.
        tray->setMenu([this](QMenu *menu) { fillSettingsMenu(menu); });
        prepareMenu(tray->menu());
    }
    if (!m_statusItem->isAvailable())
        qCInfo(logMenubar, "Menu bar item: no tray on this desktop");

    m_panel = std::make_unique<MenuBarPanel>();
    m_view = new PopoverView;
    m_panel->setContent(m_view);
    connect(m_view, &PopoverView::periodChosen, this, [this](MetricPeriod period) {
        m_store->setPeriod(period);
        refresh();
    });
    connect(m_view, &PopoverView::refreshRequested, this, &MenuBarController::refresh);
    connect(m_view, &PopoverView::openAppRequested, this, &MenuBarController::openApp);
    connect(m_view, &PopoverView::createRequested, this, [this] {
        closePanel(u"action"_s);
        urlOpener().open(MenuBarLinks::createCampaign());
    });
    connect(m_view, &PopoverView::signInRequested, this, &MenuBarController::signIn);
    connect(m_view, &PopoverView::businessMenuRequested, this, &MenuBarController::showBusinessMenu);
    connect(m_view, &PopoverView::settingsMenuRequested, this, &MenuBarController::showSettingsMenu);
    connect(m_panel.get(), &MenuBarPanel::cancelled, this, [this] { closePanel(u"esc"_s); });
    connect(m_panel.get(), &MenuBarPanel::focusLost, this, &MenuBarController::focusLost);
    // Queued, so the panel is moved after the code that resized it has returned. By then it may be
    // closed, which placePanel() checks.
    connect(m_panel.get(), &MenuBarPanel::resized, this, &MenuBarController::placePanel, Qt::QueuedConnection);
    // The view gets the first state by hand, because the connection below only brings later
    // changes.
    m_view->setState(m_store->state());
    connect(m_store.get(), &PopoverStore::changed, this, [this] { m_view->setState(m_store->state()); });
    m_fade = new QPropertyAnimation(m_panel.get(), "windowOpacity", this);
    m_fade->setDuration(120);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);

    observeAccount();
    scheduleTimer();
    updateTitle();

    // Queued, so the menu action that stores the new currency returns before the store is cleared
    // and a refresh starts.
    connect(
        Preferences::notifier(), &PreferencesNotifier::displayCurrencyChanged, this,
        [this] {
            // The old currency's figures go at once; the title shows "…" until the new ones.
            m_store->clear();
            refresh();
        },
        Qt::QueuedConnection);
}

MenuBarController::~MenuBarController() = default;

Defaults &MenuBarController::defaults() const
{
    return m_environment.defaults ? *m_environment.defaults : Defaults::standard();
}

UrlOpener &MenuBarController::urlOpener() const
{
    return *m_environment.urlOpener;
}

LoginItem &MenuBarController::loginItem() const
{
    return *m_environment.loginItem;
}

void MenuBarController::persist(const std::optional<QString> &selection, MetricPeriod period)
{
    // No selection removes the key instead of storing an empty string, so the next start reads it
    // back as nullopt.
    if (selection)
        defaults().setValue(selectedBrandKey, *selection);
    else
        defaults().remove(selectedBrandKey);
    m_preferences.setPeriod(period);
}

void MenuBarController::observeAccount()
{
    // Like the account's own announcements, the current state arrives on the next turn.
    connect(&m_account, &MenuBarAccount::changed, this, &MenuBarController::accountChanged, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &MenuBarController::accountChanged, Qt::QueuedConnection);
    if (m_alerts) {
        connect(m_alerts, &MenuBarAlerts::listsChanged, this, &MenuBarController::alertsChanged, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &MenuBarController::alertsChanged, Qt::QueuedConnection);
    }
}

void MenuBarController::accountChanged()
{
    // The key is taken before and after the update, so an announcement that changes nothing loads
    // nothing. Going from "b1,b2" to "b1,b2,b3" in the id part starts a refresh; a renamed
    // business leaves the key equal and only redraws the title.
    const QString before = storeKey();
    m_store->update(m_account.sessionState(), m_account.brands(), m_window.businessID());
    if (storeKey() != before)
        refresh();
    else
        updateTitle();
}

void MenuBarController::alertsChanged()
{
    m_unreadAlerts = m_alerts ? m_alerts->unreadTotal() : 0;
    updateTitle();
}

QString MenuBarController::storeKey() const
{
    // The ids keep the store's order, so the same businesses in another order make a different key
    // and cause a refresh.
    QStringList ids;
    for (const Brand &brand : m_store->brands())
        ids.append(brand.brandID);
    return MenuBarAccount::name(m_store->session()) + QLatin1Char('|') + ids.join(QLatin1Char(',')) + QLatin1Char('|')
           + m_store->selection().value_or(QString());
}

void MenuBarController::updateTitle()
{
    const MenuBarTitle title =
        MenuBarTitle::make(m_preferences.showRevenueInMenuBar(), m_store->phase(),
                           m_store->presentation().menuBarText(true), m_store->converted(), m_unreadAlerts);
    m_statusItem->setTitle(title.text);
    m_statusItem->setUnreadDot(title.dot);
    m_statusItem->setAccessibleLabel(title.accessibleLabel);

    // The tool tip names a business only when the selection can be shown: all brands, or an id
    // still in the list. Signed out, without a business, or with a selection that has left the
    // list, it stays nullopt.
    std::optional<QString> business;
    const PopoverPhase::Kind phase = m_store->phase().kind;
    const auto &selection = m_store->selection();
    const QList<Brand> &brands = m_store->brands();
    if (phase != PopoverPhase::Kind::signedOut && phase != PopoverPhase::Kind::noBusiness
        && (m_store->isAllBrands() || std::any_of(brands.begin(), brands.end(), [&](const Brand &brand) {
                return brand.brandID == selection;
            })))
        business = m_store->title();
    m_statusItem->setToolTip(MenuBarTitle::toolTip(business, m_store->period(), title.text, m_unreadAlerts));

    // Whether the tray shows a figure, never the figure itself; bench/second-run waits for it.
    const QString figure = title.text.trimmed();
    const bool shown = !figure.isEmpty() && figure != u"\u2026" && figure != u"\u2014";
    if (trayStates().changed(u"figure"_s, shown ? u"shown"_s : u"none"_s))
        qCInfo(logMenubar, "menu bar figure: %s", shown ? "shown" : "none");
}

void MenuBarController::refresh()
{
    runRefresh(QPointer<MenuBarController>(this));
}

// Static, with the QPointer by value in the coroutine's frame: the controller may be destroyed
// during any co_await, and `this` would then dangle. `self` must be checked again after each await
// before it is used.
QCoro::Task<> MenuBarController::runRefresh(QPointer<MenuBarController> self)
{
    // Nobody awaits a refresh, so nothing may escape it.
    try {
        if (!self)
            co_return;
        self->updateTitle();
        // The task runs at once up to its first suspension, so refresh() has already redrawn the
        // title and started this load when it returns.
        auto load = self->m_store->load();
        co_await std::move(load);
        if (!self)
            co_return;
        // The new figures reach the title before the goal line is read.
        self->updateTitle();
        auto goal = self->m_store->loadGoal();
        co_await std::move(goal);
        if (!self)
            co_return;
        auto alerts = self->refreshAlerts();
        co_await std::move(alerts);
    } catch (...) {
        // A throw at any step skips the rest: if the figures fail, the goal line and the alerts
        // are not read in this round. The next refresh starts again from the top.
        qCWarning(logMenubar, "menu bar refresh failed");
    }
}

QCoro::Task<> MenuBarController::refreshAlerts()
{
    // A local copy of the pointer, null when there are no alerts or they are gone. Nothing after
    // the await below touches a member, so this coroutine needs no check of the controller there.
    const QPointer<MenuBarAlerts> alerts = m_alerts;
    if (!alerts || m_account.sessionState() != MenuBarAccount::SessionState::signedIn)
        co_return;
    QStringList ids;
    QHash<QString, QString> names;
    for (const Brand &brand : m_account.brands()) {
        ids.append(brand.brandID);
        // The first name of an id wins. With b1 "North" and b1 "South", `names` holds b1 as
        // "North", while `ids` lists b1 twice.
        if (!names.contains(brand.brandID))
            names.insert(brand.brandID, brand.name);
    }
    auto refresh = alerts->refresh(ids, names);
    co_await std::move(refresh);
}

void MenuBarController::scheduleTimer()
{
    m_timerMinutes = MenuBarRefresh::minutes(m_preferences.refreshMinutes());
    // Raising the generation retires the timer before it. If generation 1 sleeps 5 minutes and the
    // user picks 30, generation 2 starts; the first wakes, sees 2 and ends without refreshing. The
    // new timer's first refresh comes a full interval from now.
    runTimer(QPointer<MenuBarController>(this), ++m_timerGeneration, m_clock, std::chrono::minutes(m_timerMinutes));
}

QCoro::Task<> MenuBarController::runTimer(QPointer<MenuBarController> self, quint64 generation, Clock &clock,
                                          std::chrono::milliseconds interval)
{
    // A replaced timer wakes once more and stops.
    while (true) {
        // `clock` is a reference held across the sleep, and the sleep can outlast the controller,
        // so the clock must live longer than the last sleeping timer.
        auto tick = clock.sleep(interval);
        co_await std::move(tick);
        if (!self || self->m_timerGeneration != generation)
            co_return;
        // The refresh is not awaited: the next sleep starts right away, and a slow load does not
        // delay later ticks.
        self->refresh();
    }
}

void MenuBarController::openApp()
{
    closePanel(u"action"_s);
    // "All brands" is no single business the window could select, so the window keeps the one it
    // has. Otherwise the selection is passed on before the window is asked to show.
    if (const auto &selection = m_store->selection(); selection && !m_store->isAllBrands())
        m_window.selectBusiness(*selection);
    Q_EMIT windowRequested();
}

void MenuBarController::openAlerts()
{
    // openApp() goes first, so the window has been given the business and asked to the front
    // before it is told to show the alerts.
    openApp();
    m_window.showAlerts();
}

void MenuBarController::signIn()
{
    closePanel(u"action"_s);
    Q_EMIT windowRequested();
    m_account.prepareAccount();
    m_window.showAccount();
}

void MenuBarController::choose(const QString &selection)
{
    // The selection must be in the store before the refresh, because the title and the load both
    // work from the store.
    m_store->select(selection);
    updateTitle();
    refresh();
}

void MenuBarController::togglePanel(QPoint at)
{
    qCInfo(logMenubar, "Menu bar item clicked; panel open: %s", m_isOpen ? "true" : "false");
    if (m_isOpen) {
        closePanel(u"menu bar item"_s);
        return;
    }
    // The time is taken and cleared in one step, so it can swallow one click at most. Closed at
    // 10000 ms, a click at 10300 is 300 ms later and ignored; another at 10350 finds no time
    // stored and opens the panel.
    const std::optional<qint64> closedAt = std::exchange(m_closedByFocusAt, std::nullopt);
    if (closedAt && m_clock.monotonicMs() - *closedAt < closingClickMs)
        return;
    openPanel(at);
}

void MenuBarController::openPanel(QPoint at)
{
    qCInfo(logMenubar, "Menu bar panel opened");
    // Set before placePanel(), which returns early for a closed panel; the anchor is needed there
    // too.
    m_isOpen = true;
    m_anchor = at;
    m_panel->adjustSize();
    placePanel();
    // Made transparent before show(), otherwise the panel would flash at full opacity before the
    // fade starts.
    m_panel->setWindowOpacity(0);
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    m_fade->start();
    refresh();
}

void MenuBarController::closePanel(const QString &reason)
{
    if (!m_isOpen)
        return;
    qCInfo(logMenubar, "Menu bar panel closed: %s", qUtf8Printable(reason));
    // Cleared before hide(): if hiding makes the panel report a lost focus, focusLost() finds it
    // closed and does nothing, so the first reason stands and no closing time is stored for "esc"
    // or an action.
    m_isOpen = false;
    if (isFocusReason(reason))
        m_closedByFocusAt = m_clock.monotonicMs();
    m_fade->stop();
    m_panel->hide();
}

void MenuBarController::focusLost()
{
    if (!m_isOpen)
        return;
    // A pressed mouse button only changes the logged wording; isFocusReason() accepts both texts,
    // so either one stores the closing time.
    closePanel(QGuiApplication::mouseButtons() != Qt::NoButton ? u"lost keyboard focus to a click"_s
                                                               : u"lost keyboard focus"_s);
}

void MenuBarController::placePanel()
{
    if (!m_isOpen)
        return;
    // The anchor may lie on no screen, for instance after a monitor was unplugged; the primary
    // screen is used then, and without any screen the panel stays where it is.
    QScreen *screen = QGuiApplication::screenAt(m_anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A panel without a real size yet would be placed as if it were empty, so its size hint stands
    // in.
    QSize size = m_panel->size();
    if (size.width() < 1 || size.height() < 1)
        size = m_panel->sizeHint();
    m_panel->move(PanelPlacement::origin(m_anchor, screen->availableGeometry(), size));
}

QMenu *MenuBarController::newMenu(const QString &title, QWidget *parent) const
{
    auto *menu = new QMenu(title, parent);
    prepareMenu(menu);
    return menu;
}

void MenuBarController::prepareMenu(QMenu *menu)
{
    menu->setProperty(MenuBarPanel::passiveWindowProperty, true);
    // Each menu needs its own filter, because a key press goes to the menu that is open on top.
    // The filter is a child of the menu and is deleted with it.
    menu->installEventFilter(new MenuShortcuts(menu));
}

QMenu *MenuBarController::buildBusinessMenu()
{
    QMenu *menu = newMenu(QString(), nullptr);
    const QList<Brand> &brands = m_store->brands();
    // With one business or none, "All brands" would add nothing, so the entry and its separator
    // appear from two on.
    if (brands.size() > 1) {
        QAction *all = menu->addAction(localizedText(u"All brands"_s));
        all->setCheckable(true);
        all->setChecked(m_store->isAllBrands());
        connect(all, &QAction::triggered, this, [this] { choose(PopoverMetrics::allBrandsSelection); });
        menu->addSeparator();
    }
    for (const Brand &brand : brands) {
        QAction *item = menu->addAction(menuText(brand.name));
        item->setCheckable(true);
        item->setChecked(m_store->selection() == brand.brandID);
        // The id is copied into the handler, which runs after this loop has ended and perhaps
        // after the store's list has changed.
        const QString id = brand.brandID;
        connect(item, &QAction::triggered, this, [this, id] { choose(id); });
    }
    return menu;
}

void MenuBarController::addCurrencyItems(QMenu *menu, const QStringList &codes, const std::optional<QString> &stored)
{
    for (const QString &code : codes) {
        QAction *item = menu->addAction(menuText(DisplayCurrencyChoices::label(code)));
        item->setCheckable(true);
        // Without a stored currency no code equals `stored`, so none is checked here and the mark
        // is on "Each business's own currency".
        item->setChecked(stored == code);
        // Only stores the code; the currency observer set up in the constructor then clears the
        // old figures and refreshes.
        connect(item, &QAction::triggered, this, [this, code] { m_preferences.setDisplayCurrency(code); });
    }
}

QMenu *MenuBarController::buildSettingsMenu()
{
    QMenu *menu = newMenu(QString(), nullptr);
    fillSettingsMenu(menu);
    return menu;
}

// Serves both the tray's own menu and the one popped up at a point. Check marks show the state at
// the time of filling; the toggles read the current state again when clicked.
void MenuBarController::fillSettingsMenu(QMenu *menu)
{
    // The parent matters twice: it owns the submenu, and MenuShortcuts climbs along it to find the
    // outer menu's shortcuts.
    QMenu *intervals = newMenu(localizedText(u"Refresh every"_s), menu);
    // The stored number is mapped to a choice first, so one entry is checked even for an odd
    // value: a stored 7 gives 5.
    const int current = MenuBarRefresh::minutes(m_preferences.refreshMinutes());
    for (const int minutes : MenuBarRefresh::choices) {
        QAction *item = intervals->addAction(MenuBarRefresh::choiceTitle(minutes));
        item->setCheckable(true);
        item->setChecked(minutes == current);
        connect(item, &QAction::triggered, this, [this, minutes] {
            // Stored before scheduleTimer(), which reads the interval back from the preferences.
            m_preferences.setRefreshMinutes(minutes);
            scheduleTimer();
        });
    }
    menu->addMenu(intervals);

    QAction *sales = menu->addAction(localizedText(u"Show sales in tray"_s));
    sales->setCheckable(true);
    sales->setChecked(m_preferences.showRevenueInMenuBar());
    connect(sales, &QAction::triggered, this, [this] {
        // Flips the stored value, not the item's check mark. A redraw is enough, since the figures
        // in the store stay the same.
        m_preferences.setShowRevenueInMenuBar(!m_preferences.showRevenueInMenuBar());
        updateTitle();
    });

    QMenu *money = newMenu(localizedText(u"Show money in"_s), menu);
    const std::optional<QString> stored = m_preferences.displayCurrency();
    QAction *own = money->addAction(localizedText(u"Each business's own currency"_s));
    own->setCheckable(true);
    own->setChecked(!stored);
    connect(own, &QAction::triggered, this, [this] { m_preferences.setDisplayCurrency(std::nullopt); });
    money->addSeparator();
    addCurrencyItems(money, DisplayCurrencyChoices::quick(PopoverStore::localeCurrency()), stored);
    QMenu *every = newMenu(localizedText(u"All currencies"_s), money);
    // A currency that is also in the quick list above appears twice and is checked in both places.
    addCurrencyItems(every, DisplayCurrencyChoices::all(), stored);
    money->addMenu(every);
    menu->addMenu(money);

    QAction *login = menu->addAction(localizedText(u"Open at login"_s));
    login->setCheckable(true);
    login->setChecked(loginItem().status() == LoginItem::Status::enabled);
    connect(login, &QAction::triggered, this, [this] {
        // A refusal shows as the unchanged check mark next time.
        LaunchAtLogin::set(loginItem().status() != LoginItem::Status::enabled, loginItem(), m_preferences);
    });

    QAction *notify = menu->addAction(localizedText(u"Notify me about new alerts"_s));
    notify->setCheckable(true);
    notify->setChecked(m_preferences.notifyAlerts());
    // Without an alerts object there is nothing to switch, so the entry is shown but disabled.
    notify->setEnabled(m_alerts);
    connect(notify, &QAction::triggered, this,
            [this] { switchNotifications(m_alerts, !m_preferences.notifyAlerts()); });
    // The note is a disabled entry, there to be read: it appears when notifications are switched
    // on but the service is not running.
    if (m_preferences.notifyAlerts() && !NotificationService::shared().running())
        menu->addAction(NotificationService::missingNote())->setEnabled(false);

    menu->addSeparator();
    const QString alertsTitle = MenuBarTitle::alertsItem(m_unreadAlerts);
    connect(menu->addAction(alertsTitle), &QAction::triggered, this, &MenuBarController::openAlerts);
    QAction *refreshNow = menu->addAction(localizedText(u"Refresh now"_s));
    // The shortcut is answered by the MenuShortcuts filter while a menu is open; it does not work
    // across the application.
    refreshNow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(refreshNow, &QAction::triggered, this, &MenuBarController::refresh);
    connect(menu->addAction(localizedText(u"Open Kivo Ads"_s)), &QAction::triggered, this, &MenuBarController::openApp);
    connect(menu->addAction(Preferences::websiteURL().host()), &QAction::triggered, this,
            [this] { urlOpener().open(Preferences::websiteURL()); });

    menu->addSeparator();
    QAction *quit = menu->addAction(localizedText(u"Quit Kivo Ads"_s));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [this] {
        if (m_environment.quit)
            m_environment.quit();
        else
            QCoreApplication::quit();
    });
}

QCoro::Task<> MenuBarController::switchNotifications(QPointer<MenuBarAlerts> alerts, bool on)
{
    // Static and given its own pointer, so the change does not depend on the controller living
    // until the answer comes.
    if (!alerts)
        co_return;
    // The answer is the stored state, which the menu shows next time.
    auto change = alerts->setNotificationsEnabled(on);
    co_await std::move(change);
}

void MenuBarController::showBusinessMenu()
{
    QMenu *menu = buildBusinessMenu();
    // The menu has no parent to own it and popup() returns at once, so it deletes itself on
    // closing; without this every opening would leave a menu behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

void MenuBarController::showSettingsMenu()
{
    popUpSettingsMenu(QCursor::pos());
}

void MenuBarController::popUpSettingsMenu(QPoint at)
{
    QMenu *menu = buildSettingsMenu();
    // Same ownership as the business menu: built without a parent, so closing has to delete it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

} // namespace kivo
