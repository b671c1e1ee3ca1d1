#pragma once

#include <QObject>

#include <memory>

class QMenuBar;

namespace kivo {

class Defaults;
class DesktopStore;
class DesktopWindow;
class WorkspaceBrowserFactory;
class WorkspaceModel;
class WorkspaceNameDialog;

// The desktop window with everything behind it: the workspace model (and through it
// the signed-in account) and the window. Made once at launch and kept until the
// process ends; closing the window only hides it.
class DesktopWindowController : public QObject
{
    Q_OBJECT

public:
    // The window takes the main menu as its menu bar; its frame is kept in `defaults`.
    DesktopWindowController(std::unique_ptr<DesktopStore> store, Defaults &defaults, QMenuBar *mainMenu,
                            QObject *parent = nullptr);
    ~DesktopWindowController() override;

    WorkspaceModel &model() const { return *m_model; }
    DesktopWindow *window() const { return m_window.get(); }

    void showWindow();

private:
    // Declared in the order they are made; the window goes first, the models after it.
    std::unique_ptr<WorkspaceBrowserFactory> m_browsers;
    std::unique_ptr<WorkspaceNameDialog> m_namePrompt;
    std::unique_ptr<WorkspaceModel> m_model;
    std::unique_ptr<DesktopWindow> m_window;
};

} // namespace kivo
