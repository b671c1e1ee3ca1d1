#pragma once

#include "workspaces/OutsideHosts.h"
#include "workspaces/TabBrowser.h"
#include "workspaces/WorkspaceTab.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWebEnginePage>

#include <chrono>
#include <optional>

class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;

namespace kivo {

class WorkspaceModel;
class WorkspaceStorage;

// The opening page's store, as a popup request supplies it to the workspace model.
class ProfileConfiguration : public BrowserConfiguration
{
public:
    ProfileConfiguration(QWebEngineProfile *profile, const WorkspaceStorage &storage)
        : m_profile(profile), m_storage(storage)
    {}
    QWebEngineProfile *profile() const { return m_profile; }
    std::optional<QUuid> storeIdentifier() const override;

private:
    QWebEngineProfile *m_profile;
    const WorkspaceStorage &m_storage;
};

// One web tab of a login workspace: a page on the workspace's persistent store that lets
// only "https", "about" and "blob" load, hands popups and window closes to the workspace
// model and tells it about every finished page. Nothing is ever handed to another app.
class WorkspaceBrowser : public QWebEnginePage, public TabBrowser
{
    Q_OBJECT

public:
    // A tab being shown: on the workspace's own store in `storage`; loads the tab's address
    // (the Ads Manager start page when it has none). `storage` must outlive the page.
    WorkspaceBrowser(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel *owner, const OutsideHosts &hosts,
                     WorkspaceStorage &storage, QObject *parent = nullptr);
    // A popup: on the profile the opening page supplied; the engine loads its first page.
    WorkspaceBrowser(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel *owner, const OutsideHosts &hosts,
                     WorkspaceStorage &storage, QWebEngineProfile *profile, QObject *parent = nullptr);
    ~WorkspaceBrowser() override;

    QUuid workspaceID() const override { return m_workspaceID; }
    QUuid tabID() const override { return m_tabID; }

    const QString &address() const { return m_address; }
    // The address field's text; reset to `address` whenever a page finishes.
    const QString &draftAddress() const { return m_draftAddress; }
    void setDraftAddress(const QString &text);
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &loginState() const { return m_loginState; }
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    double estimatedProgress() const { return m_estimatedProgress; }

    // Loads what was typed into the address field, or says why not.
    void go(const QString &text);

    // A page load still running after this long is stopped and shown as timed out.
    static constexpr std::chrono::seconds loadLimit{60};
    // Tests shorten the limit of this page's later loads.
    void setLoadLimit(std::chrono::milliseconds limit) { m_loadLimit.setInterval(limit); }

Q_SIGNALS:
    // Any of the state above changed.
    void changed();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    // What a site writes to its console stays out of our log: it may hold the user's data.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

private:
    WorkspaceBrowser(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel *owner, const OutsideHosts &hosts,
                     WorkspaceStorage &storage, QWebEngineProfile *profile, bool popup, QObject *parent);

    void loadingChangedTo(const QWebEngineLoadingInfo &info);
    void newWindowAsked(QWebEngineNewWindowRequest &request);
    void processEnded();
    void loadTookTooLong();
    void updateNavigationState();

    QUuid m_workspaceID;
    QUuid m_tabID;
    QPointer<WorkspaceModel> m_owner;
    OutsideHosts m_hosts;
    // Tells a popup's opener store apart from another workspace's.
    const WorkspaceStorage &m_storage;
    QString m_address;
    QString m_draftAddress;
    bool m_loading = false;
    std::optional<QString> m_error;
    QString m_loginState;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    double m_estimatedProgress = 0;
    int m_progressPercent = 0;
    // The last address the policy refused: the engine reports its end as a failed load,
    // which is no failure to show.
    QUrl m_refused;
    QTimer m_loadLimit;
};

} // namespace kivo
