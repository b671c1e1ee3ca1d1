#include "workspaces/web/WorkspaceBrowser.h"
#include "StandInService.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/WaitUntil.h"
#include "workspaces/BrowserPolicy.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/web/WorkspaceBrowserFactory.h"
#include "workspaces/web/WorkspaceStorage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include <QWebEngineLoadingInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace kivo;
using kivo::test::StandInService;
using kivo::test::waitUntil;

namespace {

// Stands in for every other application: records what would have been handed to one.
class ExternalApps : public QObject
{
    Q_OBJECT

public:
    explicit ExternalApps(QStringList schemes) : m_schemes(std::move(schemes))
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~ExternalApps() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }

private:
    QStringList m_schemes;
};

class WorkspaceBrowserTest : public ::testing::Test
{
protected:
    WorkspaceBrowserTest()
    {
        WorkspaceModel::Services services;
        services.accountPage = new test::FakeAccountPage;
        services.browsers = &factory;
        services.clock = &clock;
        // Nothing here may reach the network.
        services.hosts.adsManager = QStringLiteral("ads.invalid");
        services.hosts.businessSuite = QStringLiteral("suite.invalid");
        services.hosts.facebook = QStringLiteral("social.invalid");
        model = std::make_unique<WorkspaceModel>(std::make_unique<DesktopStore>(dir.filePath(QStringLiteral("data"))),
                                                 std::move(services));
    }

    ~WorkspaceBrowserTest() override
    {
        // Pages go before their profiles.
        model.reset();
        WorkspaceStorage::releaseAll();
    }

    // A blank page of the selected workspace, loaded.
    WorkspaceBrowser *blankPage()
    {
        model->openWeb(QStringLiteral("about:blank"), QStringLiteral("Blank"));
        auto *browser = dynamic_cast<WorkspaceBrowser *>(model->browser(model->active()));
        EXPECT_NE(browser, nullptr);
        if (browser) {
            EXPECT_TRUE(finished(browser));
        }
        return browser;
    }

    // A new tab of the selected workspace on that https address, loaded.
    WorkspaceBrowser *pageOf(const QString &address, const QString &title)
    {
        model->openWeb(address, title);
        auto *browser = dynamic_cast<WorkspaceBrowser *>(model->browser(model->active()));
        if (!browser)
            return nullptr;
        const QUrl wanted(address);
        if (!waitUntil([&] { return !browser->loading() && browser->url() == wanted; }))
            return nullptr;
        return browser;
    }

    static QVariant evaluate(WorkspaceBrowser *browser, const QString &script)
    {
        // The callback may outlive a timed-out wait, so it holds its own state.
        auto answer = std::make_shared<std::optional<QVariant>>();
        browser->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
        waitUntil([&] { return answer->has_value(); });
        return answer->value_or(QVariant());
    }

    static bool finished(WorkspaceBrowser *browser)
    {
        return waitUntil([&] { return !browser->loading() && browser->url() == QUrl(QStringLiteral("about:blank")); });
    }

    static void run(WorkspaceBrowser *browser, const QString &script) { browser->runJavaScript(script); }

    QTemporaryDir dir;
    test::ManualClock clock;
    WorkspaceBrowserFactory factory;
    std::unique_ptr<WorkspaceModel> model;
};

} // namespace

TEST_F(WorkspaceBrowserTest, LinksToOtherAppsAreRefusedAndNothingIsHandedOn)
{
    ExternalApps apps({QStringLiteral("mailto"), QStringLiteral("kivo-test"), QStringLiteral("http")});
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->loginState(), QStringLiteral("Persistent workspace · identity not verified"));

    const struct
    {
        const char *name;
        QString script;
    } cases[] = {
        {"mail link", QStringLiteral("var a = document.createElement('a'); a.href = 'mailto:someone@example.com';"
                                     "document.body.appendChild(a); a.click();")},
        {"custom scheme", QStringLiteral("location.href = 'kivo-test:open?x=1';")},
        {"plain http", QStringLiteral("location.href = 'http://example.com/';")},
        {"http in a frame", QStringLiteral("var f = document.createElement('iframe'); f.src = 'http://example.com/';"
                                           "document.body.appendChild(f);")},
    };
    int loads = 0;
    QObject::connect(browser, &QWebEnginePage::loadFinished, [&] { ++loads; });
    for (const auto &c : cases) {
        const int before = loads;
        browser->load(QUrl(QStringLiteral("about:blank"))); // a fresh start clears the banner
        ASSERT_TRUE(waitUntil([&] { return loads > before && !browser->loading(); })) << c.name;
        ASSERT_EQ(browser->error(), std::nullopt) << c.name;
        run(browser, c.script);
        EXPECT_TRUE(waitUntil([&] { return browser->error().has_value(); })) << c.name;
        EXPECT_EQ(browser->error().value_or(QString()),
                  QStringLiteral("This link needs another app. Open it yourself in a trusted browser."))
            << c.name;
        // Give a late hand-off or failure report the chance to show itself.
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(browser->error().value_or(QString()), BrowserPolicy::refusedText()) << c.name;
        EXPECT_EQ(browser->url(), QUrl(QStringLiteral("about:blank"))) << c.name;
        EXPECT_EQ(browser->address(), QStringLiteral("about:blank")) << c.name;
        EXPECT_FALSE(browser->loading()) << c.name;
    }
    EXPECT_TRUE(apps.opened.isEmpty()) << apps.opened.first().toString().toStdString();
}

// A page that cannot be reached tells the user so in a sentence, not in the engine's words
// ("net::ERR_CONNECTION_REFUSED").
TEST_F(WorkspaceBrowserTest, APageThatFailsToLoadShowsASentence)
{
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    int code = 0;
    QObject::connect(browser, &QWebEnginePage::loadingChanged, [&code](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            code = info.errorCode();
    });
    // Nothing listens on that port here.
    browser->load(QUrl(QStringLiteral("https://127.0.0.1:59999/")));
    ASSERT_TRUE(waitUntil([&] { return browser->error().has_value(); }));
    EXPECT_EQ(browser->error().value_or(QString()),
              QStringLiteral("The site didn’t answer. Try reloading in a moment."))
        << "engine error " << code;
}

TEST_F(WorkspaceBrowserTest, BlobAddressesLoad)
{
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    run(browser, QStringLiteral("location.href = URL.createObjectURL("
                                "new Blob(['<title>Blob page</title>hello'], {type: 'text/html'}));"));
    EXPECT_TRUE(waitUntil([&] { return browser->url().scheme() == QStringLiteral("blob") && !browser->loading(); }));
    EXPECT_EQ(browser->error(), std::nullopt);
    EXPECT_TRUE(browser->address().startsWith(QStringLiteral("blob:")));
}

TEST_F(WorkspaceBrowserTest, TypedAddressesMustBeHttps)
{
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    for (const QString &typed : {QStringLiteral("http://example.com"), QStringLiteral("https://")}) {
        browser->go(typed);
        EXPECT_EQ(browser->error(), QStringLiteral("Enter a valid HTTPS address."));
        EXPECT_EQ(browser->url(), QUrl(QStringLiteral("about:blank")));
    }
}

TEST_F(WorkspaceBrowserTest, PopupsOpenOnTheWorkspacesOwnStoreAsANewTab)
{
    WorkspaceBrowser *opener = blankPage();
    ASSERT_NE(opener, nullptr);
    const QUuid workspace = model->store().selected().id;
    EXPECT_EQ(opener->profile(), WorkspaceStorage::persistent(workspace));
    const qsizetype tabs = model->store().selected().tabs.size();

    run(opener, QStringLiteral("window.open('about:blank', '_blank');"));
    ASSERT_TRUE(waitUntil([&] { return model->store().selected().tabs.size() == tabs + 1; }));
    const WorkspaceTab popupTab = model->store().selected().tabs.last();
    EXPECT_EQ(popupTab.title, QStringLiteral("New tab"));
    EXPECT_EQ(popupTab.url, QStringLiteral("https://ads.invalid/adsmanager/"));
    EXPECT_EQ(model->active().id, popupTab.id);
    auto *popup = dynamic_cast<WorkspaceBrowser *>(model->browsers().at(popupTab.id).get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->profile(), opener->profile());
    EXPECT_EQ(model->error(), std::nullopt);

    // A page that closes its own window closes its tab.
    ASSERT_TRUE(waitUntil([&] { return !popup->loading(); }));
    run(popup, QStringLiteral("window.close();"));
    EXPECT_TRUE(waitUntil([&] { return model->store().selected().tabs.size() == tabs; }));
    EXPECT_EQ(model->browsers().count(popupTab.id), 0u);
}

TEST_F(WorkspaceBrowserTest, PopupsFromAnotherWorkspacesStoreAreBlocked)
{
    const QUuid workspace = model->store().selected().id;
    model->openWeb(QStringLiteral("about:blank"), QStringLiteral("Blank"));
    const WorkspaceTab tab = model->active();
    QWebEngineProfile *foreign = WorkspaceStorage::persistent(QUuid::createUuid());
    // A page of this workspace that somehow runs on another workspace's store.
    WorkspaceBrowser stray(workspace, tab, model.get(), model->hosts(), foreign);
    stray.load(QUrl(QStringLiteral("about:blank")));
    ASSERT_TRUE(finished(&stray));
    const qsizetype tabs = model->store().selected().tabs.size();

    run(&stray, QStringLiteral("window.open('about:blank', '_blank');"));
    EXPECT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    EXPECT_EQ(model->error(), QStringLiteral("This popup did not match the workspace session and was blocked."));
    EXPECT_EQ(model->store().selected().tabs.size(), tabs);
    EXPECT_TRUE(model->browsers().empty());
}

TEST_F(WorkspaceBrowserTest, WorkspacesKeepSeparateStores)
{
    StandInService service;
    if (!service.start())
        GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
    const QString page = QStringLiteral("https://kivo.localhost/");

    WorkspaceBrowser *first = pageOf(page, QStringLiteral("First"));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(evaluate(first, QStringLiteral("document.cookie = 'workspace=first; Secure; path=/';"
                                               "document.cookie"))
                    .toString()
                    .contains(QStringLiteral("workspace=first")));
    // Another tab of the same workspace sees it.
    WorkspaceBrowser *sameWorkspace = pageOf(page + QStringLiteral("?tab=2"), QStringLiteral("Same"));
    ASSERT_NE(sameWorkspace, nullptr);
    EXPECT_TRUE(evaluate(sameWorkspace, QStringLiteral("document.cookie"))
                    .toString()
                    .contains(QStringLiteral("workspace=first")));

    model->store().add(QStringLiteral("Second"));
    WorkspaceBrowser *second = pageOf(page, QStringLiteral("Second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(evaluate(second, QStringLiteral("document.cookie")).toString(), QString());

    ASSERT_NE(first->profile(), second->profile());
    EXPECT_FALSE(second->profile()->isOffTheRecord());
    EXPECT_EQ(second->profile()->storageName(), WorkspaceStorage::storageName(second->workspaceID()));
    EXPECT_NE(first->profile()->persistentStoragePath(), second->profile()->persistentStoragePath());
}

TEST_F(WorkspaceBrowserTest, FinishedPageIsRememberedForItsTab)
{
    StandInService service;
    if (!service.start())
        GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();

    WorkspaceBrowser *browser =
        pageOf(QStringLiteral("https://kivo.localhost/?code=secret#part"), QStringLiteral("Start"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->error(), std::nullopt);
    EXPECT_EQ(browser->address(), QStringLiteral("https://kivo.localhost/?code=secret#part"));
    EXPECT_EQ(browser->draftAddress(), browser->address());
    EXPECT_EQ(browser->loginState(), QStringLiteral("Persistent workspace · identity not verified"));

    const WorkspaceTab *tab = model->store().selected().tab(browser->tabID());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->url, QStringLiteral("https://kivo.localhost/"));
    EXPECT_EQ(tab->title, browser->title());
    EXPECT_NE(tab->title, QStringLiteral("Start"));
    EXPECT_EQ(model->store().selected().lastOpened, clock.now());

    // A page is remembered only when it may be.
    browser->go(QStringLiteral("kivo.localhost/login"));
    ASSERT_TRUE(waitUntil([&] { return !browser->loading() && browser->url().path() == QStringLiteral("/login"); }));
    EXPECT_EQ(model->store().selected().tab(browser->tabID())->url, QStringLiteral("https://kivo.localhost/"));
}

TEST_F(WorkspaceBrowserTest, ALoadWithoutAnAnswerStopsAtTheLimit)
{
    EXPECT_EQ(WorkspaceBrowser::loadLimit, std::chrono::seconds(60));
    // Takes the connection and never says a word, as a stuck server would.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    browser->setLoadLimit(std::chrono::milliseconds(1500));
    browser->go(QStringLiteral("https://127.0.0.1:%1/").arg(silent.serverPort()));
    ASSERT_TRUE(waitUntil([&] { return browser->loading(); }));
    EXPECT_TRUE(waitUntil([&] { return !browser->loading(); }, 15000));
    EXPECT_EQ(browser->error(), QStringLiteral("The request timed out."));

    // The next load starts clean.
    browser->go(QStringLiteral("https://127.0.0.1:%1/again").arg(silent.serverPort()));
    EXPECT_TRUE(waitUntil([&] { return browser->loading() && browser->error() == std::nullopt; }));
}

TEST_F(WorkspaceBrowserTest, WhatAPageWritesToItsConsoleStaysOutOfTheLog)
{
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged.append(message); });
    evaluate(browser, QStringLiteral("console.error('page-secret'); console.warn('page-secret'); 1"));
    waitUntil([] { return false; }, 500);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(logged.join(u'\n').contains(QStringLiteral("page-secret"))) << logged.join(u'\n').toStdString();
}

TEST_F(WorkspaceBrowserTest, EndedContentProcessShowsTheBannerAndKeepsTheStore)
{
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(waitUntil([&] { return browser->renderProcessPid() > 0; }));

    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged.append(message); });
    ::kill(static_cast<pid_t>(browser->renderProcessPid()), SIGKILL);
    const bool ended = waitUntil([&] { return browser->error().has_value(); });
    qInstallMessageHandler(previous);

    ASSERT_TRUE(ended);
    EXPECT_EQ(browser->error(),
              QStringLiteral("The page stopped responding. Reload to continue with your saved session."));
    EXPECT_FALSE(browser->loading());
    EXPECT_TRUE(logged.contains(
        QStringLiteral("Kivo Ads browser: web engine render process ended; persistent store retained")));
    EXPECT_EQ(browser->profile(), WorkspaceStorage::persistent(browser->workspaceID()));
}

#include "WorkspaceBrowserTest.moc"
