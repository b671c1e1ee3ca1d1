#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QMenuBar;

namespace kivo {

class AccountSheet;
class AppShellView;
class Clock;
class Defaults;
class DesktopShellWorkspace;
class DesktopStore;
class DesktopWindow;
class PelorinAccount;
struct PlatformSeams;
class SignedInShellAccount;
class ShellModel;
class SystemAlertNotifier;
class WorkspaceBrowserFactory;
class WorkspaceModel;
class WorkspaceNameDialog;
class WorkspaceStorage;

// The desktop window with everything behind it: the signed-in account, the workspace
// model, the shell model and the window with the shell's root view.
// The models are made once at launch and kept until the process ends. The window is
// built when it opens and let go when it closes, with its native window, its drawing
// surface and its screens: a client in the tray should hold no more than it needs
// there. What the user left stays with the models (the section, the business, the
// period, the stores' data, the account's and the tabs' pages), so the window comes
// back on the same section with the same data at once.
class DesktopWindowController : public QObject
{
    Q_OBJECT

public:
    // The window takes the main menu as its menu bar; its frame is kept in the seams' defaults. The
    // alerts are announced through `notifier`; the account's and the tabs' pages are on the
    // stores of `storage`. These and `clock` must outlive the controller.
    DesktopWindowController(std::unique_ptr<DesktopStore> store, PlatformSeams seams, Clock &clock,
                            SystemAlertNotifier &notifier, WorkspaceStorage &storage, QMenuBar *mainMenu,
                            QObject *parent = nullptr);
    // The same with the account made beforehand by `startAccount`.
    DesktopWindowController(std::unique_ptr<PelorinAccount> account, std::unique_ptr<DesktopStore> store,
                            PlatformSeams seams, Clock &clock, SystemAlertNotifier &notifier, WorkspaceStorage &storage,
                            QMenuBar *mainMenu, QObject *parent = nullptr);
    // The signed-in account on its page in `storage`, which starts loading at once: a launch
    // asks for it before it builds anything else.
    static std::unique_ptr<PelorinAccount> startAccount(WorkspaceStorage &storage, Clock &clock);
    ~DesktopWindowController() override;

    WorkspaceModel &model() const { return *m_model; }
    ShellModel &shell() const { return *m_shell; }
    // The window and its root view while it is open (or closing); none in the tray.
    DesktopWindow *window() const { return m_window.get(); }
    AppShellView *view() const { return m_view; }

    // Builds the window when there is none, and shows it in front.
    void showWindow();
    // Closes the account and settings sheets, so the window under them takes the keys again.
    void closeSheets();

Q_SIGNALS:
    // The user closed the window, whichever window it was.
    void windowClosed();

private:
    void buildWindow();
    // Lets the window go once it is closed; a window shown again meanwhile stays.
    void releaseClosedWindow();
    void showAccountSheet();

    // Declared in the order they are made; the window goes first, the models after it.
    std::unique_ptr<WorkspaceBrowserFactory> m_browsers;
    std::unique_ptr<WorkspaceNameDialog> m_namePrompt;
    std::unique_ptr<PelorinAccount> m_account;
    std::unique_ptr<WorkspaceModel> m_model;
    std::unique_ptr<DesktopShellWorkspace> m_shellWorkspace;
    std::unique_ptr<SignedInShellAccount> m_shellAccount;
    std::unique_ptr<ShellModel> m_shell;
    Defaults &m_defaults;
    SystemAlertNotifier &m_notifier;
    // The main menu, held here while no window has it as its menu bar.
    std::unique_ptr<QMenuBar> m_unplacedMenu;
    QPointer<QMenuBar> m_mainMenu;
    std::unique_ptr<DesktopWindow> m_window;
    AppShellView *m_view = nullptr;
    QPointer<AccountSheet> m_accountSheet;
};

} // namespace kivo
