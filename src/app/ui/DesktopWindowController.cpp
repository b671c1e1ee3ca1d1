#include "app/ui/DesktopWindowController.h"

#include "ads/ui/AdsContent.h"
#include "ads/ui/AdsScreen.h"
#include "alerts/AlertsCenter.h"
#include "alerts/SystemAlertNotifier.h"
#include "alerts/ui/AlertsScreen.h"
#include "alerts/ui/ConnectionsScreen.h"
#include "app/ShellModel.h"
#include "app/ui/DesktopWindow.h"
#include "app/ui/SheetFit.h"
#include "changes/ui/AdChangeViews.h"
#include "home/HomeLoader.h"
#include "home/SalesScreenData.h"
#include "home/ui/HomeContent.h"
#include "home/ui/HomeScreen.h"
#include "home/ui/SalesContent.h"
#include "home/ui/SalesScreen.h"
#include "insights/ui/AskContentView.h"
#include "insights/ui/AskScreen.h"
#include "insights/ui/InsightsScreen.h"
#include "kit/ui/ScreenStateView.h"
#include "ledger/ui/BrainContent.h"
#include "ledger/ui/BrainScreen.h"
#include "platform/FreedMemory.h"
#include "session/PelorinAccount.h"
#include "session/web/WebAccountPage.h"
#include "shell/DesktopShellWorkspace.h"
#include "shell/SignedInShellAccount.h"
#include "shell/ui/AccountSheet.h"
#include "shell/ui/AppShellView.h"
#include "shell/ui/SidebarView.h"
#include "workspaces/DesktopStore.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/ui/OpenInView.h"
#include "workspaces/ui/WorkspaceNameDialog.h"
#include "workspaces/web/WorkspaceBrowserFactory.h"
#include "workspaces/web/WorkspaceStorage.h"

#include <QApplication>
#include <QMenuBar>
#include <QPixmapCache>
#include <QTimer>
#include <QtGui/private/qfont_p.h>

namespace kivo {

std::unique_ptr<PelorinAccount> DesktopWindowController::startAccount(WorkspaceStorage &storage, Clock &clock)
{
    return std::make_unique<PelorinAccount>(
        new WebAccountPage(storage.persistent(WorkspaceStorage::pelorinAccountID())), PelorinAccount::SessionTiming{},
        clock);
}

DesktopWindowController::DesktopWindowController(std::unique_ptr<DesktopStore> store, PlatformSeams seams, Clock &clock,
                                                 SystemAlertNotifier &notifier, WorkspaceStorage &storage,
                                                 QMenuBar *mainMenu, QObject *parent)
    : DesktopWindowController(startAccount(storage, clock), std::move(store), seams, clock, notifier, storage, mainMenu,
                              parent)
{}

DesktopWindowController::DesktopWindowController(std::unique_ptr<PelorinAccount> account,
                                                 std::unique_ptr<DesktopStore> store, PlatformSeams seams, Clock &clock,
                                                 SystemAlertNotifier &notifier, WorkspaceStorage &storage,
                                                 QMenuBar *mainMenu, QObject *parent)
    : QObject(parent)
    , m_browsers(std::make_unique<WorkspaceBrowserFactory>(storage))
    , m_namePrompt(std::make_unique<WorkspaceNameDialog>())
    , m_account(std::move(account))
    , m_defaults(seams.defaults)
    , m_notifier(notifier)
    , m_unplacedMenu(mainMenu)
    , m_mainMenu(mainMenu)
{
    WorkspaceModel::Services services;
    services.browsers = m_browsers.get();
    services.namePrompt = m_namePrompt.get();
    m_model = std::make_unique<WorkspaceModel>(std::move(store), *m_account, clock, std::move(services));

    m_shellWorkspace = std::make_unique<DesktopShellWorkspace>(*m_model);
    m_shellAccount = std::make_unique<SignedInShellAccount>(*m_account);
    m_shell = std::make_unique<ShellModel>(*m_shellWorkspace, *m_shellAccount, seams, clock);
    m_shell->alerts().setNotifier(&m_notifier);

    connect(&m_shellWorkspace->sheets(), &SheetFlags::showingAccountChanged, this,
            &DesktopWindowController::showAccountSheet);
}

DesktopWindowController::~DesktopWindowController()
{
    // The sheet lends itself the account's page; it gives it back before the account goes.
    delete m_accountSheet;
}

void DesktopWindowController::buildWindow()
{
    m_window = std::make_unique<DesktopWindow>(m_defaults);
    if (m_unplacedMenu)
        m_window->setMenuBar(m_unplacedMenu.release());
    m_view = new AppShellView(*m_shell);
    // The sections' own screens; a section without one shows its frame with an empty body.
    ShellModel *model = m_shell.get();
    m_view->setScreen(ShellSection::home, [](SectionHost &shell) {
        return new HomeScreen(shell, *shell.screenStore<HomeSnapshot>(ShellSection::home));
    });
    m_view->setScreen(ShellSection::sales, [](SectionHost &shell) {
        return new SalesScreen(shell, *shell.screenStore<SalesScreenData>(ShellSection::sales));
    });
    m_view->setScreen(ShellSection::ads,
                      [model](SectionHost &shell) { return AdsScreen::make(shell, adChangeViews(model->changes())); });
    m_view->setScreen(ShellSection::connections, [](SectionHost &shell) { return ConnectionsScreen::make(shell); });
    m_view->setScreen(ShellSection::alerts, [model, this](SectionHost &shell) {
        return AlertsScreen::make(shell, model->alerts(), m_notifier);
    });
    m_view->setScreen(ShellSection::openIn, [this](SectionHost &) { return new OpenInView(*m_model); });
    m_view->setScreen(ShellSection::insights, [](SectionHost &shell) { return InsightsScreen::make(shell); });
    m_view->setScreen(ShellSection::ask, [model](SectionHost &shell) { return new AskScreen(shell, model->ask()); });
    m_view->setScreen(ShellSection::brain,
                      [model](SectionHost &shell) { return new BrainScreen(shell, model->brain()); });
    AlertsCenter &alerts = m_shell->alerts();
    m_view->sidebar()->setUnreadCount([&alerts](const QString &brandID) { return alerts.unread(brandID); });
    connect(&alerts, &AlertsCenter::listsChanged, m_view->sidebar(), &SidebarView::refreshBadge);
    m_window->setCentralWidget(m_view);
    // The name prompt asks over the window while there is one.
    *m_namePrompt = WorkspaceNameDialog(m_window.get());

    connect(m_view, &AppShellView::activated, m_account.get(), &PelorinAccount::applicationActivated);
    // Not from inside the window's own close event; and a window opened again at once stays.
    connect(m_window.get(), &DesktopWindow::closed, this, [this] {
        QTimer::singleShot(0, this, &DesktopWindowController::releaseClosedWindow);
        Q_EMIT windowClosed();
    });
}

void DesktopWindowController::releaseClosedWindow()
{
    if (!m_window || m_window->isVisible())
        return;
    // A dialog or menu running its own event loop may have this one under it: the
    // window goes once it has returned.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QTimer::singleShot(1000, this, &DesktopWindowController::releaseClosedWindow);
        return;
    }
    // The main menu is the application's, not the window's: it waits for the next window.
    if (m_mainMenu && m_mainMenu->parent() == m_window.get()) {
        m_mainMenu->setParent(nullptr);
        m_unplacedMenu.reset(m_mainMenu);
    }
    m_view = nullptr;
    // The sheet goes with the window and gives the account's page back; its flag
    // brings it again with the next window.
    delete m_accountSheet;
    m_window.reset();
    // The drawing caches the window filled: its pixmaps, and the fonts' engines with the
    // glyphs they rendered (the tray's menus and panel load theirs again when they show).
    QPixmapCache::clear();
    QFontCache::instance()->clear();
    // What the widgets, the drawing surface and the caches freed goes back to the system,
    // not only to the allocator, once the loop has deleted what they left to it as well.
    QTimer::singleShot(1000, this, [] { giveFreedMemoryBack(); });
}

void DesktopWindowController::showWindow()
{
    if (!m_window)
        buildWindow();
    m_window->present();
    if (m_shellWorkspace->sheets().showingAccount())
        showAccountSheet();
}

void DesktopWindowController::closeSheets()
{
    m_shellWorkspace->sheets().setShowingAccount(false);
    m_shellWorkspace->sheets().setShowingSettings(false);
}

void DesktopWindowController::showAccountSheet()
{
    if (!m_shellWorkspace->sheets().showingAccount())
        return;
    if (m_accountSheet) {
        // Hidden with the window that was closed, and shown again with it.
        if (m_window && m_window->isVisible() && !m_accountSheet->isVisible())
            m_accountSheet->open();
        return;
    }
    if (!m_window || !m_window->isVisible()) {
        // Opening the window comes back here with the window shown.
        showWindow();
        return;
    }
    m_accountSheet = new AccountSheet(m_shellWorkspace->sheets(), *m_account, m_window.get());
    m_accountSheet->setAttribute(Qt::WA_DeleteOnClose);
    // Its designed size is taller than a small screen at a large scale.
    SheetFit::attach(*m_accountSheet, AccountSheet::designedSize);
    m_accountSheet->open();
}

} // namespace kivo
