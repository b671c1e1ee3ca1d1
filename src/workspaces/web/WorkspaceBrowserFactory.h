#pragma once

#include "workspaces/TabBrowser.h"

namespace kivo {

class WorkspaceStorage;

// Makes the web engine's browsers for the workspace model, with the model's outside hosts,
// on the stores of `storage`, which must outlive every browser made.
class WorkspaceBrowserFactory : public TabBrowserFactory
{
public:
    explicit WorkspaceBrowserFactory(WorkspaceStorage &storage) : m_storage(storage) {}

    std::unique_ptr<TabBrowser> make(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel &owner) override;
    // `configuration` must be the ProfileConfiguration the opening WorkspaceBrowser passed.
    std::unique_ptr<TabBrowser> makePopup(const QUuid &workspace, const WorkspaceTab &tab, WorkspaceModel &owner,
                                          const BrowserConfiguration &configuration) override;

private:
    WorkspaceStorage &m_storage;
};

} // namespace kivo
