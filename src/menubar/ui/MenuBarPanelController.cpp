/*
 * Runs the life of the panel: a click on the tray item reaches `togglePanel`, which closes an open
 * panel or builds, places and shows one and asks for fresh data. Whatever closes it goes through
 * `closePanel`, which clears `m_isOpen`, hides the widgets and starts a wait that drops them
 * unless the panel was opened again. `m_view` and `m_fade` are plain pointers to objects the panel
 * owns, so they are valid only as long as `m_panel` is set.
 */
#include "menubar/ui/MenuBarPanelController.h"

#include "kit/Log.h"
#include "menubar/MenuBarLinks.h"
#include "menubar/PanelPlacement.h"
#include "menubar/ui/MenuBarPanel.h"
#include "menubar/ui/PopoverView.h"
#include "platform/ui/PlatformWindows.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// A click on the item this soon after the panel closed for losing the focus is the same
// click: the tray took the focus on its way to telling us.
constexpr qint64 closingClickMs = 500;

// Matches by prefix, so both texts `focusLost` passes count; "esc", "action" and "menu bar item"
// do not, and a click right after those opens the panel at once.
bool isFocusReason(const QString &reason)
{
    return reason.startsWith("lost keyboard focus"_L1) || reason == "click outside"_L1;
}

} // namespace

MenuBarPanelController::MenuBarPanelController(MenuBarAccount &account, MenuBarWindow &window, PopoverStore &store,
                                               MenuBarRefreshTimer &refresher, UrlOpener &urlOpener, Clock &clock,
                                               QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_window(window)
    , m_store(store)
    , m_refresher(refresher)
    , m_urlOpener(urlOpener)
    , m_clock(clock)
{}

// Defined here because the header only declares `MenuBarPanel`, and the `unique_ptr` needs the
// whole type to delete it.
MenuBarPanelController::~MenuBarPanelController() = default;

// Builds the panel without showing it. The reference lasts only until a closed panel is let go, so
// ask again rather than keep it.
MenuBarPanel &MenuBarPanelController::panel()
{
    buildPanel();
    return *m_panel;
}

PopoverView &MenuBarPanelController::popover()
{
    buildPanel();
    return *m_view;
}

void MenuBarPanelController::buildPanel()
{
    // Returning early keeps a second call from connecting the signals twice.
    if (m_panel)
        return;
    m_panel = std::make_unique<MenuBarPanel>();
    m_view = new PopoverView;
    m_panel->setContent(m_view);
    connect(m_view, &PopoverView::periodChosen, this, [this](MetricPeriod period) {
        m_store.setPeriod(period);
        m_refresher.refresh();
    });
    connect(m_view, &PopoverView::refreshRequested, &m_refresher, &MenuBarRefreshTimer::refresh);
    connect(m_view, &PopoverView::openAppRequested, this, &MenuBarPanelController::openApp);
    connect(m_view, &PopoverView::createRequested, this, [this] {
        closePanel(u"action"_s);
        m_urlOpener.open(MenuBarLinks::createCampaign());
    });
    connect(m_view, &PopoverView::signInRequested, this, &MenuBarPanelController::signIn);
    connect(m_view, &PopoverView::businessMenuRequested, this, &MenuBarPanelController::businessMenuRequested);
    connect(m_view, &PopoverView::settingsMenuRequested, this, &MenuBarPanelController::settingsMenuRequested);
    connect(m_panel.get(), &MenuBarPanel::cancelled, this, [this] { closePanel(u"esc"_s); });
    connect(m_panel.get(), &MenuBarPanel::focusLost, this, &MenuBarPanelController::focusLost);
    // The signal comes from inside the panel's resize event; queued, the move waits until that
    // event is done. If the panel closes in between, `placePanel` does nothing.
    connect(m_panel.get(), &MenuBarPanel::resized, this, &MenuBarPanelController::placePanel, Qt::QueuedConnection);
    // `changed` tells only of later changes, so a newly built view is given the current state by
    // hand.
    m_view->setState(m_store.state());
    connect(&m_store, &PopoverStore::changed, m_view, &PopoverView::setState);
    m_fade = new QPropertyAnimation(m_panel.get(), "windowOpacity", m_panel.get());
    m_fade->setDuration(120);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
}

void MenuBarPanelController::openApp()
{
    // Harmless when the panel is closed or not built, as when the settings menu calls this:
    // `closePanel` then returns before it touches a widget.
    closePanel(u"action"_s);
    // With all brands or no selection, the window is not told to select a business.
    if (const auto &selection = m_store.selection(); selection && !m_store.isAllBrands())
        m_window.selectBusiness(*selection);
    Q_EMIT windowRequested();
}

void MenuBarPanelController::openAlerts()
{
    openApp();
    m_window.showAlerts();
}

void MenuBarPanelController::signIn()
{
    closePanel(u"action"_s);
    Q_EMIT windowRequested();
    m_account.prepareAccount();
    m_window.showAccount();
}

void MenuBarPanelController::togglePanel(QPoint at)
{
    qCInfo(logMenubar, "Menu bar item clicked; panel open: %s", m_isOpen ? "true" : "false");
    if (m_isOpen) {
        closePanel(u"menu bar item"_s);
        return;
    }
    // The mark is read and cleared in one go, so it can swallow one click at most. Closed at 10000
    // ms, a click at 10300 is ignored (300 < 500), and another at 10400 opens the panel; a first
    // click at 10500 opens it too.
    const std::optional<qint64> closedAt = std::exchange(m_closedByFocusAt, std::nullopt);
    if (closedAt && m_clock.monotonicMs() - *closedAt < closingClickMs)
        return;
    openPanel(at);
}

void MenuBarPanelController::openPanel(QPoint at)
{
    qCInfo(logMenubar, "Menu bar panel opened");
    // Set before `placePanel`, which does nothing for a closed panel. The anchor is kept because
    // later resizes place the panel by it again.
    m_isOpen = true;
    m_anchor = at;
    buildPanel();
    m_panel->adjustSize();
    placePanel();
    // Elsewhere than X11 the panel just shows: each step of a fade would be a warning.
    const bool fade = PlatformWindows::fadeIn();
    // Transparent before it is shown, so the panel does not flash at full opacity ahead of the
    // fade.
    if (fade)
        m_panel->setWindowOpacity(0);
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    if (fade)
        m_fade->start();
    m_refresher.refresh();
}

void MenuBarPanelController::closePanel(const QString &reason)
{
    if (!m_isOpen)
        return;
    qCInfo(logMenubar, "Menu bar panel closed: %s", qUtf8Printable(reason));
    // Cleared before hiding, so a loss of focus that the hiding itself brings finds the panel
    // closed and does not close it twice.
    m_isOpen = false;
    if (isFocusReason(reason))
        m_closedByFocusAt = m_clock.monotonicMs();
    m_fade->stop();
    m_panel->hide();
    releaseClosed(this, ++m_closings);
}

// Static, with a guarded pointer, because the controller may be gone when the wait ends. `closing`
// tells this wait from later ones: closed at 0 s (1), reopened, closed again at 40 s (2), the wait
// ending at 60 s finds 2 and leaves the panel, and the one ending at 100 s drops it.
QCoro::Task<> MenuBarPanelController::releaseClosed(QPointer<MenuBarPanelController> controller, quint64 closing)
{
    auto wait = controller->m_clock.sleep(keptClosed);
    co_await std::move(wait);
    // Its widgets are only needed while it shows; it is built again for the next opening.
    if (controller && !controller->m_isOpen && controller->m_closings == closing) {
        controller->m_view = nullptr;
        controller->m_fade = nullptr;
        controller->m_panel.reset();
    }
}

void MenuBarPanelController::focusLost()
{
    if (!m_isOpen)
        return;
    // Both texts count as a focus reason; the difference shows only in the log.
    closePanel(QGuiApplication::mouseButtons() != Qt::NoButton ? u"lost keyboard focus to a click"_s
                                                               : u"lost keyboard focus"_s);
}

void MenuBarPanelController::placePanel()
{
    if (!m_isOpen)
        return;
    QScreen *screen = QGuiApplication::screenAt(m_anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QSize size = m_panel->size();
    // A panel without a usable size yet is placed by its size hint.
    if (size.width() < 1 || size.height() < 1)
        size = m_panel->sizeHint();
    m_panel->move(PanelPlacement::origin(m_anchor, screen->availableGeometry(), size));
}

} // namespace kivo
