/*
 * Creates parentless WorkspaceBrowser pages, so the returned unique_ptr is their only owner. The
 * constructor chosen decides the rest: make() takes the workspace's own profile and loads at once,
 * while makePopup() reuses the opener's profile and leaves loading to the engine.
 */
#include "workspaces/web/WorkspaceBrowserFactory.h"

#include "workspaces/WorkspaceModel.h"
#include "workspaces/web/WorkspaceBrowser.h"

namespace kivo {

std::unique_ptr<TabBrowser> WorkspaceBrowserFactory::make(const QUuid &workspace, const WorkspaceTab &tab,
                                                          WorkspaceModel &owner)
{
    return std::make_unique<WorkspaceBrowser>(workspace, tab, &owner, owner.hosts(), m_storage);
}

std::unique_ptr<TabBrowser> WorkspaceBrowserFactory::makePopup(const QUuid &workspace, const WorkspaceTab &tab,
                                                               WorkspaceModel &owner,
                                                               const BrowserConfiguration &configuration)
{
    // Being a cast to a reference, this throws std::bad_cast for any other configuration type.
    const auto &opener = dynamic_cast<const ProfileConfiguration &>(configuration);
    return std::make_unique<WorkspaceBrowser>(workspace, tab, &owner, owner.hosts(), m_storage, opener.profile());
}

} // namespace kivo
