/*
 * Keeps the alerts section in step with its sources and runs the actions on it. Changes from the
 * alerts centre, the shell and the minute tick all lead to redraw(), which gathers the whole state
 * afresh instead of patching it. Marking and switching are coroutines that write their outcome
 * into the screen's fields and redraw once more. Because the screen can be destroyed while they
 * wait, they look at weak pointers again before touching it.
 */
#include "alerts/ui/AlertsScreen.h"

#include "alerts/SystemAlertNotifier.h"
#include "alerts/ui/AlertsContent.h"
#include "kit/Error.h"
#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "kit/ui/EmptyNote.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "session/DesktopRuntime.h"
#include "shell/ui/SectionView.h"

#include <QPointer>
#include <QVBoxLayout>

namespace kivo {

namespace {

// Wraps one id as the list that markRead() takes: "a1" becomes {"a1"}.
QStringList single(const QString &id)
{
    return {id};
}

} // namespace

AlertsScreen::AlertsScreen(SectionHost &shell, AlertsCenter &alerts, NotificationSwitch notifications, bool notify,
                           UrlOpener &opener, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_alerts(alerts)
    , m_notifications(std::move(notifications))
    , m_opener(opener)
    , m_notify(notify)
{
    m_frame = new SectionView(
        shell,
        [this] {
            m_body = new QWidget;
            auto *column = new QVBoxLayout(m_body);
            column->setContentsMargins(0, 0, 0, 0);
            redraw();
            return m_body;
        },
        false, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    connect(&m_alerts, &AlertsCenter::changed, this, &AlertsScreen::redraw);
    // The alerts' ages follow the clock between reads.
    connect(m_frame, &SectionView::minuteTicked, this, &AlertsScreen::redraw);
    connect(&m_shell, &SectionHost::changed, this, &AlertsScreen::redraw);
    // Needed when the builder ran inside the SectionView constructor: m_frame was still null then,
    // so the builder's own redraw() returned early and left the body empty.
    redraw();
}

QWidget *AlertsScreen::make(SectionHost &shell, AlertsCenter &alerts, SystemAlertNotifier &notifier)
{
    // Made without a parent, so the caller has to give it one or delete it.
    auto *screen = new AlertsScreen(
        shell, alerts, [&notifier](bool on) { return notifier.setEnabled(on); },
        shell.seams().preferences.notifyAlerts(), shell.seams().urlOpener);
    // Until this is set, switchTask() counts the notification service as running.
    screen->setServiceCheck([&notifier] { return notifier.available(); });
    return screen;
}

// Can be called at any time and any number of times. The frame gets its freshness even before the
// body exists; after a full pass the body holds either the content or the no-business note, not
// both.
void AlertsScreen::redraw()
{
    // The frame may build the content while it is being made itself.
    if (!m_frame)
        return;
    const auto business = m_shell.business();
    // Stays empty when the centre has no read time for this business, or when none is selected.
    std::optional<QDateTime> updatedAt;
    bool loading = false;
    if (business) {
        if (const auto found = m_alerts.updatedAt().constFind(business->brandID); found != m_alerts.updatedAt().cend())
            updatedAt = *found;
        loading = m_alerts.loading().contains(business->brandID);
    }
    m_frame->setFreshness(updatedAt, loading);
    if (!m_body)
        return;

    if (!business) {
        if (m_content) {
            // Deleted later because redraw() can run inside one of the content's own signals, as
            // it does through markAll(). The pointer is cleared at once so that a later pass
            // builds a new content instead of using the dying one.
            m_content->deleteLater();
            m_content = nullptr;
        }
        if (!m_noBusiness) {
            m_noBusiness = new EmptyNote(localizedText("No business yet"),
                                         localizedText("Alerts appear once a business is on your account."), m_body);
            m_body->layout()->addWidget(m_noBusiness);
        }
        return;
    }
    if (m_noBusiness) {
        m_noBusiness->deleteLater();
        m_noBusiness = nullptr;
    }
    // The connections are made along with the content, once for each instance, so repeated redraws
    // don't double the signals.
    if (!m_content) {
        m_content = new AlertsContent(m_body);
        m_body->layout()->addWidget(m_content);
        connect(m_content, &AlertsContent::openRequested, this, &AlertsScreen::open);
        connect(m_content, &AlertsContent::markAllRequested, this, &AlertsScreen::markAll);
        connect(m_content, &AlertsContent::retryRequested, this, [this] { m_shell.reload(true); });
        connect(m_content, &AlertsContent::notifyRequested, this, &AlertsScreen::switchNotifications);
    }
    const QString &brandID = business->brandID;
    AlertsContent::State state;
    state.list = m_alerts.list(brandID);
    if (const auto found = m_alerts.problems().constFind(brandID); found != m_alerts.problems().cend())
        state.problem = *found;
    state.markProblem = m_markProblem;
    state.marking = m_marking;
    state.notify = m_notify;
    state.notifyRefused = m_notifyRefused;
    state.notifyServiceRunning = m_notifyServiceRunning;
    state.now = m_shell.clock().now();
    m_content->setState(state);
}

void AlertsScreen::open(const AlertItem &alert)
{
    const auto business = m_shell.business();
    if (!business)
        return;
    // The task runs on after its handle is dropped. It takes the alert and the id by value, as the
    // references here may be gone by the time it resumes.
    openTask(&m_shell, &m_alerts, m_opener, business->brandID, alert);
}

// Static, so that the destination still opens when the screen is destroyed during the marking. The
// opener is a plain reference and must outlive the task. An unread alert is marked first, and an
// Error from that doesn't stop the opening; one already read goes straight to its destination.
QCoro::Task<> AlertsScreen::openTask(QPointer<SectionHost> shell, QPointer<AlertsCenter> alerts, UrlOpener &opener,
                                     QString brandID, AlertItem alert)
{
    if (!alert.read && alerts) {
        try {
            auto marking = alerts->markRead(brandID, single(alert.id));
            co_await std::move(marking);
        } catch (const Error &error) {
            // The alert stays unread until a later load or marking says otherwise.
            qCInfo(logAlerts, "alerts: marking read failed: %s", qUtf8Printable(error.description()));
        }
    }
    const auto destination = AlertsList::destination(alert.actionPath);
    switch (destination.kind) {
    case AlertsList::Destination::Kind::section:
        if (shell)
            shell->setSection(destination.section);
        break;
    case AlertsList::Destination::Kind::web:
        // Checked once more at the door: only the service's own pages leave the app.
        if (DesktopRuntime::isPelorin(destination.address))
            opener.open(destination.address);
        break;
    case AlertsList::Destination::Kind::none: break;
    }
}

void AlertsScreen::markAll()
{
    const auto business = m_shell.business();
    if (!business || m_marking)
        return;
    // Set before the task starts, because a task that finishes without suspending resets the flag
    // before markAllTask() returns; setting it afterwards would leave it true and block every
    // later call.
    m_marking = true;
    m_markProblem.reset();
    redraw();
    markAllTask(business->brandID);
}

QCoro::Task<> AlertsScreen::markAllTask(QString brandID)
{
    QPointer<AlertsScreen> self(this);
    QPointer<AlertsCenter> alerts(&m_alerts);
    // Kept in a local until the screen is known to be alive; an empty value clears the previous
    // problem.
    std::optional<QString> problem;
    try {
        if (alerts) {
            auto marking = alerts->markAllRead(brandID);
            co_await std::move(marking);
        }
    } catch (const Error &error) {
        problem = error.description();
    }
    if (!self)
        co_return;
    m_markProblem = problem;
    m_marking = false;
    redraw();
}

void AlertsScreen::switchNotifications(bool on)
{
    switchTask(on);
}

QCoro::Task<> AlertsScreen::switchTask(bool on)
{
    QPointer<AlertsScreen> self(this);
    // Copied into the coroutine, so the callable stays alive during the wait even if the screen
    // and its member go.
    const NotificationSwitch notifications = m_notifications;
    // Remains false when the switch throws, so a failed turning on is shown as off and refused.
    bool now = false;
    try {
        auto switching = notifications(on);
        now = co_await std::move(switching);
    } catch (const Error &) {
        qCWarning(logAlerts, "alerts: the notification switch failed");
    }
    if (!self)
        co_return;
    m_notify = now;
    // Only a request to turn on can be refused: asked on and got false gives true, while asked on
    // and got true, or asked off, gives false.
    m_notifyRefused = on && !now;
    m_notifyServiceRunning = !m_serviceRunning || m_serviceRunning();
    redraw();
}

} // namespace kivo
