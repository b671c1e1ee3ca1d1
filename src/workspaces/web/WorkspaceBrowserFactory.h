#pragma once

#include "workspaces/TabBrowser.h"

namespace kivo {

// Makes the web engine's browsers for the workspace model, with the model's outside hosts.
class WorkspaceBrowserFactory : public TabBrowserFactory
{
public:
    std::unique_ptr<TabBrowser> make(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel &owner) override;
    // `configuration` must be the ProfileConfiguration the opening WorkspaceBrowser passed.
    std::unique_ptr<TabBrowser> makePopup(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel &owner,
                                          const BrowserConfiguration &configuration) override;
};

} // namespace kivo
