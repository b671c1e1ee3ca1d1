/*
 * Builds the workspace model and then the window, and owns both together with the browser factory
 * and name prompt that the model borrows. The model gets plain pointers to those two, so they are
 * made before it and, by member order, destroyed after it. Nothing is shown until showWindow is
 * called.
 */
#include "app/DesktopWindowController.h"

#include "app/DesktopWindow.h"
#include "session/web/WebAccountPage.h"
#include "workspaces/DesktopStore.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/ui/WorkspaceNameDialog.h"
#include "workspaces/web/WorkspaceBrowserFactory.h"
#include "workspaces/web/WorkspaceStorage.h"

#include <QMenuBar>

namespace kivo {

DesktopWindowController::DesktopWindowController(std::unique_ptr<DesktopStore> store, Defaults &defaults,
                                                 QMenuBar *mainMenu, QObject *parent)
    : QObject(parent)
    , m_browsers(std::make_unique<WorkspaceBrowserFactory>())
    , m_namePrompt(std::make_unique<WorkspaceNameDialog>())
{
    WorkspaceModel::Services services;
    services.accountPage = new WebAccountPage(WorkspaceStorage::persistent(WorkspaceStorage::pelorinAccountID()));
    services.browsers = m_browsers.get();
    services.namePrompt = m_namePrompt.get();
    // The account starts loading its bootstrap page here.
    m_model = std::make_unique<WorkspaceModel>(std::move(store), std::move(services));

    m_window = std::make_unique<DesktopWindow>(defaults);
    if (mainMenu)
        m_window->setMenuBar(mainMenu);
    // The name prompt asks over the window once there is one.
    *m_namePrompt = WorkspaceNameDialog(m_window.get());
}

// Defined here, where the owned types are complete, since unique_ptr needs that to delete them.
DesktopWindowController::~DesktopWindowController() = default;

void DesktopWindowController::showWindow()
{
    m_window->present();
}

} // namespace kivo
