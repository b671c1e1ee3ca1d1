#include "session/PelorinAccount.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "platform/Clock.h"
#include "session/AccountPage.h"
#include "session/DesktopRuntime.h"
#include "session/RestoreReads.h"
#include "session/SessionError.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

using namespace std::chrono_literals;

constexpr auto debounce = 250ms;
constexpr qint64 activationRestoreAfterMs = 60000;
// A restore that has just ended, whatever it found, answers an activation too.
constexpr qint64 activationSettleMs = 5000;
const QLatin1String bootstrapPath("/api/v1/health");

} // namespace

PelorinAccount::PelorinAccount(AccountPage *page, SessionTiming timing, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_timing(std::move(timing))
    , m_clock(clock)
    , m_bootstrapURL(AccountRequests::origin() + bootstrapPath)
    , m_retryWaits(m_timing.retries)
{
    m_page->setParent(this);
    m_requests = std::make_unique<AccountRequests>(
        *m_page, [this] { return m_documentReady; }, m_clock);

    connect(m_page, &AccountPage::loadFinished, this, &PelorinAccount::pageFinished);
    connect(m_page, &AccountPage::loadFailed, this, &PelorinAccount::navigationFailed);
    connect(m_page, &AccountPage::contentProcessEnded, this, &PelorinAccount::contentProcessEnded);
    connect(m_page, &AccountPage::cookiesChanged, this, &PelorinAccount::scheduleRestore);
    connect(m_page, &AccountPage::urlChanged, this, &PelorinAccount::addressChanged);
    connect(m_page, &AccountPage::shownChanged, this, &PelorinAccount::shownChanged);
    loadBootstrap();
}

// Pending calls of the page are failed as it goes, before the rest of the account.
PelorinAccount::~PelorinAccount()
{
    delete m_page;
}

// --- The bootstrap page and the page's events ---

void PelorinAccount::loadBootstrap()
{
    if (m_page->isLoading() && m_loadStarted && m_loadStarted->msecsTo(m_clock.now()) < m_timing.load.count())
        return;
    m_page->stop();
    m_documentReady = false;
    setSessionState(AccountSessionState::restoring);
    m_loadStarted = m_clock.now();
    m_page->load(m_bootstrapURL);
    armLoadWatchdog();
}

void PelorinAccount::armLoadWatchdog()
{
    runLoadWatchdog(++m_watchdogGeneration);
}

void PelorinAccount::cancelLoadWatchdog()
{
    ++m_watchdogGeneration;
}

QCoro::Task<> PelorinAccount::runLoadWatchdog(quint64 generation)
{
    const QPointer<PelorinAccount> self(this);
    auto waiting = m_clock.sleep(m_timing.load);
    co_await std::move(waiting);
    if (!self || generation != m_watchdogGeneration || m_documentReady)
        co_return;
    m_page->stop();
    m_loadStarted.reset();
    becomeUnavailable(localizedText(u"Kivo Ads did not answer in time. Retrying automatically."_s),
                      "bootstrap load timed out");
}

void PelorinAccount::pageFinished()
{
    m_processEndsInARow = 0;
    const QUrl address = m_page->url();
    if (address.isEmpty())
        return;
    if (!DesktopRuntime::isPelorin(address)) {
        // A page elsewhere carries no requests: the next restore, Refresh or opening of
        // the account page loads the service again instead of failing on it forever.
        // Its own watchdog, if any, keeps running.
        leftOrigin();
        return;
    }
    cancelLoadWatchdog();
    m_loadStarted.reset();
    m_documentReady = true;
    // The launch's first restore waits for nothing: no burst of events comes before it.
    if (m_scheduledRestoreGeneration == 0 && !m_restoring.isValid()) {
        ++m_scheduledRestoreGeneration;
        restore();
        return;
    }
    scheduleRestore();
}

void PelorinAccount::navigationFailed(bool cancelled)
{
    // A load replaced or stopped by a newer one is no failure. A page that was ready
    // stays ready: it carries requests while its address stays on the origin.
    if (cancelled)
        return;
    cancelLoadWatchdog();
    m_loadStarted.reset();
    becomeUnavailable(localizedText(u"Could not reach Kivo Ads. Your saved session has not been removed."_s),
                      "navigation unavailable");
}

void PelorinAccount::contentProcessEnded()
{
    m_documentReady = false;
    setSessionState(AccountSessionState::unavailable);
    qCInfo(logSession, "Kivo Ads session: web engine render process ended; restoring existing store");
    // A process that ends on every load would be reloaded forever: from the second end
    // without a page finishing in between, reloads wait for the retry back-off.
    if (++m_processEndsInARow >= 2) {
        cancelLoadWatchdog();
        m_loadStarted.reset();
        scheduleRetry();
        return;
    }
    loadBootstrap();
}

void PelorinAccount::addressChanged()
{
    const QUrl address = m_page->url();
    // Leaving the origin ends readiness at once, so the cookie changes of a sign-in on
    // another site schedule nothing that would fail there.
    if (!address.isEmpty() && !DesktopRuntime::isPelorin(address))
        leftOrigin();
    else if (DesktopRuntime::isPelorin(address) && address.path().startsWith("/dashboard"_L1))
        scheduleRestore();
}

void PelorinAccount::leftOrigin()
{
    m_documentReady = false;
    // Out of sight, nothing else brings the page back before some later trigger, and
    // every read fails until then: a restore follows with the back-off of the retries.
    // On screen the user is at work there (a sign-in on another site) and is left alone.
    if (!m_page->isShown())
        scheduleRetry();
}

void PelorinAccount::shownChanged()
{
    const QUrl address = m_page->url();
    if (!m_page->isShown() && !address.isEmpty() && !DesktopRuntime::isPelorin(address))
        leftOrigin();
}

void PelorinAccount::applicationActivated()
{
    // A restore running or about to run answers the activation as well; a second one
    // would read the user and the businesses again and reload every screen.
    if (m_restoring.isValid() || m_restoreScheduled)
        return;
    const QDateTime now = m_clock.now();
    if (m_lastRestoreEnded && m_lastRestoreEnded->msecsTo(now) < activationSettleMs)
        return;
    if (!m_lastRestored || m_lastRestored->msecsTo(now) > activationRestoreAfterMs)
        restore();
}

// --- Restores ---

void PelorinAccount::scheduleRestore()
{
    if (!m_documentReady)
        return;
    if (m_restoring.isValid()) {
        m_restoreRequested = true;
        return;
    }
    m_restoreScheduled = true;
    runScheduledRestore(++m_scheduledRestoreGeneration);
}

QCoro::Task<> PelorinAccount::runScheduledRestore(quint64 generation)
{
    const QPointer<PelorinAccount> self(this);
    auto waiting = m_clock.sleep(debounce);
    co_await std::move(waiting);
    if (!self || generation != m_scheduledRestoreGeneration)
        co_return;
    m_restoreScheduled = false;
    auto restoring = restore();
    co_await std::move(restoring);
}

QCoro::Task<> PelorinAccount::restore()
{
    if (m_restoring.isValid()) {
        const SharedTask<void> running = m_restoring;
        co_await running;
        co_return;
    }
    if (!m_documentReady) {
        loadBootstrap();
        co_return;
    }
    const QPointer<PelorinAccount> self(this);
    // The restore is held as running before its first step, so anything that asks for
    // one from inside it joins instead of starting a second.
    OneShot<> start;
    const SharedTask<void> running = SharedTask<void>::start(restoreAccount(start));
    m_restoring = running;
    start.resolve();
    co_await running;
    if (!self)
        co_return;
    m_restoring = {};
    m_lastRestoreEnded = m_clock.now();
    if (m_restoreRequested) {
        m_restoreRequested = false;
        scheduleRestore();
    }
}

QCoro::Task<> PelorinAccount::restoreAccount(OneShot<> start)
{
    co_await start;
    const QPointer<PelorinAccount> self(this);
    std::exception_ptr failure;
    bool signedOut = false;
    try {
        setSessionState(AccountSessionState::restoring);
        auto userRead = RestoreReads::user(*m_requests, m_clock, m_timing.read);
        User user = co_await std::move(userRead);
        if (!self)
            co_return;
        if (!m_user || m_user->id != user.id)
            setBrands({});
        setUser(std::move(user));

        auto brandsRead = RestoreReads::activeBrands(*m_requests, m_clock, m_timing.read);
        QList<Brand> brands = co_await std::move(brandsRead);
        if (!self)
            co_return;
        setBrands(std::move(brands));
        setSessionState(AccountSessionState::signedIn);
        setError(std::nullopt);
        m_lastRestored = m_clock.now();
        cancelRetry();
        m_retryWaits.reset();
        if (m_states.changed(u"session"_s, u"restored"_s))
            qCInfo(logSession, "Kivo Ads session: restored");
    } catch (const SessionError &error) {
        signedOut = error.kind() == SessionError::Kind::signedOut;
        failure = std::current_exception();
    } catch (const Error &) {
        failure = std::current_exception();
    } catch (...) {
        // Not one of ours: the session still counts as unavailable, and retries.
        qCWarning(logSession, "Kivo Ads session: restore failed unexpectedly");
        failure = std::current_exception();
    }
    if (!failure || !self || isCancellation(failure))
        co_return;
    if (signedOut)
        markSignedOut();
    else
        becomeUnavailable(describe(failure), "restore unavailable; saved state retained");
}

void PelorinAccount::becomeUnavailable(const QString &message, const char *note)
{
    setSessionState(AccountSessionState::unavailable);
    setError(message);
    if (m_states.changed(u"session"_s, QString::fromUtf8(note)))
        qCInfo(logSession, "Kivo Ads session: %s", note);
    scheduleRetry();
}

void PelorinAccount::scheduleRetry()
{
    if (m_retryPending)
        return;
    const auto delay = m_retryWaits.next();
    if (!delay)
        return;
    m_retryPending = true;
    runRetry(++m_retryGeneration, *delay);
}

void PelorinAccount::cancelRetry()
{
    ++m_retryGeneration;
    m_retryPending = false;
}

QCoro::Task<> PelorinAccount::runRetry(quint64 generation, std::chrono::milliseconds delay)
{
    const QPointer<PelorinAccount> self(this);
    auto waiting = m_clock.sleep(delay);
    co_await std::move(waiting);
    if (!self || generation != m_retryGeneration)
        co_return;
    m_retryPending = false;
    auto restoring = restore();
    co_await std::move(restoring);
}

void PelorinAccount::markSignedOut()
{
    setUser(std::nullopt);
    setBrands({});
    setSessionState(AccountSessionState::signedOut);
    setError(SessionError::signedOut().description());
    cancelRetry();
    m_retryWaits.reset();
    if (m_states.changed(u"session"_s, u"server requires sign-in"_s))
        qCInfo(logSession, "Kivo Ads session: server requires sign-in");
}

// --- The account page ---

void PelorinAccount::prepareAccount()
{
    if (m_page->url().path() == bootstrapPath || !m_documentReady)
        showOnline(m_user ? u"/dashboard"_s : u"/login?callbackUrl=%2Fdashboard"_s);
}

void PelorinAccount::showOnline(const QString &path)
{
    if (!path.startsWith(u'/') || path.startsWith("//"_L1))
        return;
    const QUrl address(AccountRequests::origin() + path, QUrl::StrictMode);
    if (!address.isValid() || !DesktopRuntime::isPelorin(address))
        return;
    cancelLoadWatchdog();
    // Counted as a running load, so a restore asked for while the page loads (the
    // activation rule as the sheet opens) leaves it alone instead of replacing it with
    // the bootstrap document.
    m_loadStarted = m_clock.now();
    cancelRetry();
    m_retryWaits.reset();
    m_documentReady = false;
    m_page->load(address);
}

// --- Observable state ---

void PelorinAccount::setUser(std::optional<User> user)
{
    if (m_user == user)
        return;
    m_user = std::move(user);
    Q_EMIT userChanged();
}

void PelorinAccount::setBrands(QList<Brand> brands)
{
    if (m_brands == brands)
        return;
    m_brands = std::move(brands);
    Q_EMIT brandsChanged();
}

void PelorinAccount::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void PelorinAccount::setSessionState(AccountSessionState state)
{
    if (m_sessionState == state)
        return;
    m_sessionState = state;
    Q_EMIT sessionStateChanged();
}

} // namespace kivo
