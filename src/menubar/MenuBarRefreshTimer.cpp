#include "menubar/MenuBarRefreshTimer.h"

#include "kit/Log.h"
#include "shell/MenuBarRefresh.h"

namespace kivo {

MenuBarRefreshTimer::MenuBarRefreshTimer(MenuBarAccount &account, MenuBarWindow &window, PopoverStore &store,
                                         MenuBarAlerts *alerts, Preferences &preferences, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_window(window)
    , m_store(store)
    , m_alerts(alerts)
    , m_preferences(preferences)
    , m_clock(clock)
{
    // Like the account's own announcements, the current state arrives on the next turn.
    connect(&m_account, &MenuBarAccount::changed, this, &MenuBarRefreshTimer::accountChanged, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &MenuBarRefreshTimer::accountChanged, Qt::QueuedConnection);
    scheduleTimer();
    connect(
        &m_preferences, &Preferences::displayCurrencyChanged, this,
        [this] {
            // The old currency's figures go at once; the title shows "…" until the new ones.
            m_store.clear();
            refresh();
        },
        Qt::QueuedConnection);
}

void MenuBarRefreshTimer::accountChanged()
{
    const QString before = storeKey();
    m_store.update(m_account.sessionState(), m_account.brands(), m_window.businessID());
    if (storeKey() != before)
        refresh();
}

QString MenuBarRefreshTimer::storeKey() const
{
    QStringList ids;
    for (const Brand &brand : m_store.brands())
        ids.append(brand.brandID);
    return MenuBarAccount::name(m_store.session()) + QLatin1Char('|') + ids.join(QLatin1Char(',')) + QLatin1Char('|')
           + m_store.selection().value_or(QString());
}

void MenuBarRefreshTimer::refresh()
{
    runRefresh(QPointer<MenuBarRefreshTimer>(this), ++m_refreshGeneration);
}

QCoro::Task<> MenuBarRefreshTimer::runRefresh(QPointer<MenuBarRefreshTimer> self, quint64 generation)
{
    // A refresh a newer one overtook leaves the rest to it: the goal and the alerts are
    // read once per change.
    const auto current = [&self, generation] { return self && self->m_refreshGeneration == generation; };
    // Nobody awaits a refresh, so nothing may escape it.
    try {
        if (!self)
            co_return;
        auto load = self->m_store.load();
        co_await std::move(load);
        if (!current())
            co_return;
        // The goal line is read once the new figures are in.
        auto goal = self->m_store.loadGoal();
        co_await std::move(goal);
        if (!current())
            co_return;
        auto alerts = self->refreshAlerts();
        co_await std::move(alerts);
    } catch (...) {
        qCWarning(logMenubar, "menu bar refresh failed");
    }
}

QCoro::Task<> MenuBarRefreshTimer::refreshAlerts()
{
    const QPointer<MenuBarAlerts> alerts = m_alerts;
    if (!alerts || m_account.sessionState() != MenuBarAccount::SessionState::signedIn)
        co_return;
    QStringList ids;
    QHash<QString, QString> names;
    for (const Brand &brand : m_account.brands()) {
        ids.append(brand.brandID);
        if (!names.contains(brand.brandID))
            names.insert(brand.brandID, brand.name);
    }
    auto refresh = alerts->refresh(ids, names);
    co_await std::move(refresh);
}

void MenuBarRefreshTimer::scheduleTimer()
{
    m_timerMinutes = MenuBarRefresh::minutes(m_preferences.refreshMinutes());
    runTimer(QPointer<MenuBarRefreshTimer>(this), ++m_timerGeneration, m_clock, std::chrono::minutes(m_timerMinutes));
}

QCoro::Task<> MenuBarRefreshTimer::runTimer(QPointer<MenuBarRefreshTimer> self, quint64 generation, Clock &clock,
                                            std::chrono::milliseconds interval)
{
    // A replaced timer wakes once more and stops.
    while (true) {
        auto tick = clock.sleep(interval);
        co_await std::move(tick);
        if (!self || self->m_timerGeneration != generation)
            co_return;
        self->refresh();
    }
}

} // namespace kivo
