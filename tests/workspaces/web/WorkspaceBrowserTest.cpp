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

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using kivo::test::StandInService;
using kivo::test::waitUntil;

namespace {

// Stands in for every other application: records what would have been handed to one.
class ExternalApps : public QObject
{
    Q_OBJECT

public:
    // The slot is registered by name, so it is looked up at run time through the class's
    // meta-object. Renaming open() or moving it out of the slots section still compiles, but
    // nothing would be recorded any more.
    explicit ExternalApps(QStringList schemes) : m_schemes(std::move(schemes))
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~ExternalApps() override
    {
        // The handlers are registered for the whole process and point at this object, so they have
        // to go before it does. Otherwise a later openUrl() in another test would reach a
        // destroyed receiver.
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
    // The account comes first because the model is built on a reference to it. The factory is lent
    // as a plain pointer and stays a member of the fixture.
    WorkspaceBrowserTest()
    {
        account = std::make_unique<PelorinAccount>(new test::FakeAccountPage, PelorinAccount::SessionTiming{}, clock);
        WorkspaceModel::Services services;
        services.browsers = &factory;
        // Nothing here may reach the network.
        services.hosts.adsManager = u"ads.invalid"_s;
        services.hosts.businessSuite = u"suite.invalid"_s;
        services.hosts.facebook = u"social.invalid"_s;
        model = std::make_unique<WorkspaceModel>(std::make_unique<DesktopStore>(dir.filePath(u"data"_s)), *account,
                                                 clock, std::move(services));
    }

    // The model is the last field and would be destroyed first anyway. The explicit reset keeps
    // that order even if a field is added after it.
    ~WorkspaceBrowserTest() override
    {
        // Pages go before their profiles.
        model.reset();
    }

    // A blank page of the selected workspace, loaded.
    WorkspaceBrowser *blankPage()
    {
        // openWeb() adds the tab and makes it the active one, but the page itself is only created
        // when browser() asks for it. The test with the foreign store relies on this when it
        // expects browsers() to be empty.
        model->openWeb(u"about:blank"_s, u"Blank"_s);
        auto *browser = dynamic_cast<WorkspaceBrowser *>(model->browser(model->active()));
        EXPECT_NE(browser, nullptr);
        // EXPECT_NE does not leave the function, so null has to be kept away from finished().
        // Callers get the null back and assert on it themselves.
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
        // Idle alone is not enough, since a page may not have begun its load yet, so the address
        // must match too. The match is exact: a redirect to another address would run into the
        // timeout and give null.
        if (!waitUntil([&] { return !browser->loading() && browser->url() == wanted; }))
            return nullptr;
        return browser;
    }

    // Makes the engine's asynchronous answer synchronous. The optional tells "no answer yet" from
    // an answer that is itself an invalid QVariant, as a script without a result gives. After a
    // timeout the caller gets an invalid QVariant.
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
        return waitUntil([&] { return !browser->loading() && browser->url() == QUrl(u"about:blank"_s); });
    }

    // Does not wait for the script, so callers must wait for its effect. Use evaluate() when the
    // result or the end of the script matters.
    static void run(WorkspaceBrowser *browser, const QString &script) { browser->runJavaScript(script); }

    QTemporaryDir dir;
    // Account and model share this clock, so a stored time can be compared with clock.now() for
    // equality.
    test::ManualClock clock;
    // Outlives the model and its pages.
    WorkspaceStorage storage;
    WorkspaceBrowserFactory factory{storage};
    std::unique_ptr<PelorinAccount> account;
    std::unique_ptr<WorkspaceModel> model;
};

} // namespace

TEST_F(WorkspaceBrowserTest, LinksToOtherAppsAreRefusedAndNothingIsHandedOn)
{
    // Plain http is caught as well, because a refused web link could just as easily be handed to
    // the system's browser. The handlers are in place before the page exists.
    ExternalApps apps({u"mailto"_s, u"kivo-test"_s, u"http"_s});
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->loginState(), u"Persistent workspace · identity not verified"_s);

    const struct
    {
        const char *name;
        QString script;
    } cases[] = {
        {"mail link", u"var a = document.createElement('a'); a.href = 'mailto:someone@example.com';"
                      "document.body.appendChild(a); a.click();"_s},
        {"custom scheme", u"location.href = 'kivo-test:open?x=1';"_s},
        {"plain http", u"location.href = 'http://example.com/';"_s},
        {"http in a frame", u"var f = document.createElement('iframe'); f.src = 'http://example.com/';"
                            "document.body.appendChild(f);"_s},
    };
    // Each case starts by loading the address the page is already on, so address and idle state
    // look finished before the load has begun. Counting finished loads tells them apart: with
    // before at 1, the wait goes on until loads is at least 2.
    int loads = 0;
    QObject::connect(browser, &QWebEnginePage::loadFinished, [&] { ++loads; });
    for (const auto &c : cases) {
        const int before = loads;
        browser->load(QUrl(u"about:blank"_s)); // a fresh start clears the banner
        ASSERT_TRUE(waitUntil([&] { return loads > before && !browser->loading(); })) << c.name;
        // A banner left from the previous case would satisfy the wait after the script at once, so
        // it must be gone first.
        ASSERT_EQ(browser->error(), std::nullopt) << c.name;
        run(browser, c.script);
        EXPECT_TRUE(waitUntil([&] { return browser->error().has_value(); })) << c.name;
        // The literal pins the wording the user reads. The comparison with refusedText() after the
        // pause shows that no later failure report has replaced it.
        EXPECT_EQ(browser->error().value_or(QString()),
                  u"This link needs another app. Open it yourself in a trusted browser."_s)
            << c.name;
        // Give a late hand-off or failure report the chance to show itself.
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(browser->error().value_or(QString()), BrowserPolicy::refusedText()) << c.name;
        // A refused link leaves no trace in the page: it stays where it was, and the address field
        // does not take over the link's target.
        EXPECT_EQ(browser->url(), QUrl(u"about:blank"_s)) << c.name;
        EXPECT_EQ(browser->address(), u"about:blank"_s) << c.name;
        EXPECT_FALSE(browser->loading()) << c.name;
    }
    // The message is only built when the check fails, that is when the list has an entry, so
    // first() is never called on an empty list.
    EXPECT_TRUE(apps.opened.isEmpty()) << apps.opened.first().toString().toStdString();
}

// A page that cannot be reached tells the user so in a sentence, not in the engine's words
// ("net::ERR_CONNECTION_REFUSED").
TEST_F(WorkspaceBrowserTest, APageThatFailsToLoadShowsASentence)
{
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    // Only for the failure message: it shows which engine error was behind an unexpected sentence.
    int code = 0;
    QObject::connect(browser, &QWebEnginePage::loadingChanged, [&code](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            code = info.errorCode();
    });
    // Nothing listens on that port here.
    browser->load(QUrl(u"https://127.0.0.1:59999/"_s));
    ASSERT_TRUE(waitUntil([&] { return browser->error().has_value(); }));
    EXPECT_EQ(browser->error().value_or(QString()), u"The site didn’t answer. Try reloading in a moment."_s)
        << "engine error " << code;
}

TEST_F(WorkspaceBrowserTest, BlobAddressesLoad)
{
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    // The script makes the address itself, so no server is needed. Blob pages are neither https
    // nor refused as a link to another app.
    run(browser, u"location.href = URL.createObjectURL("
                 "new Blob(['<title>Blob page</title>hello'], {type: 'text/html'}));"_s);
    EXPECT_TRUE(waitUntil([&] { return browser->url().scheme() == u"blob"_s && !browser->loading(); }));
    EXPECT_EQ(browser->error(), std::nullopt);
    // Only the prefix is compared, because the engine generates the rest of a blob address.
    EXPECT_TRUE(browser->address().startsWith(u"blob:"_s));
}

TEST_F(WorkspaceBrowserTest, TypedAddressesMustBeHttps)
{
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    // One address has a host but the wrong scheme, the other the right scheme but no host. go()
    // rejects both before any load starts, so the checks follow without a wait.
    for (const QString &typed : {u"http://example.com"_s, u"https://"_s}) {
        browser->go(typed);
        EXPECT_EQ(browser->error(), u"Enter a valid HTTPS address."_s);
        EXPECT_EQ(browser->url(), QUrl(u"about:blank"_s));
    }
}

TEST_F(WorkspaceBrowserTest, PopupsOpenOnTheWorkspacesOwnStoreAsANewTab)
{
    WorkspaceBrowser *opener = blankPage();
    ASSERT_NE(opener, nullptr);
    const QUuid workspace = model->store().selected().id;
    EXPECT_EQ(opener->profile(), storage.persistent(workspace));
    const qsizetype tabs = model->store().selected().tabs.size();

    run(opener, u"window.open('about:blank', '_blank');"_s);
    ASSERT_TRUE(waitUntil([&] { return model->store().selected().tabs.size() == tabs + 1; }));
    // A copy, because the tab is removed from the store further down and its identifier is still
    // needed then.
    const WorkspaceTab popupTab = model->store().selected().tabs.last();
    EXPECT_EQ(popupTab.title, u"New tab"_s);
    // The tab's record gets the ads manager's start address, built from the host ads.invalid set
    // in the fixture, and not the about:blank the script asked for.
    EXPECT_EQ(popupTab.url, u"https://ads.invalid/adsmanager/"_s);
    EXPECT_EQ(model->active().id, popupTab.id);
    auto *popup = dynamic_cast<WorkspaceBrowser *>(model->browsers().at(popupTab.id).get());
    ASSERT_NE(popup, nullptr);
    // Sharing the opener's profile is what keeps the popup in the same session.
    EXPECT_EQ(popup->profile(), opener->profile());
    EXPECT_EQ(model->error(), std::nullopt);

    // A page that closes its own window closes its tab.
    ASSERT_TRUE(waitUntil([&] { return !popup->loading(); }));
    run(popup, u"window.close();"_s);
    EXPECT_TRUE(waitUntil([&] { return model->store().selected().tabs.size() == tabs; }));
    // The page is gone with its tab, so the check goes by identifier and does not touch the popup
    // pointer again.
    EXPECT_EQ(model->browsers().count(popupTab.id), 0u);
}

TEST_F(WorkspaceBrowserTest, PopupsFromAnotherWorkspacesStoreAreBlocked)
{
    const QUuid workspace = model->store().selected().id;
    model->openWeb(u"about:blank"_s, u"Blank"_s);
    const WorkspaceTab tab = model->active();
    // A random identifier gives a profile that belongs to no workspace of the model. The page is
    // built by hand because the factory would not be asked for such a pairing here.
    QWebEngineProfile *foreign = storage.persistent(QUuid::createUuid());
    // A page of this workspace that somehow runs on another workspace's store.
    WorkspaceBrowser stray(workspace, tab, model.get(), model->hosts(), storage, foreign);
    stray.load(QUrl(u"about:blank"_s));
    ASSERT_TRUE(finished(&stray));
    const qsizetype tabs = model->store().selected().tabs.size();

    run(&stray, u"window.open('about:blank', '_blank');"_s);
    EXPECT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    EXPECT_EQ(model->error(), u"This popup did not match the workspace session and was blocked."_s);
    EXPECT_EQ(model->store().selected().tabs.size(), tabs);
    // Neither the blocked popup nor the tab opened above has a page in the model; stray is not
    // registered there.
    EXPECT_TRUE(model->browsers().empty());
}

TEST_F(WorkspaceBrowserTest, WorkspacesKeepSeparateStores)
{
    StandInService service;
    if (!service.start())
        GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
    const QString page = u"https://kivo.localhost/"_s;

    WorkspaceBrowser *first = pageOf(page, u"First"_s);
    ASSERT_NE(first, nullptr);
    // The script's last expression reads the cookie back, so the test knows it was stored before
    // it looks for it elsewhere.
    ASSERT_TRUE(evaluate(first, u"document.cookie = 'workspace=first; Secure; path=/';"
                                "document.cookie"_s)
                    .toString()
                    .contains(u"workspace=first"_s));
    // Another tab of the same workspace sees it.
    WorkspaceBrowser *sameWorkspace = pageOf(page + u"?tab=2"_s, u"Same"_s);
    ASSERT_NE(sameWorkspace, nullptr);
    EXPECT_TRUE(evaluate(sameWorkspace, u"document.cookie"_s).toString().contains(u"workspace=first"_s));

    // The new workspace also becomes the selected one, so the next tab opens there. It uses the
    // same address as the first page, which leaves the store as the only thing that can keep the
    // cookie apart.
    model->store().add(u"Second"_s);
    WorkspaceBrowser *second = pageOf(page, u"Second"_s);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(evaluate(second, u"document.cookie"_s).toString(), QString());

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

    WorkspaceBrowser *browser = pageOf(u"https://kivo.localhost/?code=secret#part"_s, u"Start"_s);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->error(), std::nullopt);
    EXPECT_EQ(browser->address(), u"https://kivo.localhost/?code=secret#part"_s);
    EXPECT_EQ(browser->draftAddress(), browser->address());
    EXPECT_EQ(browser->loginState(), u"Persistent workspace · identity not verified"_s);

    const WorkspaceTab *tab = model->store().selected().tab(browser->tabID());
    ASSERT_NE(tab, nullptr);
    // The page and its address field keep the full address, but the saved one has lost
    // ?code=secret and #part, so the code does not reach the disk with the tab.
    EXPECT_EQ(tab->url, u"https://kivo.localhost/"_s);
    EXPECT_EQ(tab->title, browser->title());
    EXPECT_NE(tab->title, u"Start"_s);
    EXPECT_EQ(model->store().selected().lastOpened, clock.now());

    // A page is remembered only when it may be.
    browser->go(u"kivo.localhost/login"_s);
    // The address was typed without a scheme and go() took it as https. The wait is for the
    // finished load, the moment at which a page would be remembered.
    ASSERT_TRUE(waitUntil([&] { return !browser->loading() && browser->url().path() == u"/login"_s; }));
    // The tab is looked up again instead of using the earlier pointer, since the store may have
    // changed in between.
    EXPECT_EQ(model->store().selected().tab(browser->tabID())->url, u"https://kivo.localhost/"_s);
}

TEST_F(WorkspaceBrowserTest, ALoadWithoutAnAnswerStopsAtTheLimit)
{
    EXPECT_EQ(WorkspaceBrowser::loadLimit, std::chrono::seconds(60));
    // Takes the connection and never says a word, as a stuck server would.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    // Replaces the 60 seconds for this page only, so the test need not wait that long.
    browser->setLoadLimit(std::chrono::milliseconds(1500));
    browser->go(u"https://127.0.0.1:%1/"_s.arg(silent.serverPort()));
    // Without this the next wait would succeed at once on a page that has not begun to load. Its
    // 15 seconds lie well above the limit of 1.5 and well below the default of 60, so only the
    // shortened limit can end the load in time.
    ASSERT_TRUE(waitUntil([&] { return browser->loading(); }));
    EXPECT_TRUE(waitUntil([&] { return !browser->loading(); }, 15000));
    EXPECT_EQ(browser->error(), u"The request timed out."_s);

    // The next load starts clean.
    browser->go(u"https://127.0.0.1:%1/again"_s.arg(silent.serverPort()));
    EXPECT_TRUE(waitUntil([&] { return browser->loading() && browser->error() == std::nullopt; }));
}

TEST_F(WorkspaceBrowserTest, WhatAPageWritesToItsConsoleStaysOutOfTheLog)
{
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    // A message handler is a plain function pointer, so its lambda cannot capture and needs a
    // static list. The list outlives the test, hence the clear() for repeated runs.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged.append(message); });
    evaluate(browser, u"console.error('page-secret'); console.warn('page-secret'); 1"_s);
    // A message that never comes gives no signal, so the test allows half a second for a late one.
    waitUntil([] { return false; }, 500);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(logged.join(u'\n').contains(u"page-secret"_s)) << logged.join(u'\n').toStdString();
}

TEST_F(WorkspaceBrowserTest, EndedContentProcessShowsTheBannerAndKeepsTheStore)
{
    WorkspaceBrowser *browser = blankPage();
    ASSERT_NE(browser, nullptr);
    // The pid is 0 until a render process runs, and kill() with 0 would signal the whole process
    // group, this test included.
    ASSERT_TRUE(waitUntil([&] { return browser->renderProcessPid() > 0; }));

    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged.append(message); });
    ::kill(static_cast<pid_t>(browser->renderProcessPid()), SIGKILL);
    // The result is kept and asserted later, because a failing ASSERT here would return with the
    // message handler still installed.
    const bool ended = waitUntil([&] { return browser->error().has_value(); });
    qInstallMessageHandler(previous);

    ASSERT_TRUE(ended);
    EXPECT_EQ(browser->error(), u"The page stopped responding. Reload to continue with your saved session."_s);
    EXPECT_FALSE(browser->loading());
    EXPECT_TRUE(logged.contains(u"Kivo Ads browser: web engine render process ended; persistent store retained"_s));
    EXPECT_EQ(browser->profile(), storage.persistent(browser->workspaceID()));
}

#include "WorkspaceBrowserTest.moc"
