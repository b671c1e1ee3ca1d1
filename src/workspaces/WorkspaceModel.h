#pragma once

#include "platform/Clock.h"
#include "session/PelorinAccount.h"
#include "workspaces/DesktopStore.h"
#include "workspaces/OutsideHosts.h"
#include "workspaces/TabBrowser.h"
#include "workspaces/WorkspaceNamePrompt.h"

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

namespace kivo {

// The "Open in…" section's workspaces and tabs, kept in the desktop settings.
// Every change is made on the store's settings and saved at once; a failed save keeps the
// change in memory, shows its description as `error` and is made good by the next save.
// No operation throws.
class WorkspaceModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        TabBrowserFactory *browsers = nullptr;
        WorkspaceNamePrompt *namePrompt = nullptr;
        OutsideHosts hosts;
    };

    // Gives every workspace without tabs the initial tabs. The account and the clock must
    // outlive the model.
    WorkspaceModel(std::unique_ptr<DesktopStore> store, PelorinAccount &account, Clock &clock, Services services,
                   QObject *parent = nullptr);
    ~WorkspaceModel() override;

    PelorinAccount &account() { return m_account; }
    const PelorinAccount &account() const { return m_account; }
    DesktopStore &store() { return *m_store; }
    const DesktopStore &store() const { return *m_store; }
    const OutsideHosts &hosts() const { return m_services.hosts; }

    // The last failure text; the window shell shows and clears it, and sets it for its own
    // failed saves.
    const std::optional<QString> &error() const { return m_error; }
    void setError(std::optional<QString> error);

    // Stores the window's report period and the decisions period (7 or 90 as stored, else 30).
    void saveReportPeriods(int days);
    // Ids are taken by value: a caller may pass one held by a tab or browser that the
    // call itself removes.
    void selectWorkspace(QUuid workspace);
    // The selected workspace's selected tab, else its first tab.
    WorkspaceTab active() const;
    // The tab's browser, made on first use and kept until the tab is closed.
    TabBrowser *browser(const WorkspaceTab &tab);
    // The browsers made so far, by tab id.
    const std::map<QUuid, std::unique_ptr<TabBrowser>> &browsers() const { return m_browsers; }

    void selectTab(QUuid tab);
    void ensureWebTabSelected();
    void openWeb(const QString &address, const QString &title);
    void newBrowserTab();
    void duplicateTab(QUuid tab);
    // Closes the tab of that workspace (the selected one when none is named); the last tab
    // of a workspace stays.
    void close(QUuid tab, std::optional<QUuid> workspace = std::nullopt);
    void reopenClosedTab();
    // A page of a workspace asks for a new window: admitted only on the workspace's own
    // store, as a new selected tab. Gives the popup's browser, or nothing when refused.
    TabBrowser *popup(QUuid workspace, const std::optional<QUrl> &url, const BrowserConfiguration &configuration);
    // A page finished loading: its cleaned address and title become the tab's.
    void browserFinished(QUuid workspace, QUuid tab, const QUrl &url, const std::optional<QString> &title);
    // Asks for a name, then renames the selected workspace or adds a new one.
    void nameWorkspace(bool rename);

    static constexpr qsizetype longestTitle = 45;

Q_SIGNALS:
    // Something observers draw has changed (or may have): redraw.
    void changed();
    void errorChanged();

private:
    bool save();
    void saveAndAnnounce();
    void failed(const std::exception_ptr &failure);
    void appendSelected(BrowserWorkspace &workspace, WorkspaceTab tab);

    std::unique_ptr<DesktopStore> m_store;
    Services m_services;
    PelorinAccount &m_account;
    Clock &m_clock;
    std::optional<QString> m_error;
    std::map<QUuid, std::unique_ptr<TabBrowser>> m_browsers;
};

} // namespace kivo
