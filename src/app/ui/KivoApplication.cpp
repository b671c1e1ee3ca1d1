#include "app/ui/KivoApplication.h"

#include "BuildSettings.h"
#include "alerts/SystemAlertNotifier.h"
#include "app/FirstWindow.h"
#include "app/ShellModel.h"
#include "app/ui/DesktopWindow.h"
#include "app/ui/DesktopWindowController.h"
#include "app/ui/MainMenu.h"
#include "app/ui/ShellMenuBarWindow.h"
#include "kit/Error.h"
#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "menubar/MenuBarAlertsCenter.h"
#include "menubar/MenuBarRefreshTimer.h"
#include "menubar/PopoverStore.h"
#include "menubar/SignedInMenuBarAccount.h"
#include "menubar/TodayTogether.h"
#include "menubar/ui/MenuBarTray.h"
#include "platform/AutostartLoginItem.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/JsonFileDefaults.h"
#include "platform/LaunchAtLogin.h"
#include "platform/NotificationService.h"
#include "platform/PlatformSeams.h"
#include "platform/Preferences.h"
#include "platform/PrivateFiles.h"
#include "platform/RuntimeFolder.h"
#include "platform/SingleInstance.h"
#include "platform/UrlOpener.h"
#include "platform/ui/DBusNotificationCenter.h"
#include "platform/ui/DesktopUrlOpener.h"
#include "platform/ui/LaunchFeedback.h"
#include "session/DesktopRuntime.h"
#include "session/PelorinAccount.h"
#include "shell/ShellSection.h"
#include "workspaces/DesktopStore.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/web/WorkspaceStorage.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmapCache>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The name of the installed desktop entry and icon, and the one application id under
// which the login item is ours to keep in line.
const QString desktopID = u"com.pelorin.desktop"_s;

// The start-up failure when another copy holds the files and does not answer.
QString runningElsewhere(const std::optional<SingleInstance::RunningCopy> &copy)
{
    if (!copy)
        return localizedText(u"Kivo Ads is already running but does not respond. Quit it, or wait a moment, then "
                             u"open Kivo Ads again."_s);
    return localizedText(u"Kivo Ads is already running on these files (process %@ on “%@”), and this copy cannot "
                         u"reach it. Switch to that copy, or quit it, then open Kivo Ads again."_s,
                         {QString::number(copy->pid), copy->host});
}

// What the style's drawings cached for reuse may take.
constexpr int pixmapCacheKiB = 2048;

} // namespace

KivoApplication::Options KivoApplication::standardOptions()
{
    Options options;
    options.appID = QString::fromLatin1(build::appID);
    options.showFailure = &KivoApplication::showFailureAlert;
    return options;
}

KivoApplication::KivoApplication(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_ownDefaults(m_options.defaults ? nullptr : std::make_unique<JsonFileDefaults>(JsonFileDefaults::standardPath()))
    , m_defaults(m_options.defaults ? *m_options.defaults : *m_ownDefaults)
    , m_ownStorage(m_options.storage ? nullptr : std::make_unique<WorkspaceStorage>())
    , m_storage(m_options.storage ? *m_options.storage : *m_ownStorage)
    , m_preferences(m_defaults)
{
    if (!m_options.loginItem)
        m_ownLoginItem = std::make_unique<AutostartLoginItem>();
    m_loginItem = m_options.loginItem ? m_options.loginItem : m_ownLoginItem.get();
    if (!m_options.urlOpener)
        m_ownUrlOpener = std::make_unique<DesktopUrlOpener>(m_clock);
    m_urlOpener = m_options.urlOpener ? m_options.urlOpener : m_ownUrlOpener.get();
}

KivoApplication::~KivoApplication()
{
    // Its bus connection goes first: no click may reach what is being taken down.
    if (m_notifier) {
        disconnect(m_notifier.get(), nullptr, this, nullptr);
        m_notifier->setCenter(nullptr);
    }
    m_menuBar.reset();
    m_menuBarAlerts.reset();
    m_menuBarWindow.reset();
    m_menuBarAccount.reset();
    m_desktopWindow.reset();
    m_notifier.reset();
}

std::optional<int> KivoApplication::launch()
{
    const QString root = m_options.dataDirectory.isEmpty() ? DesktopRuntime::root() : m_options.dataDirectory;
    if (!m_options.appID.isEmpty()) {
        m_instance = std::make_unique<SingleInstance>(m_options.appID, m_options.runtimeFolder, m_clock);
        m_instance->setLaunchToken({m_options.startupID, m_options.activationToken});
        // A copy started without this session's runtime folder (a terminal, su, ssh) still
        // meets this one at the files both would write.
        QStringList guarded{root};
        if (m_ownDefaults)
            guarded << QFileInfo(JsonFileDefaults::standardPath()).absolutePath();
        m_instance->setGuardedFolders(guarded);
        switch (m_instance->claim()) {
        case SingleInstance::Claim::first: break;
        case SingleInstance::Claim::handedOver:
            // Started from a terminal, this copy would otherwise end without a word.
            std::fprintf(
                stderr, "%s\n",
                qPrintable(localizedText(u"Kivo Ads is already running; its window was brought to the front."_s)));
            return 0;
        case SingleInstance::Claim::unanswered:
            // Starting as well would have two copies write the same files.
            return fail(runningElsewhere(m_instance->runningCopy()));
        case SingleInstance::Claim::noLock:
            // Running unguarded could have two copies write the same files.
            return fail(localizedText(u"Kivo Ads cannot make sure that only one copy of it runs, so it does not "
                                      u"start.\n\n%@\n\nSet XDG_RUNTIME_DIR to a folder only you can "
                                      u"use, then open Kivo Ads again."_s,
                                      {m_instance->problem()}));
        }
        connect(m_instance.get(), &SingleInstance::showRequested, this,
                [this](const SingleInstance::LaunchToken &token) {
                    openForLaunch(token.startupID, token.activationToken);
                });
    }

    // Closing the window leaves the client running in the tray; without a tray closing it
    // quits (below), as nothing would be left to bring the client back.
    QApplication::setQuitOnLastWindowClosed(false);
    // The style keeps what it drew for reuse, a scroll bar for every length it ever met:
    // within Qt's 10 MiB a client that runs for days kept growing with every section shown.
    QPixmapCache::setCacheLimit(pixmapCacheKiB);
    buildMainMenu();
    installNotifications();

    // Only under the lock, where no other copy can be writing the same files.
    if (m_instance && m_instance->holdsLock())
        removeLeftoverWrites(root);
    std::unique_ptr<DesktopStore> store;
    try {
        store = std::make_unique<DesktopStore>(root);
    } catch (const Error &error) {
        return fail(error.description());
    } catch (const std::exception &error) {
        return fail(QString::fromLocal8Bit(error.what()));
    }

    // The page as soon as nothing can stop the launch (a refused start makes no engine and
    // writes nothing): the engine loads it on this thread too, so what is built after the
    // ask runs while the page's process starts and its request is out.
    std::unique_ptr<PelorinAccount> account = DesktopWindowController::startAccount(m_storage, m_clock);

    // The process's one set of seams, handed to the window and the tray.
    const PlatformSeams seams{*m_loginItem, *m_urlOpener, m_preferences, m_notifications, m_defaults};
    m_desktopWindow = std::make_unique<DesktopWindowController>(std::move(account), std::move(store), seams, m_clock,
                                                                *m_notifier, m_storage, m_unplacedMenu.release());

    m_menuBarAccount = std::make_unique<SignedInMenuBarAccount>(m_desktopWindow->model().account(),
                                                                &m_desktopWindow->shell().account().api());
    m_menuBarWindow = std::make_unique<ShellMenuBarWindow>(m_desktopWindow->shell());
    // The tray shares the window's alerts centre.
    m_menuBarAlerts = std::make_unique<MenuBarAlertsCenter>(
        m_desktopWindow->shell().alerts(), [notifier = m_notifier.get()](bool on) { return notifier->setEnabled(on); });
    MenuBarTray::Environment tray;
    tray.goals = &m_desktopWindow->shell().account().goals();
    m_menuBar = std::make_unique<MenuBarTray>(*m_menuBarAccount, *m_menuBarWindow, m_menuBarAlerts.get(), seams,
                                              m_clock, std::move(tray));
    connect(m_menuBar.get(), &MenuBarTray::windowRequested, this, &KivoApplication::openDesktopWindow);
    MenuBarRefreshTimer *refresher = &m_menuBar->refresher();
    refreshTogether(
        m_desktopWindow->shell(), m_menuBar->store(), [refresher] { refresher->refresh(); }, this);
    // Asked at each close: a tray that came after the launch holds the client from then on.
    connect(m_desktopWindow.get(), &DesktopWindowController::windowClosed, this, [this] {
        if (m_menuBar && !m_menuBar->statusItem().isAvailable()) {
            qCInfo(logApp, "Kivo Ads: window closed with no tray on this desktop; quitting");
            QCoreApplication::quit();
        }
    });

    if (m_options.appID == desktopID)
        LaunchAtLogin::ensureEnabled(*m_loginItem, m_preferences);

    const bool trayShown = m_menuBar->statusItem().isAvailable();
    m_firstWindow =
        std::make_unique<FirstWindow>(trayShown, m_menuBar->store(), m_clock, [this] { openDesktopWindow(); });
    // The window on its way reads as if it showed already: Home's reads go out with the
    // tray's, and the window that opens after the tray's figure reads none of them again.
    if (trayShown)
        m_desktopWindow->shell().setShown(true);
    return std::nullopt;
}

int KivoApplication::fail(const QString &description)
{
    // Also where no one sees the alert: a terminal, a session log.
    qCCritical(logApp).noquote() << "Kivo Ads: cannot start:" << description;
    if (m_options.showFailure)
        m_options.showFailure(description);
    return 1;
}

void KivoApplication::buildMainMenu()
{
    QStringList sections;
    for (const ShellSection section : allShellSections)
        sections << sectionTitle(section);
    auto *menu = new MainMenu(sections);
    connect(menu, &MainMenu::openWindowRequested, this, &KivoApplication::openDesktopWindow);
    connect(menu, &MainMenu::openWebsiteRequested, this, [this] { m_urlOpener->open(Preferences::websiteURL()); });
    connect(menu, &MainMenu::quitRequested, this, [] { QCoreApplication::quit(); });
    connect(menu, &MainMenu::sectionRequested, this, &KivoApplication::goToSection);
    connect(menu, &MainMenu::quickSwitcherRequested, this, &KivoApplication::showQuickSwitcher);
    m_unplacedMenu.reset(menu);
    m_mainMenu = m_unplacedMenu.get();
}

void KivoApplication::removeLeftoverWrites(const QString &root)
{
    // A write cut short by a crash leaves its temporary file beside the target. This is the
    // one running copy and none of its writes has begun, so whatever is there is left over.
    PrivateFiles::removeLeftovers(QDir(root).filePath(u"desktop.json"_s));
    PrivateFiles::removeLeftovers(JsonFileDefaults::standardPath());
    PrivateFiles::removeLeftovers(AutostartLoginItem::standardEntryPath(), PrivateFiles::Links::replace);
    RuntimeFolder::removeLeftovers(m_options.appID);
}

void KivoApplication::installNotifications()
{
    m_notifier = std::make_unique<SystemAlertNotifier>(m_notifications, m_preferences);
    m_notifier->setCenter(DBusNotificationCenter::create(QDBusConnection::sessionBus(), localizedText(u"Kivo Ads"_s),
                                                         desktopID, desktopID));
    connect(m_notifier.get(), &SystemAlertNotifier::openRequested, this, &KivoApplication::openNotification);
}

void KivoApplication::openDesktopWindow()
{
    if (m_firstWindow)
        m_firstWindow->forgo();
    if (!m_desktopWindow)
        return;
    m_desktopWindow->showWindow();
    // The launcher's token went to the first window, however it opened; nothing started
    // later may carry it.
    if (!std::exchange(m_windowShown, true))
        qunsetenv("XDG_ACTIVATION_TOKEN");
}

void KivoApplication::openForLaunch(const QByteArray &startupID, const QByteArray &activationToken)
{
    if (!m_desktopWindow)
        return;
    LaunchFeedback::present(startupID, activationToken, [this]() -> QWidget * {
        openDesktopWindow();
        return m_desktopWindow->window();
    });
}

void KivoApplication::goToSection(int tag)
{
    if (!m_desktopWindow || tag < 0 || tag >= int(allShellSections.size()))
        return;
    // As a campaign's sheet goes with its section: a sheet left open would hold the keys
    // while the section behind it changed.
    m_desktopWindow->closeSheets();
    openDesktopWindow();
    ShellModel &shell = m_desktopWindow->shell();
    shell.setShowingSwitcher(false);
    shell.setSection(allShellSections[std::size_t(tag)]);
}

void KivoApplication::showQuickSwitcher()
{
    if (!m_desktopWindow)
        return;
    m_desktopWindow->closeSheets();
    openDesktopWindow();
    m_desktopWindow->shell().setShowingSwitcher(true);
}

void KivoApplication::openNotification(const QString &brandID)
{
    if (!m_desktopWindow)
        return;
    openDesktopWindow();
    ShellModel &shell = m_desktopWindow->shell();
    shell.setShowingSwitcher(false);
    const QList<Brand> &brands = m_desktopWindow->model().account().brands();
    const bool listed =
        std::any_of(brands.begin(), brands.end(), [&](const Brand &brand) { return brand.brandID == brandID; });
    if (listed)
        shell.selectBusiness(brandID);
    shell.setSection(ShellSection::alerts);
}

void KivoApplication::showFailureAlert(const QString &description)
{
    QMessageBox alert(QMessageBox::Critical, localizedText(u"Kivo Ads"_s), description, QMessageBox::Ok);
    alert.exec();
}

} // namespace kivo
