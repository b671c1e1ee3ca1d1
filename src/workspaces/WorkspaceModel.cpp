/*
 * Edits workspaces and tabs directly in the store's settings, saves them, and reports the outcome.
 * Most edits end in saveAndAnnounce(), which emits changed() after a successful save, while a
 * failure becomes the error text instead. Browsers live apart from the settings, in a map keyed by
 * tab id, so closing a tab has to remove it from both. A later successful save does not clear the
 * error text; that takes a call to setError().
 */
#include "workspaces/WorkspaceModel.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "kit/UserCharacters.h"
#include "workspaces/DesktopStoreError.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

WorkspaceTab webTab(const QString &title, const QString &address)
{
    return WorkspaceTab{QUuid::createUuid(), title, u"web"_s, address};
}

} // namespace

WorkspaceModel::WorkspaceModel(std::unique_ptr<DesktopStore> store, PelorinAccount &account, Clock &clock,
                               Services services, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_services(std::move(services)), m_account(account), m_clock(clock)
{
    // Failures that the store hands to this callback are wrapped so that they take the same
    // failed() path as the exceptions caught here.
    m_store->setFailureHandler([this](const DesktopStoreError &error) { failed(std::make_exception_ptr(error)); });
    // Every workspace shows at least one tab; a failed save of the repair is not worth a
    // message at start, the next save writes it.
    for (BrowserWorkspace &workspace : m_store->settings().workspaces) {
        if (!workspace.tabs.isEmpty())
            continue;
        workspace.tabs = WorkspaceTab::initial(m_services.hosts);
        // The initial tabs get fresh ids, so the selection must be taken from the new list.
        workspace.selectedTab = workspace.tabs.first().id;
        try {
            m_store->save();
        } catch (const DesktopStoreError &error) {
            qCInfo(logApp, "Kivo Ads: the repaired workspace tabs wait for the next save: %s",
                   qUtf8Printable(error.description()));
        }
    }
}

// Browsers go before the store they point into.
WorkspaceModel::~WorkspaceModel()
{
    m_browsers.clear();
}

void WorkspaceModel::setError(std::optional<QString> error)
{
    // A failure that repeats the text already held emits no second errorChanged().
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

// Turns a DesktopStoreError into the error text and a false result, which keeps saveAndAnnounce()
// silent and makes popup() skip its change of selection.
bool WorkspaceModel::save()
{
    try {
        m_store->save();
        return true;
    } catch (const DesktopStoreError &) {
        failed(std::current_exception());
        return false;
    }
}

void WorkspaceModel::saveAndAnnounce()
{
    if (save())
        Q_EMIT changed();
}

void WorkspaceModel::failed(const std::exception_ptr &failure)
{
    setError(describe(failure));
}

void WorkspaceModel::appendSelected(BrowserWorkspace &workspace, WorkspaceTab tab)
{
    // The id is copied before the tab is moved into the list, so nothing is read from a moved-from
    // object.
    workspace.selectedTab = tab.id;
    workspace.tabs.append(std::move(tab));
}

void WorkspaceModel::saveReportPeriods(int days)
{
    const std::optional<int> stored = m_store->settings().decisionDays;
    // The setter takes both periods, so the decisions period is carried along: a stored 7 or 90
    // stays, while 14 or no value becomes 30.
    const int decisions = stored == 7 || stored == 90 ? *stored : 30;
    try {
        m_store->setReportPeriods(days, decisions);
    } catch (const DesktopStoreError &) {
        failed(std::current_exception());
        return;
    }
    // The new period's reads start now; they do not wait for the disk.
    m_store->saveInBackground();
    Q_EMIT changed();
}

void WorkspaceModel::selectWorkspace(QUuid workspace)
{
    // An unknown id leaves the settings alone and saves nothing, yet changed() still goes out so
    // that observers draw the stored selection again.
    if (!m_store->settings().workspace(workspace)) {
        Q_EMIT changed();
        return;
    }
    m_store->settings().selectedWorkspace = workspace;
    saveAndAnnounce();
}

WorkspaceTab WorkspaceModel::active() const
{
    const BrowserWorkspace &workspace = m_store->selected();
    if (workspace.selectedTab) {
        if (const WorkspaceTab *tab = workspace.tab(*workspace.selectedTab))
            return *tab;
    }
    // Reached with no selection and also when the selected id matches no tab. On an empty list
    // value(0) gives a default-constructed tab rather than failing.
    return workspace.tabs.value(0);
}

TabBrowser *WorkspaceModel::browser(const WorkspaceTab &tab)
{
    if (const auto kept = m_browsers.find(tab.id); kept != m_browsers.end())
        return kept->second.get();
    if (!m_services.browsers)
        return nullptr;
    // The browser is made for the selected workspace, but the map knows it by tab id alone. The
    // first call for a tab must therefore come while that tab's workspace is selected.
    auto made = m_services.browsers->make(m_store->selected().id, tab, *this);
    // The plain pointer is taken before ownership moves into the map. It is valid until close()
    // erases the entry or the model is destroyed.
    TabBrowser *browser = made.get();
    m_browsers[tab.id] = std::move(made);
    return browser;
}

void WorkspaceModel::selectTab(QUuid tab)
{
    m_store->settings().selected().selectedTab = tab;
    saveAndAnnounce();
}

void WorkspaceModel::ensureWebTabSelected()
{
    const BrowserWorkspace &workspace = m_store->selected();
    const std::optional<QUuid> preferred = workspace.preferredWebTab();
    // Nothing is saved or announced when the preferred tab is already selected, so repeated calls
    // cost no write.
    if (preferred && preferred != workspace.selectedTab)
        selectTab(*preferred);
}

void WorkspaceModel::openWeb(const QString &address, const QString &title)
{
    BrowserWorkspace &workspace = m_store->settings().selected();
    for (const WorkspaceTab &tab : workspace.tabs) {
        // The comparison is on the exact text, so an address that differs by a trailing slash gets
        // its own tab. Tabs without an address never match.
        if (tab.url == address) {
            selectTab(tab.id);
            return;
        }
    }
    appendSelected(workspace, webTab(title, address));
    saveAndAnnounce();
}

void WorkspaceModel::newBrowserTab()
{
    appendSelected(m_store->settings().selected(),
                   webTab(localizedText(u"Facebook"_s), m_services.hosts.facebookHome().toString(QUrl::FullyEncoded)));
    saveAndAnnounce();
}

void WorkspaceModel::duplicateTab(QUuid tab)
{
    m_store->settings().selected().duplicateTab(tab);
    saveAndAnnounce();
}

void WorkspaceModel::close(QUuid tab, std::optional<QUuid> workspaceID)
{
    BrowserWorkspace *workspace =
        workspaceID ? m_store->settings().workspace(*workspaceID) : &m_store->settings().selected();
    // This check comes before the browser is erased, so a refused close leaves the tab, its
    // browser and the file as they were.
    if (!workspace || workspace->tabs.size() < 2)
        return;
    m_browsers.erase(tab);
    workspace->closeTab(tab);
    saveAndAnnounce();
}

void WorkspaceModel::reopenClosedTab()
{
    m_store->settings().selected().reopenTab();
    saveAndAnnounce();
}

TabBrowser *WorkspaceModel::popup(QUuid workspaceID, const std::optional<QUrl> &url,
                                  const BrowserConfiguration &configuration)
{
    BrowserWorkspace *workspace = m_store->settings().workspace(workspaceID);
    // The popup's configuration must name the same storage as the workspace, or its page would run
    // in another session. All refusals happen before a tab is added, so they leave the settings
    // unchanged.
    if (!workspace || configuration.storeIdentifier() != workspaceID || !m_services.browsers) {
        setError(localizedText(u"This popup did not match the workspace session and was blocked."_s));
        return nullptr;
    }

    // Without an address, or with one that safeURL() refuses, the tab records the Ads Manager
    // start page instead.
    const std::optional<QString> safe = url ? WorkspaceTab::safeURL(*url) : std::nullopt;
    const WorkspaceTab tab = webTab(localizedText(u"New tab"_s),
                                    safe.value_or(m_services.hosts.adsManagerStart().toString(QUrl::FullyEncoded)));
    appendSelected(*workspace, tab);
    // The popup opens even when the file cannot be written; the error says so.
    if (save()) {
        // The workspace is selected only after the new tab has been written, which takes a second
        // save. changed() is emitted only when both succeed.
        m_store->settings().selectedWorkspace = workspaceID;
        if (save())
            Q_EMIT changed();
    }

    auto made = m_services.browsers->makePopup(workspaceID, tab, *this, configuration);
    TabBrowser *browser = made.get();
    m_browsers[tab.id] = std::move(made);
    return browser;
}

void WorkspaceModel::browserFinished(QUuid workspaceID, QUuid tabID, const QUrl &url,
                                     const std::optional<QString> &title)
{
    // This first signal goes out for every finished page, including those whose address is refused
    // just below and never stored.
    Q_EMIT changed();
    const std::optional<QString> safe = WorkspaceTab::safeURL(url);
    if (!safe)
        return;
    BrowserWorkspace *workspace = m_store->settings().workspace(workspaceID);
    if (!workspace) {
        Q_EMIT changed();
        return;
    }
    // The tab may have been closed while its page was loading; then no address, title or time is
    // recorded.
    if (WorkspaceTab *tab = workspace->tab(tabID)) {
        tab->url = *safe;
        // A missing or empty title keeps the old one; otherwise the new title is cut with
        // longestTitle, 45, as the limit.
        if (title && !title->isEmpty())
            tab->title = UserCharacters::prefix(*title, longestTitle);
        workspace->lastOpened = m_clock.now();
    }
    saveAndAnnounce();
}

void WorkspaceModel::nameWorkspace(bool rename)
{
    if (!m_services.namePrompt)
        return;
    WorkspaceNamePrompt::Request request;
    request.message = rename ? localizedText(u"Rename workspace"_s) : localizedText(u"Add a login workspace"_s);
    request.informativeText =
        localizedText(u"This label stays on this computer. Each workspace keeps separate browser storage and tabs."_s);
    request.text = rename ? m_store->selected().name : QString();
    request.placeholder = localizedText(u"Workspace name"_s);
    request.saveTitle = localizedText(u"Save"_s);
    request.cancelTitle = localizedText(u"Cancel"_s);
    const std::optional<QString> answer = m_services.namePrompt->ask(request);
    // A cancelled question ends here, before any change, save or signal.
    if (!answer)
        return;

    // A failure is held until the end, so that a new workspace receives its tabs before the error
    // is reported. The call then signals one outcome: the error text or changed().
    std::exception_ptr failure;
    if (rename) {
        try {
            m_store->rename(*answer);
        } catch (const DesktopStoreError &) {
            failure = std::current_exception();
        }
    } else {
        QString name;
        try {
            // The name is checked apart from add() to tell two failures apart: a bad name returns
            // with nothing added, while a failed save inside add() goes on to fill in the tabs.
            name = DesktopStore::validName(*answer);
        } catch (const DesktopStoreError &) {
            failed(std::current_exception());
            return;
        }
        try {
            m_store->add(name);
        } catch (const DesktopStoreError &) {
            // Only the save failed: the workspace stands, selected, and gets its tabs below.
            failure = std::current_exception();
        }
        // This relies on add() having put the new workspace at the end of the list, even when its
        // save failed.
        BrowserWorkspace &added = m_store->settings().workspaces.last();
        added.tabs = WorkspaceTab::initial(m_services.hosts);
        added.selectedTab = added.tabs.first().id;
        try {
            m_store->save();
        } catch (const DesktopStoreError &) {
            // If both saves fail, this later failure is the one described.
            failure = std::current_exception();
        }
    }
    if (failure)
        failed(failure);
    else
        Q_EMIT changed();
}

} // namespace kivo
