#pragma once

#include "menubar/MenuBarAccount.h"
#include "menubar/MenuBarRefreshTimer.h"
#include "menubar/MenuBarWindow.h"
#include "menubar/PopoverStore.h"
#include "platform/Clock.h"
#include "platform/UrlOpener.h"

#include <QCoroTask>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

class QPropertyAnimation;

namespace kivo {

class MenuBarPanel;
class PopoverView;

// The floating panel with the popover: opens from the tray item's click, hangs under or
// over the item, closes on Escape, on a lost focus or on any of its actions, and takes
// the popover's requests to the store, the account and the window. The panel is built
// when it first opens and let go once it has stayed closed for `keptClosed`. Main thread
// only.
class MenuBarPanelController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::minutes keptClosed{1};

    // Everything must outlive the controller.
    MenuBarPanelController(MenuBarAccount &account, MenuBarWindow &window, PopoverStore &store,
                           MenuBarRefreshTimer &refresher, UrlOpener &urlOpener, Clock &clock,
                           QObject *parent = nullptr);
    ~MenuBarPanelController() override;

    void openApp();
    void signIn();
    void openAlerts();

    void togglePanel(QPoint at);
    void openPanel(QPoint at);
    void closePanel(const QString &reason);
    void placePanel();
    bool isPanelOpen() const { return m_isOpen; }

    // Built here if it was not yet, or was let go.
    MenuBarPanel &panel();
    PopoverView &popover();

Q_SIGNALS:
    // The desktop window should show and come to the front.
    void windowRequested();
    // The popover's menus.
    void businessMenuRequested();
    void settingsMenuRequested();

private:
    void buildPanel();
    void focusLost();
    static QCoro::Task<> releaseClosed(QPointer<MenuBarPanelController> controller, quint64 closing);

    MenuBarAccount &m_account;
    MenuBarWindow &m_window;
    PopoverStore &m_store;
    MenuBarRefreshTimer &m_refresher;
    UrlOpener &m_urlOpener;
    Clock &m_clock;

    std::unique_ptr<MenuBarPanel> m_panel;
    PopoverView *m_view = nullptr;
    QPropertyAnimation *m_fade = nullptr;

    bool m_isOpen = false;
    // Counts the closings: a panel opened and closed again meanwhile waits anew.
    quint64 m_closings = 0;
    QPoint m_anchor;
    // When the panel last closed because the user went elsewhere; a click on the item
    // right after was that same gesture and must not open it again.
    std::optional<qint64> m_closedByFocusAt;
};

} // namespace kivo
