#include "menubar/MenuBarPresenter.h"

#include "kit/Log.h"
#include "menubar/MenuBarTitle.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

MenuBarPresenter::MenuBarPresenter(StatusItem &item, PopoverStore &store, Preferences &preferences,
                                   MenuBarAlerts *alerts, QObject *parent)
    : QObject(parent)
    , m_item(item)
    , m_preferences(preferences)
    , m_alerts(alerts)
    , m_store(store)
    , m_state(store.state())
{
    connect(&store, &PopoverStore::changed, this, &MenuBarPresenter::show);
    if (m_alerts) {
        // Like the alerts' own announcements, the current count arrives on the next turn.
        connect(m_alerts, &MenuBarAlerts::listsChanged, this, &MenuBarPresenter::alertsChanged, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &MenuBarPresenter::alertsChanged, Qt::QueuedConnection);
    }
    update();
}

void MenuBarPresenter::show(const PopoverState &state)
{
    m_state = state;
    update();
}

void MenuBarPresenter::alertsChanged()
{
    m_unreadAlerts = m_alerts ? m_alerts->unreadTotal() : 0;
    update();
}

void MenuBarPresenter::update()
{
    const MenuBarTitle title = MenuBarTitle::make(m_preferences.showRevenueInMenuBar(), m_state.phase,
                                                  m_state.trayFigure, m_state.converted, m_unreadAlerts);
    m_item.setTitle(title.text);
    m_item.setUnreadDot(title.dot);
    m_item.setAccessibleLabel(title.accessibleLabel);
    // The count is every business's: beside one business's name, the tooltip says so.
    m_item.setToolTip(MenuBarTitle::toolTip(title.accessibleLabel, m_state.business, m_state.period, title.text,
                                            m_unreadAlerts, m_store.brands().size() > 1 && !m_store.isAllBrands()));

    // Whether the tray shows a figure, never the figure itself; bench/second-run waits for it.
    const QString figure = title.text.trimmed();
    const bool shown = !figure.isEmpty() && figure != u"\u2026" && figure != u"\u2014";
    if (m_states.changed(u"figure"_s, shown ? u"shown"_s : u"none"_s))
        qCInfo(logMenubar, "menu bar figure: %s", shown ? "shown" : "none");
}

} // namespace kivo
