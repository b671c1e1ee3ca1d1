#pragma once

#include "workspaces/WorkspaceTab.h"

#include <QUuid>

#include <memory>
#include <optional>

namespace kivo {

class WorkspaceModel;

// The browser of one tab as the workspace model keeps it. The web engine's browser
// (workspaces/web/WorkspaceBrowser) is the real one; the model only creates, keeps and drops.
class TabBrowser
{
public:
    virtual ~TabBrowser() = default;
    virtual QUuid workspaceID() const = 0;
    virtual QUuid tabID() const = 0;
};

// What the engine supplies with a page's request for a new window: the browser store the
// new page would run on.
class BrowserConfiguration
{
public:
    virtual ~BrowserConfiguration() = default;
    // The store's identifier, when it has one.
    virtual std::optional<QUuid> storeIdentifier() const = 0;
};

class TabBrowserFactory
{
public:
    virtual ~TabBrowserFactory() = default;
    // A browser on the workspace's own store that loads the tab's address.
    virtual std::unique_ptr<TabBrowser> make(const QUuid &workspace, const WorkspaceTab &tab,
                                             WorkspaceModel &owner) = 0;
    // A popup's browser on the configuration the opening page supplied; the engine loads
    // the popup's first page itself.
    virtual std::unique_ptr<TabBrowser> makePopup(const QUuid &workspace, const WorkspaceTab &tab,
                                                  WorkspaceModel &owner, const BrowserConfiguration &configuration) = 0;
};

} // namespace kivo
