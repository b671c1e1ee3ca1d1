// The client as it starts for a user, against the stand-in on https://kivo.localhost
// (port 443 of the test's own network namespace), with a data directory and home of the
// test's own.
#include "ads/ui/AdDetailView.h"
#include "ads/ui/AdsContent.h"
#include "ads/ui/AdsScreen.h"
#include "alerts/SystemAlertNotifier.h"
#include "app/FirstWindow.h"
#include "app/ShellModel.h"
#include "app/ui/DesktopWindow.h"
#include "app/ui/DesktopWindowController.h"
#include "app/ui/KivoApplication.h"
#include "home/SalesScreenData.h"
#include "home/ui/HomeScreen.h"
#include "home/ui/SalesContent.h"
#include "home/ui/SalesScreen.h"
#include "insights/ui/AskComposer.h"
#include "insights/ui/AskContentView.h"
#include "insights/ui/AskScreen.h"
#include "kit/ui/Input.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/Theme.h"
#include "kit/ui/WebSurface.h"
#include "ledger/ui/BrainContent.h"
#include "ledger/ui/BrainScreen.h"
#include "ledger/ui/DecisionLogView.h"
#include "menubar/ui/MenuBarPanelController.h"
#include "menubar/ui/MenuBarTray.h"
#include "platform/LoginItem.h"
#include "platform/UrlOpener.h"
#include "platform/ui/LaunchFeedback.h"
#include "session/PelorinAccount.h"
#include "shell/ui/AppShellView.h"
#include "support/FakeLoginItem.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingUrlOpener.h"
#include "support/RootMessages.h"
#include "support/TrayFigure.h"
#include "support/XvfbDisplay.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/ui/BrowserPane.h"
#include "workspaces/ui/OpenInView.h"
#include "workspaces/web/WorkspaceBrowser.h"
#include "workspaces/web/WorkspaceStorage.h"

#include "StandInService.h"
#include "StandInSession.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>
#include <QtQuickWidgets/QQuickWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;

namespace {

// A file mapped as code is, read-only and executable: whether its pages stay mapped in
// this process.
class MappedCode
{
public:
    MappedCode()
    {
        if (!m_file.open())
            return;
        m_file.write(QByteArray(qsizetype(m_length), 'k'));
        m_file.flush();
        void *at = ::mmap(nullptr, m_length, PROT_READ | PROT_EXEC, MAP_PRIVATE, m_file.handle(), 0);
        if (at != MAP_FAILED)
            m_bytes = static_cast<const char *>(at);
    }
    ~MappedCode()
    {
        if (m_bytes)
            ::munmap(const_cast<char *>(m_bytes), m_length);
    }

    bool valid() const { return m_bytes != nullptr; }
    // Reads every page, which maps it.
    void touch() const
    {
        volatile char sum = 0;
        for (std::size_t at = 0; at < m_length; at += pageSize())
            sum = char(sum + m_bytes[at]);
    }
    // How many of its pages are mapped now.
    std::size_t presentPages() const
    {
        const int pagemap = ::open("/proc/self/pagemap", O_RDONLY);
        std::vector<std::uint64_t> entries(m_length / pageSize());
        const ssize_t read = ::pread(pagemap, entries.data(), entries.size() * 8,
                                     off_t(reinterpret_cast<std::uintptr_t>(m_bytes) / pageSize() * 8));
        ::close(pagemap);
        std::size_t present = 0;
        for (ssize_t i = 0; i < read / 8; ++i)
            present += (entries[std::size_t(i)] >> 63) & 1;
        return present;
    }
    std::size_t pages() const { return m_length / pageSize(); }

private:
    static std::size_t pageSize() { return std::size_t(::sysconf(_SC_PAGESIZE)); }

    std::size_t m_length = 16 * pageSize();
    QTemporaryFile m_file;
    const char *m_bytes = nullptr;
};

class LaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!service.start())
            GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
        ASSERT_TRUE(folder.isValid());
        data = folder.filePath(u"data"_s);
    }

    void TearDown() override
    {
        // Every page goes with the delegate, before the browser stores.
        delegate.reset();
    }

    // A session signed in on an earlier run, kept in the account's browser store.
    void saveSession()
    {
        keepSession(storage.persistent(WorkspaceStorage::pelorinAccountID()),
                    QByteArray::fromStdString(service.openSession()), QUrl(u"https://kivo.localhost"_s),
                    u"kivo.localhost"_s);
    }

    // `beforeLoop` runs as the launch returns, before the loop opens the launch's window.
    void launch(const QString &appID = u"com.pelorin.desktop"_s, const std::function<void()> &beforeLoop = {})
    {
        KivoApplication::Options options;
        options.appID = appID;
        options.dataDirectory = data;
        options.showFailure = [this](const QString &description) { failures << description; };
        options.loginItem = &loginItem;
        options.urlOpener = &opener;
        options.defaults = &defaults;
        options.storage = &storage;
        delegate = std::make_unique<KivoApplication>(options);
        ASSERT_EQ(delegate->launch(), std::nullopt);
        ASSERT_NE(delegate->desktopWindow(), nullptr);
        // The window opens as the loop starts, after the tray: the first figure needs no window.
        ASSERT_EQ(window(), nullptr);
        ASSERT_NE(delegate->menuBar(), nullptr);
        if (beforeLoop)
            beforeLoop();
        ASSERT_TRUE(waitUntil([this] { return window() && window()->isVisible(); }));
    }

    DesktopWindow *window() const { return delegate->desktopWindow()->window(); }
    PelorinAccount &account() const { return delegate->desktopWindow()->model().account(); }
    ShellModel &shell() const { return delegate->desktopWindow()->shell(); }

    // The saved business in the settings file on disk.
    QString savedBrandID() const
    {
        QFile file(data + u"/desktop.json"_s);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(u"selectedBrandID"_s).toString();
    }

    QAction *menuItem(const QString &menu, const QString &item) const
    {
        for (QAction *top : delegate->mainMenu()->actions()) {
            // The titles carry their Alt letters.
            if (QString(top->text()).remove(QLatin1Char('&')) != menu)
                continue;
            for (QAction *action : top->menu()->actions()) {
                if (action->text() == item)
                    return action;
            }
        }
        return nullptr;
    }

    StandInService service;
    QTemporaryDir folder;
    QString data;
    MemoryDefaults defaults;
    FakeLoginItem loginItem;
    RecordingUrlOpener opener;
    QStringList failures;
    // One per process, as in the program: every copy launched here shares it.
    WorkspaceStorage storage;
    std::unique_ptr<KivoApplication> delegate;
};

TEST_F(LaunchTest, OpensTheWindowWithItsMenusAndKeepsTheLoginItemInLine)
{
    launch();
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(window()->isVisible());
    // The test screen is narrower than the window's size: the window, its frame included,
    // takes what the screen has.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(window()->frameGeometry()));
    EXPECT_EQ(window()->width(), available.width() - (window()->frameGeometry().width() - window()->width()));
    EXPECT_EQ(window()->windowTitle(), u"Kivo Ads"_s);
    EXPECT_EQ(window()->menuBar(), delegate->mainMenu());
    QStringList menus;
    for (const QAction *top : delegate->mainMenu()->actions())
        menus << top->text();
    EXPECT_EQ(menus, (QStringList{u"&Kivo Ads"_s, u"&Edit"_s, u"&Go"_s, u"&Window"_s}));
    // The shell's root view is the whole window, on Home.
    EXPECT_EQ(window()->centralWidget(), delegate->desktopWindow()->view());
    EXPECT_EQ(shell().section(), ShellSection::home);
    // The tray item exists; with no tray host (offscreen) it says it is not shown.
    ASSERT_NE(delegate->menuBar(), nullptr);
    EXPECT_FALSE(delegate->menuBar()->statusItem().isAvailable());
    // The first launch writes the settings file and registers the login item (the wish
    // is on until the user turns it off).
    EXPECT_TRUE(QFile::exists(data + u"/desktop.json"_s));
    EXPECT_EQ(loginItem.registerCalls, 1);
    EXPECT_EQ(loginItem.current, LoginItem::Status::enabled);

    menuItem(u"Kivo Ads"_s, u"Kivo Ads · kivo.localhost"_s)->trigger();
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(u"https://kivo.localhost"_s)});
}

TEST_F(LaunchTest, UnderAnotherApplicationIdOrNoneTheLoginItemIsLeftAlone)
{
    for (const QString &appID : {u"com.example.other"_s, QString()}) {
        launch(appID);
        EXPECT_TRUE(window()->isVisible());
        EXPECT_NE(delegate->notifier(), nullptr);
        EXPECT_EQ(loginItem.registerCalls + loginItem.unregisterCalls, 0) << appID.toStdString();
        delegate.reset();
    }
    // Without an id no copy claims the single-instance lock: a second one runs too.
    launch(QString());
    KivoApplication::Options options;
    options.dataDirectory = folder.filePath(u"second"_s);
    options.loginItem = &loginItem;
    options.urlOpener = &opener;
    options.storage = &storage;
    KivoApplication second(options);
    EXPECT_EQ(second.launch(), std::nullopt);
}

// However the first window opened (from the tray before the launch opened it, say), the
// launcher's token went to it: nothing started later inherits it.
TEST_F(LaunchTest, TheLaunchersTokenGoesWithTheFirstWindowHoweverItOpened)
{
    qputenv("XDG_ACTIVATION_TOKEN", "launcher-token");
    launch(u"com.pelorin.desktop"_s, [this] { delegate->openDesktopWindow(); });
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}

TEST_F(LaunchTest, ClosingTheWindowKeepsTheClientAndOpenBringsTheSameWindowBackOnItsSection)
{
    launch();
    DesktopWindow *shown = window();
    menuItem(u"Go"_s, u"Sales"_s)->trigger();
    ASSERT_EQ(shell().section(), ShellSection::sales);
    ASSERT_TRUE(shown->close());
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    menuItem(u"Kivo Ads"_s, u"Open Kivo Ads"_s)->trigger();
    EXPECT_EQ(window(), shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shell().section(), ShellSection::sales);

    // The tray item's way back in.
    shown->close();
    delegate->menuBar()->panelController().openApp();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shell().section(), ShellSection::sales);
}

TEST_F(LaunchTest, ClosingLetsTheWindowGoAndOpeningShowsItsSectionBusinessPeriodAndDataAgain)
{
    saveSession();
    launch();
    ASSERT_TRUE(waitUntil([this] { return !account().brands().isEmpty(); }));
    shell().selectBusiness(u"brand_northwind"_s);
    shell().setDays(30);
    menuItem(u"Go"_s, u"Sales"_s)->trigger();
    auto *store = shell().screenStore<SalesScreenData>(ShellSection::sales);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(waitUntil([store] { return store->snapshot().has_value() && !store->loading(); }));
    // The reads those choices started, the tray's too, come to their end.
    for (std::size_t before = SIZE_MAX, tries = 0; service.requests().size() != before && tries < 20; ++tries) {
        before = service.requests().size();
        waitUntil([] { return false; }, 1500);
    }

    // Code the process mapped while the window was open, as a library's would be.
    const MappedCode code;
    ASSERT_TRUE(code.valid());
    code.touch();
    ASSERT_EQ(code.presentPages(), code.pages());

    const QPointer<DesktopWindow> closed = window();
    const QPointer<QWidget> screen = delegate->desktopWindow()->view()->screen();
    ASSERT_TRUE(closed->close());
    // The window, its screens and its native window go; the main menu stays for the next.
    ASSERT_TRUE(waitUntil([&closed] { return closed.isNull(); }));
    // Memory is given back by letting go of what only the window held, never by unmapping
    // pages the process mapped: they would only be read in again.
    EXPECT_EQ(code.presentPages(), code.pages());
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(delegate->desktopWindow()->view(), nullptr);
    ASSERT_NE(delegate->mainMenu(), nullptr);
    service.clearRequests();

    menuItem(u"Kivo Ads"_s, u"Open Kivo Ads"_s)->trigger();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->menuBar(), delegate->mainMenu());
    EXPECT_EQ(shell().section(), ShellSection::sales);
    EXPECT_EQ(shell().days(), 30);
    EXPECT_EQ(shell().business()->brandID, u"brand_northwind"_s);
    // The stores' data shows at once, and nothing is asked of the service again for it.
    auto *sales = qobject_cast<SalesScreen *>(delegate->desktopWindow()->view()->screen());
    ASSERT_NE(sales, nullptr);
    ASSERT_NE(sales->content(), nullptr);
    EXPECT_TRUE(sales->content()->isVisible());
    // The tray refreshes today's figure when the application becomes active, as it did
    // before; nothing the window shows is asked again.
    waitUntil([] { return false; }, 1500);
    for (const StandInRequest &request : service.requests()) {
        const bool trays =
            request.path == "/api/v1/brain/recovery/readiness"
            || (request.path == "/api/v1/overview/metrics" && request.query.find("days=1") != std::string::npos);
        if (!trays)
            ADD_FAILURE() << "asked again: " << request.path << "?" << request.query;
    }

    // Closed and opened again, as a second copy asks: still the same.
    window()->close();
    ASSERT_TRUE(waitUntil([this] { return window() == nullptr; }));
    delegate->openDesktopWindow();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_NE(qobject_cast<SalesScreen *>(delegate->desktopWindow()->view()->screen()), nullptr);
}

TEST_F(LaunchTest, ClosingAndOpeningTheWindowBringsBackWhatWasTypedAndChosenOnItsScreens)
{
    saveSession();
    launch();
    ASSERT_TRUE(waitUntil([this] { return !account().brands().isEmpty(); }));
    const auto screen = [this] { return delegate->desktopWindow()->view()->screen(); };
    // Closed to the tray, let go, and opened again from the menu.
    const auto closeAndOpen = [this] {
        window()->close();
        ASSERT_TRUE(waitUntil([this] { return window() == nullptr; }));
        menuItem(u"Kivo Ads"_s, u"Open Kivo Ads"_s)->trigger();
        ASSERT_NE(window(), nullptr);
        ASSERT_TRUE(window()->isVisible());
    };

    // Ads: a chip, a search, a sort and a campaign's sheet.
    menuItem(u"Go"_s, u"Ads"_s)->trigger();
    const auto ads = [&screen] {
        auto *shown = qobject_cast<AdsScreen *>(screen());
        return shown ? shown->content() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&ads] { return ads() && !ads()->rows().isEmpty(); }));
    ads()->setFilter(AdsDisplay::Filter::meta);
    ASSERT_FALSE(ads()->rows().isEmpty());
    const QString search = ads()->rows().first().name.left(3);
    ads()->searchField()->setText(search);
    ads()->tapColumn(AdsDisplay::SortKey::orders);
    const QList<AdRow> rows = ads()->rows();
    ads()->openSheet(rows.first());
    ASSERT_TRUE(ads()->sheet()->isVisible());
    closeAndOpen();
    ASSERT_NE(ads(), nullptr);
    EXPECT_EQ(ads()->filter(), AdsDisplay::Filter::meta);
    EXPECT_EQ(ads()->searchField()->text(), search);
    EXPECT_EQ(ads()->sort().key, AdsDisplay::SortKey::orders);
    EXPECT_EQ(ads()->rows(), rows);
    ASSERT_TRUE(waitUntil([&ads] { return ads()->sheet() && ads()->sheet()->isVisible(); }));
    EXPECT_EQ(ads()->sheet()->row().id, rows.first().id);
    test::click(ads()->sheet()->doneButton());

    // Ask: the question being typed.
    menuItem(u"Go"_s, u"Ask Kivo AI"_s)->trigger();
    const auto ask = [&screen] { return qobject_cast<AskScreen *>(screen()); };
    ASSERT_TRUE(waitUntil([&ask] { return ask() && ask()->composer()->isVisible(); }));
    ask()->composer()->setDraft(u"Which campaign should I pause?"_s);
    closeAndOpen();
    ASSERT_NE(ask(), nullptr);
    EXPECT_EQ(ask()->composer()->draft(), u"Which campaign should I pause?"_s);

    // Brain: the decision log's search, typed and not yet submitted.
    menuItem(u"Go"_s, u"Brain"_s)->trigger();
    const auto log = [&screen]() -> DecisionLogView * {
        auto *shown = qobject_cast<BrainScreen *>(screen());
        return shown && shown->content() ? shown->content()->decisionLog() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&log] { return log() && log()->isVisible(); }));
    log()->searchField()->setText(u"budget"_s);
    closeAndOpen();
    ASSERT_TRUE(waitUntil([&log] { return log() && log()->isVisible(); }));
    EXPECT_EQ(log()->searchField()->text(), u"budget"_s);

    // The Jump-to palette left open, with what was typed in it.
    menuItem(u"Go"_s, u"Jump to…"_s)->trigger();
    ASSERT_NE(delegate->desktopWindow()->view()->switcher(), nullptr);
    delegate->desktopWindow()->view()->switcher()->queryField()->setText(u"sal"_s);
    closeAndOpen();
    QuickSwitcherView *palette = delegate->desktopWindow()->view()->switcher();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->queryField()->text(), u"sal"_s);
    EXPECT_EQ(palette->selection(), u"section:sales"_s);
}

TEST_F(LaunchTest, GoItemsCloseTheJumpPaletteAndShowTheirSection)
{
    launch();
    window()->close();
    menuItem(u"Go"_s, u"Jump to…"_s)->trigger();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(shell().showingSwitcher());

    window()->close();
    menuItem(u"Go"_s, u"Alerts"_s)->trigger();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_FALSE(shell().showingSwitcher());
    EXPECT_EQ(shell().section(), ShellSection::alerts);

    // The sections with screens of their own show them.
    menuItem(u"Go"_s, u"Ads"_s)->trigger();
    EXPECT_NE(qobject_cast<AdsScreen *>(delegate->desktopWindow()->view()->screen()), nullptr);
    menuItem(u"Go"_s, u"Open in…"_s)->trigger();
    EXPECT_NE(qobject_cast<OpenInView *>(delegate->desktopWindow()->view()->screen()), nullptr);
    menuItem(u"Go"_s, u"Ask Kivo AI"_s)->trigger();
    EXPECT_NE(qobject_cast<AskScreen *>(delegate->desktopWindow()->view()->screen()), nullptr);
    menuItem(u"Go"_s, u"Brain"_s)->trigger();
    EXPECT_NE(qobject_cast<BrainScreen *>(delegate->desktopWindow()->view()->screen()), nullptr);
    menuItem(u"Go"_s, u"Alerts"_s)->trigger();

    // Tags outside the nine sections do nothing.
    delegate->goToSection(9);
    delegate->goToSection(-1);
    EXPECT_EQ(shell().section(), ShellSection::alerts);
}

TEST_F(LaunchTest, ASecondLaunchHandsOverAndExitsWithoutTouchingItsDataDirectory)
{
    launch();
    window()->close();
    ASSERT_FALSE(window()->isVisible());

    // The same user and runtime folder (this test's), another data directory: the copy
    // must not get as far as making it.
    const QString otherData = folder.filePath(u"other-data"_s);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PELORIN_DESKTOP_DATA"_s, otherData);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QString::fromUtf8(KIVO_PROGRAM), {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // The running copy answers from its event loop while the second one waits.
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitUntil([this] { return window() && window()->isVisible(); }));
    EXPECT_FALSE(QFileInfo::exists(otherData));
}

TEST_F(LaunchTest, ANotificationClickOpensTheAlertsOfItsBusinessWhenTheAccountHasIt)
{
    saveSession();
    launch();
    ASSERT_TRUE(waitUntil([this] { return !account().brands().isEmpty(); }));
    ASSERT_EQ(shell().business()->brandID, u"brand_saffron"_s);
    window()->close();
    shell().setShowingSwitcher(true);

    SystemAlertNotifier *notifier = delegate->notifier();
    ASSERT_NE(notifier, nullptr);
    const auto open = [notifier](const QString &brandID) { Q_EMIT notifier->openRequested(brandID); };
    open(u"brand_northwind"_s);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_FALSE(shell().showingSwitcher());
    EXPECT_EQ(shell().section(), ShellSection::alerts);
    EXPECT_EQ(shell().business()->brandID, u"brand_northwind"_s);
    // The settings file is written on a thread of its own.
    EXPECT_TRUE(waitUntil([this] { return savedBrandID() == u"brand_northwind"_s; })) << savedBrandID().toStdString();

    // A business the account does not list leaves the selection as it was.
    shell().setSection(ShellSection::home);
    open(u"brand_gone"_s);
    EXPECT_EQ(shell().section(), ShellSection::alerts);
    EXPECT_EQ(shell().business()->brandID, u"brand_northwind"_s);
    EXPECT_EQ(savedBrandID(), u"brand_northwind"_s);
}

TEST_F(LaunchTest, ANotificationClickBeforeTheAccountKnowsItsBusinessesStillOpensAlerts)
{
    launch();
    ASSERT_TRUE(account().brands().isEmpty());
    Q_EMIT delegate->notifier()->openRequested(u"brand_northwind"_s);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(shell().section(), ShellSection::alerts);
    EXPECT_TRUE(savedBrandID().isEmpty());
}

// Runs its action at the first showing of a desktop window.
class FirstShow : public QObject
{
public:
    explicit FirstShow(std::function<void()> action) : m_action(std::move(action)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_action && qobject_cast<DesktopWindow *>(watched))
            std::exchange(m_action, {})();
        return false;
    }

private:
    std::function<void()> m_action;
};

// The web view draws through the accelerated path only on a real window system (the
// offscreen platform has none), and only there could its first showing re-create the
// window. Elsewhere the test runs itself again on an X display of its own.
class LaunchOnXTest : public LaunchTest
{
protected:
    static bool onX() { return QGuiApplication::platformName() == u"xcb"_s; }

    void SetUp() override
    {
        // The copy on the display serves the stand-in; this one leaves it the port.
        if (onX())
            LaunchTest::SetUp();
    }

    // Runs this test in a copy of the program on an X display: its exit code and output,
    // none without a display.
    std::optional<std::pair<int, QString>> runOnX(bool withTray = false)
    {
        XvfbDisplay display;
        if (!display.start() || (withTray && (!display.startWindowManager() || display.startTrayHost().isEmpty())))
            return std::nullopt;
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess copy;
        copy.setProcessEnvironment(display.environment(QProcessEnvironment::systemEnvironment()));
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   {u"--gtest_filter=%1.%2"_s.arg(QString::fromLatin1(test->test_suite_name()),
                                                  QString::fromLatin1(test->name()))});
        if (!copy.waitForFinished(240000))
            copy.kill();
        copy.waitForFinished(5000);
        const int code = copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
        return std::pair{code, QString::fromLocal8Bit(copy.readAll())};
    }

    // Off X: the outcome of this test in a copy on an X display is this test's.
    void runElsewhere(bool withTray = false)
    {
        const auto run = runOnX(withTray);
        if (!run)
            GTEST_SKIP() << "no X display could be started";
        const auto &[code, output] = *run;
        if (output.contains(u"[  SKIPPED ] 1 test"_s))
            GTEST_SKIP() << output.toStdString();
        EXPECT_EQ(code, 0) << output.toStdString();
        EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
    }
};

TEST_F(LaunchOnXTest, TheWindowKeepsItsNativeWindowWhenOpenInShowsItsFirstPage)
{
    if (!onX()) {
        runElsewhere();
        return;
    }
    // Drawn as the program draws, web views in software.
    applyTheme(*qApp);
    // One workspace whose tab is a page of the stand-in, so that Open in… shows it.
    ASSERT_TRUE(QDir().mkpath(data));
    QFile settings(data + u"/desktop.json"_s);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"version": 1, "selectedWorkspace": "6F9619FF-8B86-D011-B42D-00C04FC964FF",
        "workspaces": [{"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "name": "Shop",
            "tabs": [{"id": "0E984725-C51C-4BF4-9960-E1C80E27ABA0", "title": "Shop", "kind": "web",
                      "url": "https://kivo.localhost/"}],
            "selectedTab": "0E984725-C51C-4BF4-9960-E1C80E27ABA0"}],
        "lastPelorinURL": "https://kivo.localhost/dashboard", "lastSection": "Workspaces"})");
    settings.close();
    saveSession();
    launch();
    ASSERT_TRUE(waitUntil([this] { return !account().brands().isEmpty(); }));
    ASSERT_TRUE(waitUntil([this] { return QGuiApplication::focusWindow() == window()->windowHandle(); }));
    const WId id = window()->winId();
    const QPointer<QWindow> handle = window()->windowHandle();
    int activations = 0;
    QObject::connect(delegate->desktopWindow()->view(), &AppShellView::activated, [&activations] { ++activations; });

    menuItem(u"Go"_s, u"Open in…"_s)->trigger();
    auto *openIn = qobject_cast<OpenInView *>(delegate->desktopWindow()->view()->screen());
    ASSERT_NE(openIn, nullptr);
    ASSERT_NE(openIn->pane(), nullptr);
    WorkspaceBrowser *browser = openIn->pane()->browser();
    ASSERT_TRUE(
        waitUntil([browser] { return browser->url() == QUrl(u"https://kivo.localhost/"_s) && !browser->loading(); }));
    // The page draws through a widget the view adds once its renderer is up.
    QWebEngineView *view = openIn->pane()->surface()->view();
    ASSERT_TRUE(waitUntil([view] { return view->findChild<QQuickWidget *>() != nullptr; }));
    // A re-created window gets the focus back soon after; give it that time.
    waitUntil([&activations] { return activations > 0; }, 2000);

    EXPECT_EQ(window()->windowHandle(), handle.data());
    EXPECT_FALSE(handle.isNull());
    EXPECT_EQ(window()->winId(), id);
    EXPECT_EQ(QGuiApplication::focusWindow(), window()->windowHandle());
    EXPECT_EQ(activations, 0);
}

// With a tray the launch's first figure is the tray's: the window opens after it, and
// Home, which read with the tray, reads nothing again.
TEST_F(LaunchOnXTest, WithATrayTheWindowOpensAfterTheTraysFigureAndNoReadGoesOutTwice)
{
    if (!onX()) {
        runElsewhere(true);
        return;
    }
    saveSession();
    std::optional<bool> figureFirst;
    QElapsedTimer sinceLaunch;
    qint64 shownAfter = 0;
    FirstShow shown([&] {
        shownAfter = sinceLaunch.elapsed();
        figureFirst = showsFigure(delegate->menuBar());
    });
    qApp->installEventFilter(&shown);
    sinceLaunch.start();
    launch();
    ASSERT_TRUE(delegate->menuBar()->statusItem().isAvailable());
    ASSERT_TRUE(figureFirst.has_value());
    // Unless the tray took longer than the launch waits for it, as a busy machine may.
    EXPECT_TRUE(*figureFirst || shownAfter >= FirstWindow::longest.count())
        << "the window opened before the tray's figure, after " << shownAfter << " ms";
    EXPECT_EQ(shell().section(), ShellSection::home);
    // What the launch read, until nothing more comes.
    for (std::size_t before = SIZE_MAX, tries = 0; service.requests().size() != before && tries < 20; ++tries) {
        before = service.requests().size();
        waitUntil([] { return false; }, 1500);
    }
    std::map<std::string, int> times;
    for (const StandInRequest &request : service.requests()) {
        if (request.method == "GET" && request.path.starts_with("/api/v1/") && request.path != "/api/v1/health")
            ++times[request.path + "?" + request.query];
    }
    EXPECT_FALSE(times.empty());
    for (const auto &[read, count] : times)
        EXPECT_EQ(count, 1) << read;
    // Home shows what it read with the tray.
    auto *home = qobject_cast<HomeScreen *>(delegate->desktopWindow()->view()->screen());
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->content(), nullptr);
    EXPECT_TRUE(home->content()->isVisible());
}

// A later copy hands its launch over: the window the user sees is the one the window
// manager is asked to activate, with the launch's time, and the launch's feedback ends,
// whether the window was shown or let go in the tray.
TEST_F(LaunchOnXTest, ALaunchHandedOverActivatesTheWindowShownAndEndsItsFeedbackAlsoWhenTheWindowWasLetGo)
{
    if (!onX()) {
        runElsewhere();
        return;
    }
    launch();
    const QByteArray display = qgetenv("DISPLAY");
    const auto handOver = [&](const QByteArray &id) {
        RootMessages heard(display);
        ASSERT_TRUE(heard.connected());
        delegate->openForLaunch(id, {});
        ASSERT_NE(window(), nullptr);
        EXPECT_TRUE(window()->isVisible());
        heard.collect();
        ASSERT_TRUE(heard.activation) << id.constData();
        EXPECT_EQ(heard.activation->window, xcb_window_t(window()->winId())) << id.constData();
        EXPECT_EQ(heard.activation->time, *LaunchFeedback::launchTime(id));
        EXPECT_EQ(heard.startupWindow, xcb_window_t(window()->winId()));
        EXPECT_EQ(QByteArray(heard.startup.constData()), "remove: ID=" + id);
    };

    handOver("launcher-1-host-kivo-ads_TIME777");
    window()->close();
    ASSERT_TRUE(waitUntil([this] { return window() == nullptr; }));
    handOver("launcher-2-host-kivo-ads_TIME778");
}

} // namespace
