#include "menubar/ui/MenuBarMenus.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "kit/ui/ControlText.h"
#include "menubar/MenuBarTitle.h"
#include "menubar/ui/MenuBarPanel.h"
#include "menubar/ui/MenuBarPanelController.h"
#include "metrics/DisplayCurrencyChoices.h"
#include "platform/LaunchAtLogin.h"
#include "platform/NotificationService.h"
#include "shell/MenuBarRefresh.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Service text for a menu a desktop's panel reads over D-Bus, where "_" marks the mnemonic and
// "&" is a letter. Qt's export turns the first "&" of a text into "_", so "&&" would come out
// as "_&": the label leads with a mark of its own (on its first letter), and its other
// ampersands stay letters.
QString exportedMenuText(QString text)
{
    text.replace(QLatin1Char('_'), u"__"_s);
    if (text.contains(QLatin1Char('&')))
        text.prepend(QLatin1Char('&'));
    return text;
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
        for (QMenu *level = menu; level; level = qobject_cast<QMenu *>(level->parentWidget())) {
            for (QAction *action : level->actions()) {
                if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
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

// What a menu reads afresh each time it opens: check marks, texts, which lines show. The
// items themselves are made once, so a menu that opens all day (the tray's, which a host
// also reads over D-Bus) makes and drops nothing as it opens.
class MenuSync : public QObject
{
public:
    explicit MenuSync(QMenu *menu) : QObject(menu)
    {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            for (const auto &step : m_steps)
                step();
        });
    }

    // Runs the step now and each time the menu opens.
    void add(std::function<void()> step)
    {
        step();
        m_steps.push_back(std::move(step));
    }

private:
    std::vector<std::function<void()>> m_steps;
};

MenuBarMenus::MenuBarMenus(PopoverStore &store, MenuBarRefreshTimer &refresher, MenuBarPresenter &presenter,
                           MenuBarPanelController &panel, MenuBarAlerts *alerts, Preferences &preferences,
                           NotificationService &notifications, LoginItem &loginItem, UrlOpener &urlOpener,
                           std::function<void()> quit, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_refresher(refresher)
    , m_presenter(presenter)
    , m_panel(panel)
    , m_alerts(alerts)
    , m_preferences(preferences)
    , m_notifications(notifications)
    , m_loginItem(loginItem)
    , m_urlOpener(urlOpener)
    , m_quit(std::move(quit))
{}

void MenuBarMenus::choose(const QString &selection)
{
    m_store.select(selection);
    m_refresher.refresh();
}

QMenu *MenuBarMenus::newMenu(const QString &title, QWidget *parent) const
{
    auto *menu = new QMenu(title, parent);
    prepareMenu(menu);
    return menu;
}

void MenuBarMenus::prepareMenu(QMenu *menu)
{
    menu->setProperty(MenuBarPanel::passiveWindowProperty, true);
    menu->installEventFilter(new MenuShortcuts(menu));
}

QMenu *MenuBarMenus::buildBusinessMenu()
{
    QMenu *menu = newMenu(QString(), nullptr);
    const QList<Brand> &brands = m_store.brands();
    if (brands.size() > 1) {
        QAction *all = menu->addAction(localizedText(u"All brands"_s));
        all->setCheckable(true);
        all->setChecked(m_store.isAllBrands());
        connect(all, &QAction::triggered, this, [this] { choose(PopoverMetrics::allBrandsSelection); });
        menu->addSeparator();
    }
    for (const Brand &brand : brands) {
        QAction *item = menu->addAction(controlText(brand.name));
        item->setCheckable(true);
        item->setChecked(m_store.selection() == brand.brandID);
        const QString id = brand.brandID;
        connect(item, &QAction::triggered, this, [this, id] { choose(id); });
    }
    return menu;
}

void MenuBarMenus::addCurrencyItems(QMenu *menu, const QStringList &codes, MenuSync *sync, bool exported)
{
    for (const QString &code : codes) {
        const QString label = DisplayCurrencyChoices::label(code);
        QAction *item = menu->addAction(exported ? exportedMenuText(label) : controlText(label));
        item->setCheckable(true);
        sync->add([this, item, code] { item->setChecked(m_preferences.displayCurrency() == code); });
        connect(item, &QAction::triggered, this, [this, code] { m_preferences.setDisplayCurrency(code); });
    }
}

QMenu *MenuBarMenus::buildSettingsMenu()
{
    QMenu *menu = newMenu(QString(), nullptr);
    fillSettingsMenu(menu);
    return menu;
}

void MenuBarMenus::fillSettingsMenu(QMenu *menu)
{
    auto *sync = new MenuSync(menu);
    // A menu the desktop's panel shows through D-Bus has a platform menu of Qt's export.
    const bool exported = menu->platformMenu() != nullptr;
    QMenu *intervals = newMenu(localizedText(u"Refresh every"_s), menu);
    for (const int minutes : MenuBarRefresh::choices) {
        QAction *item = intervals->addAction(MenuBarRefresh::choiceTitle(minutes));
        item->setCheckable(true);
        sync->add([this, item, minutes] {
            item->setChecked(minutes == MenuBarRefresh::minutes(m_preferences.refreshMinutes()));
        });
        connect(item, &QAction::triggered, this, [this, minutes] {
            m_preferences.setRefreshMinutes(minutes);
            m_refresher.scheduleTimer();
        });
    }
    menu->addMenu(intervals);

    QAction *sales = menu->addAction(localizedText(u"Show sales in tray"_s));
    sales->setCheckable(true);
    sync->add([this, sales] { sales->setChecked(m_preferences.showRevenueInMenuBar()); });
    connect(sales, &QAction::triggered, this, [this] {
        m_preferences.setShowRevenueInMenuBar(!m_preferences.showRevenueInMenuBar());
        m_presenter.update();
    });

    QMenu *money = newMenu(localizedText(u"Show money in"_s), menu);
    QAction *own = money->addAction(localizedText(u"Each business's own currency"_s));
    own->setCheckable(true);
    sync->add([this, own] { own->setChecked(!m_preferences.displayCurrency()); });
    connect(own, &QAction::triggered, this, [this] { m_preferences.setDisplayCurrency(std::nullopt); });
    money->addSeparator();
    addCurrencyItems(money, DisplayCurrencyChoices::quick(PopoverStore::localeCurrency()), sync, exported);
    QMenu *every = newMenu(localizedText(u"All currencies"_s), money);
    if (exported) {
        // A desktop's panel may read every item before it opens anything.
        addCurrencyItems(every, DisplayCurrencyChoices::all(), sync, exported);
    } else {
        // Some 150 items a menu that lives all day seldom opens: made at its first opening.
        connect(every, &QMenu::aboutToShow, this, [this, every, sync] {
            if (every->isEmpty())
                addCurrencyItems(every, DisplayCurrencyChoices::all(), sync, false);
        });
    }
    money->addMenu(every);
    menu->addMenu(money);

    QAction *login = menu->addAction(localizedText(u"Open at login"_s));
    login->setCheckable(true);
    sync->add([this, login] { login->setChecked(m_loginItem.status() == LoginItem::Status::enabled); });
    connect(login, &QAction::triggered, this, [this] {
        // A refusal shows as the unchanged check mark next time.
        LaunchAtLogin::set(m_loginItem.status() != LoginItem::Status::enabled, m_loginItem, m_preferences);
    });

    QAction *notify = menu->addAction(localizedText(u"Notify me about new alerts"_s));
    notify->setCheckable(true);
    connect(notify, &QAction::triggered, this,
            [this] { switchNotifications(m_alerts, !m_preferences.notifyAlerts()); });
    // Whether on or off, the switch alone cannot bring notifications without a service
    // that takes them: the reason stands under it.
    QAction *missing = menu->addAction(NotificationService::missingNote());
    missing->setEnabled(false);
    sync->add([this, notify, missing] {
        notify->setChecked(m_preferences.notifyAlerts());
        notify->setEnabled(m_alerts);
        missing->setVisible(!m_notifications.running());
    });

    menu->addSeparator();
    QAction *alerts = menu->addAction(QString());
    sync->add([this, alerts] { alerts->setText(MenuBarTitle::alertsItem(m_presenter.unreadAlerts())); });
    connect(alerts, &QAction::triggered, &m_panel, &MenuBarPanelController::openAlerts);
    QAction *refreshNow = menu->addAction(localizedText(u"Refresh now"_s));
    refreshNow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(refreshNow, &QAction::triggered, &m_refresher, &MenuBarRefreshTimer::refresh);
    connect(menu->addAction(localizedText(u"Open Kivo Ads"_s)), &QAction::triggered, &m_panel,
            &MenuBarPanelController::openApp);
    connect(menu->addAction(Preferences::websiteURL().host()), &QAction::triggered, this,
            [this] { m_urlOpener.open(Preferences::websiteURL()); });

    menu->addSeparator();
    QAction *quit = menu->addAction(localizedText(u"Quit Kivo Ads"_s));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [this] { m_quit(); });
}

QCoro::Task<> MenuBarMenus::switchNotifications(QPointer<MenuBarAlerts> alerts, bool on)
{
    if (!alerts)
        co_return;
    // Nobody awaits the switch, so nothing may escape it. The answer is the stored state,
    // which the menu shows next time.
    try {
        auto change = alerts->setNotificationsEnabled(on);
        co_await std::move(change);
    } catch (...) {
        qCWarning(logMenubar, "menu bar: switching notifications failed");
    }
}

void MenuBarMenus::showBusinessMenu()
{
    QMenu *menu = buildBusinessMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

void MenuBarMenus::showSettingsMenu()
{
    popUpSettingsMenu(QCursor::pos());
}

void MenuBarMenus::popUpSettingsMenu(QPoint at)
{
    QMenu *menu = buildSettingsMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

} // namespace kivo
