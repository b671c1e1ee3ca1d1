#include "workspaces/web/WorkspaceBrowser.h"

#include "kit/Error.h"
#include "kit/Log.h"
#include "workspaces/BrowserPolicy.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/web/WorkspaceStorage.h"

#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace kivo {

namespace {

// The engine's code for a load that was stopped or replaced, not failed.
constexpr int abortedLoad = -3;

} // namespace

std::optional<QUuid> ProfileConfiguration::storeIdentifier() const
{
    const QUuid id = m_profile ? m_storage.identifierOf(m_profile) : QUuid();
    if (id.isNull())
        return std::nullopt;
    return id;
}

WorkspaceBrowser::WorkspaceBrowser(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel *owner,
                                   const OutsideHosts &hosts, WorkspaceStorage &storage, QObject *parent)
    : WorkspaceBrowser(workspace, tab, owner, hosts, storage, storage.persistent(workspace), false, parent)
{}

WorkspaceBrowser::WorkspaceBrowser(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel *owner,
                                   const OutsideHosts &hosts, WorkspaceStorage &storage, QWebEngineProfile *profile,
                                   QObject *parent)
    : WorkspaceBrowser(workspace, tab, owner, hosts, storage, profile, true, parent)
{}

WorkspaceBrowser::WorkspaceBrowser(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel *owner,
                                   const OutsideHosts &hosts, WorkspaceStorage &storage, QWebEngineProfile *profile,
                                   bool popup, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_workspaceID(workspace)
    , m_tabID(tab.id)
    , m_owner(owner)
    , m_hosts(hosts)
    , m_storage(storage)
    , m_loginState(BrowserPolicy::initialSessionLabel())
{
    // Every address the engine would pass to another application comes to the policy
    // first (by default only those from a user's click would), and the policy refuses
    // them all.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);

    m_loadLimit.setSingleShot(true);
    m_loadLimit.setInterval(loadLimit);
    connect(&m_loadLimit, &QTimer::timeout, this, &WorkspaceBrowser::loadTookTooLong);

    connect(this, &QWebEnginePage::loadingChanged, this, &WorkspaceBrowser::loadingChangedTo);
    connect(this, &QWebEnginePage::loadProgress, this, [this](int percent) {
        m_progressPercent = percent;
        updateNavigationState();
    });
    connect(this, &QWebEnginePage::urlChanged, this, &WorkspaceBrowser::updateNavigationState);
    connect(this, &QWebEnginePage::newWindowRequested, this, &WorkspaceBrowser::newWindowAsked);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &WorkspaceBrowser::processEnded);
    // Queued: closing the tab deletes this page, which must not happen inside its own signal.
    connect(
        this, &QWebEnginePage::windowCloseRequested, this,
        [this] {
            if (m_owner)
                m_owner->close(m_tabID, m_workspaceID);
        },
        Qt::QueuedConnection);

    m_address = tab.url.value_or(m_hosts.adsManagerStart().toString(QUrl::FullyEncoded));
    m_draftAddress = m_address;
    if (popup)
        return;
    const QUrl url(m_address);
    if (url.isValid())
        load(url);
}

WorkspaceBrowser::~WorkspaceBrowser() = default;

void WorkspaceBrowser::setDraftAddress(const QString &text)
{
    if (m_draftAddress == text)
        return;
    m_draftAddress = text;
    Q_EMIT changed();
}

void WorkspaceBrowser::go(const QString &text)
{
    if (const std::optional<QUrl> url = BrowserPolicy::typedAddress(text)) {
        load(*url);
        return;
    }
    m_error = BrowserPolicy::invalidAddressText();
    Q_EMIT changed();
}

bool WorkspaceBrowser::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    switch (BrowserPolicy::decide(url)) {
    case BrowserPolicy::Decision::allow: return true;
    case BrowserPolicy::Decision::cancel: return false;
    case BrowserPolicy::Decision::refuse:
        m_refused = url;
        m_error = BrowserPolicy::refusedText();
        Q_EMIT changed();
        return false;
    }
    return false;
}

void WorkspaceBrowser::loadingChangedTo(const QWebEngineLoadingInfo &info)
{
    const bool refused = !m_refused.isEmpty() && info.url() == m_refused;
    bool finished = false;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // A refused address never started as far as the page is concerned.
        if (refused)
            return;
        m_loading = true;
        m_error.reset();
        m_loadLimit.start();
        if (!info.url().isEmpty())
            m_address = info.url().toString(QUrl::FullyEncoded);
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_loading = false;
        m_loadLimit.stop();
        // The engine may announce a navigation before the policy has seen it; a refused
        // one leaves the address of the page that stays.
        if (refused && !url().isEmpty())
            m_address = url().toString(QUrl::FullyEncoded);
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
            break;
        // An HTTP error status still shows the server's page: a finished page.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            finished = true;
            break;
        }
        if (!refused && info.errorCode() != abortedLoad)
            m_error = BrowserPolicy::loadFailureText(
                info.errorCode(), info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_loading = false;
        m_loadLimit.stop();
        finished = true;
        break;
    }

    if (finished) {
        const QUrl current = url();
        if (!current.isEmpty()) {
            m_address = current.toString(QUrl::FullyEncoded);
            m_loginState = BrowserPolicy::sessionLabel(current, m_hosts.signInDomains);
        }
        m_draftAddress = m_address;
        updateNavigationState();
        Q_EMIT changed();
        if (!current.isEmpty() && m_owner) {
            // The engine falls back to the address when a page has no title of its own.
            const QString pageTitle = title();
            const bool untitled = pageTitle.isEmpty() || pageTitle == current.toString()
                                  || pageTitle == current.toDisplayString()
                                  || pageTitle == current.toString(QUrl::StripTrailingSlash);
            m_owner->browserFinished(m_workspaceID, m_tabID, current,
                                     untitled ? std::nullopt : std::optional<QString>(pageTitle));
        }
        return;
    }
    updateNavigationState();
    Q_EMIT changed();
}

void WorkspaceBrowser::newWindowAsked(QWebEngineNewWindowRequest &request)
{
    // Unhandled, the request opens nothing.
    if (!m_owner)
        return;
    const QUrl requested = request.requestedUrl();
    const ProfileConfiguration configuration(profile(), m_storage);
    TabBrowser *made = m_owner->popup(
        m_workspaceID, requested.isEmpty() ? std::nullopt : std::optional<QUrl>(requested), configuration);
    if (auto *page = dynamic_cast<WorkspaceBrowser *>(made))
        request.openIn(page);
}

void WorkspaceBrowser::loadTookTooLong()
{
    // The engine's own limits are far longer; the page's stop is reported as no failure,
    // so the reason is set here and stays until the next load starts.
    triggerAction(QWebEnginePage::Stop);
    m_loading = false;
    m_error = URLError(URLError::Code::timedOut).description();
    updateNavigationState();
    Q_EMIT changed();
}

void WorkspaceBrowser::processEnded()
{
    m_loading = false;
    m_loadLimit.stop();
    m_error = BrowserPolicy::processEndedText();
    qCWarning(logApp, "Kivo Ads browser: web engine render process ended; persistent store retained");
    Q_EMIT changed();
}

void WorkspaceBrowser::updateNavigationState()
{
    m_canGoBack = history()->canGoBack();
    m_canGoForward = history()->canGoForward();
    m_estimatedProgress = m_progressPercent / 100.0;
}

} // namespace kivo
