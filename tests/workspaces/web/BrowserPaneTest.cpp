/*
 * Exercises one browser pane with a real web engine and pages served on the loopback address.
 * open() opens a tab through the model, takes the browser made for it, puts a pane around it and
 * waits for the first page; the tests then work the pane's buttons, keys and address field and
 * compare them with the browser's state. Navigation is asynchronous, so tests wait for an expected
 * address or loading state before checking what depends on it. The pane must go before the model,
 * and the model before the storage.
 */
#include "workspaces/ui/BrowserPane.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/WebSurface.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/WindowKeys.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/ui/AddressFocusRequest.h"
#include "workspaces/ui/FillFrame.h"
#include "workspaces/ui/ProgressLine.h"
#include "workspaces/web/WorkspaceBrowser.h"
#include "workspaces/web/WorkspaceBrowserFactory.h"
#include "workspaces/web/WorkspaceStorage.h"

#include "StandInService.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;
using namespace std::chrono_literals;

namespace {

// Port 0 lets the system choose a free port, so the tests do not collide with whatever else is
// listening. The number is read back once the service has started.
StandInService::Options anyPort()
{
    StandInService::Options options;
    options.port = 0;
    return options;
}

// One pane in a window, on a tab of a workspace whose outside hosts lead nowhere; pages
// come from the stand-in on a loopback port.
class BrowserPaneTest : public ::testing::Test
{
protected:
    BrowserPaneTest()
    {
        account = std::make_unique<PelorinAccount>(new FakeAccountPage, PelorinAccount::SessionTiming{}, clock);
        WorkspaceModel::Services services;
        services.browsers = &factory;
        services.hosts.adsManager = u"ads.invalid"_s;
        services.hosts.businessSuite = u"suite.invalid"_s;
        services.hosts.facebook = u"social.invalid"_s;
        model = std::make_unique<WorkspaceModel>(std::make_unique<DesktopStore>(dir.filePath(u"data"_s)), *account,
                                                 clock, std::move(services));
        window.resize(900, 600);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    // The service starts here because a fatal assertion returns from its function, which does not
    // work in a constructor. The origin can only be put together afterwards, when the port is
    // known.
    void SetUp() override
    {
        ASSERT_TRUE(service.start()) << service.error();
        origin = u"https://127.0.0.1:%1"_s.arg(service.port());
    }

    ~BrowserPaneTest() override
    {
        // The pane was built on the browser and the model, so it goes ahead of them. If open()
        // never made one, the pointer is null and the delete does nothing.
        delete pane;
        model.reset(); // pages before their profiles
    }

    // A pane on a new tab of that address, shown in the active window.
    void open(const QString &address)
    {
        model->openWeb(address, u"Test"_s);
        // The model hands out the general browser type, while the pane and the tests need the one
        // that is a web engine page.
        browser = dynamic_cast<WorkspaceBrowser *>(model->browser(model->active()));
        ASSERT_NE(browser, nullptr);
        pane = new BrowserPane(*browser, *model, request, &window);
        window.layout()->addWidget(pane);
        ASSERT_TRUE(activate(&window));
        ASSERT_TRUE(settled());
    }

    // A page has come: the history has an entry and nothing loads any more.
    bool settled()
    {
        // Not loading is also true before a load has begun; the history entry tells a page that
        // has come from one that has not started.
        return waitUntil([this] { return !browser->loading() && browser->history()->count() > 0; });
    }

    QString page(const char *path) const { return origin + QLatin1String(path); }

    bool bannerShown() const { return pane->errorBanner()->isVisibleTo(pane); }

    StandInService service{anyPort()};
    QString origin;
    QTemporaryDir dir;
    ManualClock clock;
    // Outlives the model and its pages.
    WorkspaceStorage storage;
    WorkspaceBrowserFactory factory{storage};
    std::unique_ptr<PelorinAccount> account;
    std::unique_ptr<WorkspaceModel> model;
    AddressFocusRequest request;
    QWidget window;
    WorkspaceBrowser *browser = nullptr;
    BrowserPane *pane = nullptr;
};

} // namespace

TEST_F(BrowserPaneTest, ARefusedLinkShowsTheBannerAndRetryTakesItAway)
{
    open(page("/"));
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(pane->sessionLabel()->text(), u"Persistent workspace · identity not verified"_s);

    // Stays true once set, so the loading signals of later navigations cannot undo it. The start
    // of the mailto navigation does not count, only its end, whatever the outcome.
    bool refusedEnded = false;
    QObject::connect(browser, &QWebEnginePage::loadingChanged, pane, [&](const QWebEngineLoadingInfo &info) {
        refusedEnded =
            refusedEnded
            || (info.url().scheme() == u"mailto"_s && info.status() != QWebEngineLoadingInfo::LoadStartedStatus);
    });
    browser->runJavaScript(u"location.href = 'mailto:someone@example.com';"_s);
    ASSERT_TRUE(waitUntil([this] { return bannerShown(); }));
    // The engine ends the refused navigation on its own; a reload asked for before that is lost.
    ASSERT_TRUE(waitUntil([&] { return refusedEnded; }));
    EXPECT_EQ(pane->errorLabel()->text(), u"This link needs another app. Open it yourself in a trusted browser."_s);
    EXPECT_EQ(browser->url(), QUrl(page("/")));

    // Retry reloads the page that stayed; the banner goes when that navigation starts.
    pane->retryButton()->click();
    EXPECT_TRUE(waitUntil([this] { return !bannerShown(); }));
    // The banner goes when the reload starts, so the page itself still has to be waited for before
    // its address is checked.
    EXPECT_TRUE(settled());
    EXPECT_EQ(browser->url(), QUrl(page("/")));
}

TEST_F(BrowserPaneTest, ReturnWithARefusedAddressKeepsTheTextAndMovesFocusToThePage)
{
    open(page("/"));
    pane->addressField()->setFocus();
    pane->addressField()->selectAll();
    // Each character travels in the text argument, with no particular key code. The whole address
    // is selected, so the first character replaces it and the others are appended.
    for (const QChar c : u"http://example.com"_s)
        typeKey(&window, Qt::Key_unknown, Qt::NoModifier, QString(c));
    EXPECT_EQ(browser->draftAddress(), u"http://example.com"_s);
    // The sign follows the page, not the text being typed.
    EXPECT_EQ(pane->addressSign()->name(), u"lock"_s);

    typeKey(&window, Qt::Key_Return);
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(pane->errorLabel()->text(), u"Enter a valid HTTPS address."_s);
    EXPECT_EQ(pane->addressField()->text(), u"http://example.com"_s);
    EXPECT_FALSE(pane->addressField()->hasFocus());
    ASSERT_NE(pane->surface()->view(), nullptr);
    // The engine may give focus to a child widget of its view instead of the view itself, so
    // either one counts.
    EXPECT_TRUE(pane->surface()->view()->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == pane->surface()->view());

    // An accepted address loads, and the field shows where the page ended.
    pane->addressField()->setFocus();
    pane->addressField()->setText(page("/login"));
    // setText() does not emit textEdited, which Qt keeps for changes made by the user, so the
    // signal is sent by hand to make the pane take the text as typed.
    Q_EMIT pane->addressField()->textEdited(page("/login"));
    typeKey(&window, Qt::Key_Return);
    // Both conditions are needed: the old page is not loading either, and the new address can
    // appear while its page still loads.
    ASSERT_TRUE(waitUntil([this] { return browser->url().path() == u"/login"_s && !browser->loading(); }));
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(pane->addressField()->text(), browser->address());
}

TEST_F(BrowserPaneTest, BackForwardAndTheSignFollowTheHistory)
{
    // A blank page as the first history entry has nothing behind or ahead of it, and since it does
    // not come over HTTPS the sign is a globe.
    open(u"about:blank"_s);
    EXPECT_FALSE(pane->backButton()->isEnabled());
    EXPECT_FALSE(pane->forwardButton()->isEnabled());
    EXPECT_EQ(pane->addressSign()->name(), u"globe"_s);

    browser->go(page("/login"));
    ASSERT_TRUE(waitUntil([this] { return browser->url().path() == u"/login"_s && !browser->loading(); }));
    EXPECT_TRUE(waitUntil([this] { return pane->backButton()->isEnabled(); }));
    EXPECT_FALSE(pane->forwardButton()->isEnabled());
    EXPECT_EQ(pane->addressSign()->name(), u"lock"_s);

    pane->backButton()->click();
    ASSERT_TRUE(waitUntil([this] { return browser->url() == QUrl(u"about:blank"_s) && !browser->loading(); }));
    EXPECT_TRUE(waitUntil([this] { return pane->forwardButton()->isEnabled() && !pane->backButton()->isEnabled(); }));
    EXPECT_EQ(pane->addressSign()->name(), u"globe"_s);

    pane->forwardButton()->click();
    EXPECT_TRUE(waitUntil([this] { return browser->url().path() == u"/login"_s && !browser->loading(); }))
        << browser->url().toString().toStdString() << " loading " << browser->loading();
}

TEST_F(BrowserPaneTest, ReloadStopsALoadingPage)
{
    open(page("/"));
    EXPECT_EQ(pane->reloadSymbol()->name(), u"arrow.clockwise"_s);
    EXPECT_EQ(pane->reloadButton()->toolTip(), u"Reload (Ctrl+R)"_s);
    EXPECT_EQ(pane->progressLine()->progress(), std::nullopt);

    // The reply is held back for five seconds, which leaves time to look at the loading state and
    // lets the load end through the click, not through the page arriving.
    service.delay("/dashboard", 5s);
    browser->go(page("/dashboard"));
    ASSERT_TRUE(waitUntil([this] { return browser->loading(); }));
    EXPECT_EQ(pane->reloadSymbol()->name(), u"xmark"_s);
    EXPECT_EQ(pane->reloadButton()->toolTip(), u"Stop loading (Ctrl+R)"_s);
    EXPECT_EQ(pane->reloadButton()->accessibleName(), u"Stop loading"_s);
    // Must end the test on failure, because the next check reads the value. At least 3 percent is
    // expected even though no reply has come.
    ASSERT_TRUE(pane->progressLine()->progress().has_value());
    EXPECT_GE(*pane->progressLine()->progress(), 0.03);
    EXPECT_GT(pane->progressLine()->accentWidth(), 0);

    pane->reloadButton()->click();
    EXPECT_TRUE(waitUntil([this] { return !browser->loading(); }, 3000));
    EXPECT_EQ(pane->reloadSymbol()->name(), u"arrow.clockwise"_s);
    EXPECT_EQ(pane->progressLine()->progress(), std::nullopt);
    EXPECT_FALSE(bannerShown());
}

TEST_F(BrowserPaneTest, FocusRequestsSelectTheWholeAddress)
{
    // A request made before the pane exists is carried out when it appears.
    request.add();
    open(page("/"));
    EXPECT_EQ(request.value(), 0);
    EXPECT_TRUE(pane->addressField()->hasFocus());
    EXPECT_EQ(pane->addressBox()->outline()->rgba(), QColor(240, 136, 62, 166).rgba());

    // Focus goes to the page so that the outline can be compared without it, and so that the
    // requests below really have to move focus back.
    pane->surface()->view()->setFocus();
    EXPECT_FALSE(pane->addressField()->hasFocus());
    EXPECT_NE(pane->addressBox()->outline()->rgba(), QColor(240, 136, 62, 166).rgba());

    // Two quick requests: the field has focus, its whole text selected, the count is 0.
    request.add();
    request.add();
    // Read without waiting: both requests have been taken up by the time add() returns. Only the
    // selection is given time.
    EXPECT_EQ(request.value(), 0);
    EXPECT_TRUE(pane->addressField()->hasFocus());
    EXPECT_TRUE(waitUntil([this] {
        // Two empty strings would be equal, so the field must hold text for the comparison to mean
        // anything.
        return !pane->addressField()->text().isEmpty()
               && pane->addressField()->selectedText() == pane->addressField()->text();
    }));

    EXPECT_EQ(pane->workspaceName()->text(), u"My business"_s);
}

TEST_F(BrowserPaneTest, TheKeyboardReachesBackForwardAndReloadWithTheirNames)
{
    open(u"about:blank"_s);
    browser->go(page("/login"));
    ASSERT_TRUE(waitUntil([this] { return browser->url().path() == u"/login"_s && !browser->loading(); }));
    ASSERT_TRUE(waitUntil([this] { return pane->backButton()->isEnabled(); }));

    // Backwards from the address field the order is reload, forward, back. Both walks in this test
    // start from the field.
    pane->addressField()->setFocus(Qt::TabFocusReason);
    typeKey(&window, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), pane->reloadButton());
    EXPECT_EQ(pane->reloadButton()->accessibleName(), u"Reload page"_s);
    typeKey(&window, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), pane->backButton()) << "Forward, with nothing ahead, is passed over";
    EXPECT_EQ(pane->backButton()->accessibleName(), u"Go back"_s);

    // Space presses the focused button. The blank page is the first of two entries, so afterwards
    // Back has nowhere to go and Forward does.
    typeKey(&window, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return browser->url() == QUrl(u"about:blank"_s) && !browser->loading(); }));
    // Forward must be enabled before the second walk, or Shift+Tab would pass over it as it did in
    // the first.
    ASSERT_TRUE(waitUntil([this] { return pane->forwardButton()->isEnabled(); }));
    pane->addressField()->setFocus(Qt::TabFocusReason);
    typeKey(&window, Qt::Key_Backtab);
    typeKey(&window, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), pane->forwardButton());
    EXPECT_EQ(pane->forwardButton()->accessibleName(), u"Go forward"_s);
    typeKey(&window, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([this] { return browser->url().path() == u"/login"_s && !browser->loading(); }));
}
