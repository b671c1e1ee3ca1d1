#pragma once

#include "kit/OneShot.h"
#include "kit/SharedTask.h"
#include "kit/StateLog.h"
#include "session/AccountRequests.h"
#include "session/AccountStatus.h"
#include "session/Brand.h"
#include "session/RetryBackoff.h"
#include "session/User.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace kivo {

class AccountPage;
class Clock;

// The one signed-in account's session: keeps the web session in its hidden page and
// checks again and again that it still holds (a restore). Its requests are the only
// road to the backend. Main thread only; lives as long as the application.
class PelorinAccount : public QObject
{
    Q_OBJECT

public:
    struct SessionTiming
    {
        // How long the bootstrap page may load; also the age under which a running
        // load is left alone.
        std::chrono::milliseconds load{20000};
        // The limit of each restore read.
        std::chrono::milliseconds read{25000};
        // Waits between restores while unavailable; the last one repeats.
        QList<std::chrono::milliseconds> retries{std::chrono::seconds(3), std::chrono::seconds(10),
                                                 std::chrono::seconds(30), std::chrono::seconds(60)};

        bool operator==(const SessionTiming &) const = default;
    };

    // Takes the page over (it becomes a child of the account) and starts loading the
    // bootstrap page at once. The clock must outlive the account.
    PelorinAccount(AccountPage *page, SessionTiming timing, Clock &clock, QObject *parent = nullptr);
    ~PelorinAccount() override;

    const std::optional<User> &user() const { return m_user; }
    const QList<Brand> &brands() const { return m_brands; }
    // The last session problem; none after a successful restore.
    const std::optional<QString> &error() const { return m_error; }
    AccountSessionState sessionState() const { return m_sessionState; }
    // Shown by the account sheet; every request runs in it.
    AccountPage *page() const { return m_page; }
    AccountRequests &requests() { return *m_requests; }
    const SessionTiming &timing() const { return m_timing; }
    // A page of the service finished loading and the account started no load since.
    bool isDocumentReady() const { return m_documentReady; }

    // Checks the session now, or joins the check that runs; without a ready page it
    // loads the bootstrap page instead. Never throws.
    QCoro::Task<> restore();
    // Points the page at the login page or the dashboard when it shows the bootstrap
    // document or no ready page; called just before the account sheet shows it.
    void prepareAccount();
    // Opens a page of the service; `path` begins with "/".
    void showOnline(const QString &path);

public Q_SLOTS:
    // The desktop window or one of its dialogs gained focus while no window of ours
    // had it.
    void applicationActivated();

Q_SIGNALS:
    void userChanged();
    void brandsChanged();
    void errorChanged();
    void sessionStateChanged();

private:
    void loadBootstrap();
    void armLoadWatchdog();
    void cancelLoadWatchdog();
    QCoro::Task<> runLoadWatchdog(quint64 generation);
    void pageFinished();
    void navigationFailed(bool cancelled);
    void contentProcessEnded();
    void addressChanged();
    void leftOrigin();
    void shownChanged();
    void scheduleRestore();
    QCoro::Task<> runScheduledRestore(quint64 generation);
    QCoro::Task<> restoreAccount(OneShot<> start);
    void becomeUnavailable(const QString &message, const char *note);
    void scheduleRetry();
    void cancelRetry();
    QCoro::Task<> runRetry(quint64 generation, std::chrono::milliseconds delay);
    void markSignedOut();

    void setUser(std::optional<User> user);
    void setBrands(QList<Brand> brands);
    void setError(std::optional<QString> error);
    void setSessionState(AccountSessionState state);

    AccountPage *m_page;
    const SessionTiming m_timing;
    Clock &m_clock;
    const QUrl m_bootstrapURL;
    std::unique_ptr<AccountRequests> m_requests;

    std::optional<User> m_user;
    QList<Brand> m_brands;
    std::optional<QString> m_error;
    AccountSessionState m_sessionState = AccountSessionState::restoring;

    bool m_documentReady = false;
    SharedTask<void> m_restoring;
    bool m_restoreRequested = false;
    std::optional<QDateTime> m_lastRestored;
    // When the last restore ended, whatever it found.
    std::optional<QDateTime> m_lastRestoreEnded;
    // A debounced restore waits to run.
    bool m_restoreScheduled = false;
    std::optional<QDateTime> m_loadStarted;
    // A pending watchdog, debounced restore or retry counts only while its generation
    // is the current one; cancelling one moves the generation on.
    quint64 m_watchdogGeneration = 0;
    quint64 m_scheduledRestoreGeneration = 0;
    quint64 m_retryGeneration = 0;
    bool m_retryPending = false;
    RetryBackoff m_retryWaits;
    // The states logged, so each is logged once when it changes.
    StateLog m_states;
    // Ends of the web content process since a page last finished loading.
    int m_processEndsInARow = 0;
};

} // namespace kivo
