#pragma once

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/NotificationService.h"
#include "platform/Preferences.h"

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kivo {

class DesktopWindowController;
class FirstWindow;
class LoginItem;
class MenuBarAlertsCenter;
class MenuBarTray;
class SystemAlertNotifier;
class SignedInMenuBarAccount;
class ShellMenuBarWindow;
class SingleInstance;
class UrlOpener;
class WorkspaceStorage;

// Builds the running client at launch, in a fixed order, and owns what it built for
// the life of the process: the single-instance guard, the main menu, the desktop
// window with its models and the tray item, which share one account and one shell.
class KivoApplication : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // The application id; empty: no single-instance check and no login-item change.
        QString appID;
        // Where the single-instance lock and socket live; empty: the user's runtime folder.
        QString runtimeFolder;
        // The data directory; empty: DesktopRuntime::root().
        QString dataDirectory;
        // Shows the start-up failure; returns once the user has dismissed it.
        std::function<void(const QString &description)> showFailure;
        // What the launcher gave this copy ("DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"),
        // read before the toolkit takes it; handed to the running copy, if there is one.
        QByteArray startupID;
        QByteArray activationToken;
        // The login item; nullptr: the desktop's autostart entry, made here.
        LoginItem *loginItem = nullptr;
        // Opens addresses; nullptr: the desktop's browser, made here.
        UrlOpener *urlOpener = nullptr;
        // The settings store; nullptr: the file in the user's config folder, made here.
        Defaults *defaults = nullptr;
        // The browser stores, which must outlive the application; nullptr: made here.
        WorkspaceStorage *storage = nullptr;
    };

    // The build's application id, the standard folders and a modal alert.
    static Options standardOptions();

    explicit KivoApplication(Options options, QObject *parent = nullptr);
    ~KivoApplication() override;

    // Builds the application; its window opens as the event loop starts, with a tray once
    // the tray has its first state (see FirstWindow). Nothing: run the event loop. A
    // status: quit with it now (another copy runs, or start-up failed).
    std::optional<int> launch();

    // Shows the desktop window (when it exists) and brings it to the front.
    void openDesktopWindow();
    // The same for a launch a later copy handed over, with its launcher's token.
    void openForLaunch(const QByteArray &startupID, const QByteArray &activationToken);
    // A Go item: a section index 0 to 8.
    void goToSection(int tag);
    // "Jump to…".
    void showQuickSwitcher();
    // A click on one of our notifications, for that business.
    void openNotification(const QString &brandID);

    QMenuBar *mainMenu() const { return m_mainMenu; }
    DesktopWindowController *desktopWindow() const { return m_desktopWindow.get(); }
    MenuBarTray *menuBar() const { return m_menuBar.get(); }
    // Made before anything that posts through it.
    SystemAlertNotifier *notifier() const { return m_notifier.get(); }

    // The standard start-up failure alert: modal, with the error's description.
    static void showFailureAlert(const QString &description);

private:
    // Logs and shows the start-up failure; gives the status to quit with.
    int fail(const QString &description);
    void buildMainMenu();
    void installNotifications();
    void removeLeftoverWrites(const QString &root);

    Options m_options;
    // The process's one clock; declared before everything handed it, so it outlives them.
    SystemClock m_clock;
    std::unique_ptr<LoginItem> m_ownLoginItem;
    LoginItem *m_loginItem = nullptr;
    std::unique_ptr<UrlOpener> m_ownUrlOpener;
    UrlOpener *m_urlOpener = nullptr;
    std::unique_ptr<Defaults> m_ownDefaults;
    // The process's one settings store.
    Defaults &m_defaults;
    // Before the window and the tray: their pages go before the stores.
    std::unique_ptr<WorkspaceStorage> m_ownStorage;
    WorkspaceStorage &m_storage;
    Preferences m_preferences;
    // Whether a notification service runs, as the notifier last saw; read by the settings and the tray.
    NotificationService m_notifications;
    std::unique_ptr<SingleInstance> m_instance;
    // Held here until the window takes it as its menu bar.
    std::unique_ptr<QMenuBar> m_unplacedMenu;
    QPointer<QMenuBar> m_mainMenu;
    // Outlives the window and the tray, which post through it.
    std::unique_ptr<SystemAlertNotifier> m_notifier;
    std::unique_ptr<DesktopWindowController> m_desktopWindow;
    // The tray item and what it sees of the account and the window; they go first.
    std::unique_ptr<SignedInMenuBarAccount> m_menuBarAccount;
    std::unique_ptr<ShellMenuBarWindow> m_menuBarWindow;
    std::unique_ptr<MenuBarAlertsCenter> m_menuBarAlerts;
    std::unique_ptr<MenuBarTray> m_menuBar;
    std::unique_ptr<FirstWindow> m_firstWindow;
    bool m_windowShown = false;
};

} // namespace kivo
