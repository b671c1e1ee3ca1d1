#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QMenuBar;

namespace kivo {

class AccountSheet;
class AppShellView;
class Defaults;
class DesktopShellWorkspace;
class DesktopStore;
class DesktopWindow;
class SignedInShellAccount;
class ShellModel;
class WorkspaceBrowserFactory;
class WorkspaceModel;
class WorkspaceNameDialog;

// The desktop window with everything behind it: the workspace model (and through it
// the signed-in account), the shell model and the window with the shell's root view.
// Made once at launch and kept until the process ends; closing the window only hides
// it, so it comes back on the same section with the same data.
class DesktopWindowController : public QObject
{
    Q_OBJECT

public:
    // The window takes the main menu as its menu bar; its frame is kept in `defaults`.
    DesktopWindowController(std::unique_ptr<DesktopStore> store, Defaults &defaults, QMenuBar *mainMenu,
                            QObject *parent = nullptr);
    ~DesktopWindowController() override;

    WorkspaceModel &model() const { return *m_model; }
    ShellModel &shell() const { return *m_shell; }
    DesktopWindow *window() const { return m_window.get(); }
    AppShellView *view() const { return m_view; }

    void showWindow();

private:
    void showAccountSheet();

    // Declared in the order they are made; the window goes first, the models after it.
    std::unique_ptr<WorkspaceBrowserFactory> m_browsers;
    std::unique_ptr<WorkspaceNameDialog> m_namePrompt;
    std::unique_ptr<WorkspaceModel> m_model;
    std::unique_ptr<DesktopShellWorkspace> m_shellWorkspace;
    std::unique_ptr<SignedInShellAccount> m_shellAccount;
    std::unique_ptr<ShellModel> m_shell;
    std::unique_ptr<DesktopWindow> m_window;
    AppShellView *m_view = nullptr;
    QPointer<AccountSheet> m_accountSheet;
};

} // namespace kivo
