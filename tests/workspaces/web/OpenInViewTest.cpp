#include "workspaces/ui/OpenInView.h"
#include "kit/ui/WebSurface.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/WindowKeys.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/ui/AddressFocusRequest.h"
#include "workspaces/ui/BrowserPane.h"
#include "workspaces/web/WorkspaceBrowser.h"
#include "workspaces/web/WorkspaceBrowserFactory.h"
#include "workspaces/web/WorkspaceStorage.h"

#include "StandInService.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;
using namespace std::chrono_literals;

namespace {

StandInService::Options anyPort()
{
    StandInService::Options options;
    options.port = 0;
    return options;
}

const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The section with real pages in a window that has its own Close (Ctrl+W) and Refresh
// (Ctrl+R).
class OpenInViewPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start()) << service.error();
        account = std::make_unique<PelorinAccount>(new FakeAccountPage, PelorinAccount::SessionTiming{}, clock);
        WorkspaceModel::Services services;
        services.browsers = &factory;
        // The outside hosts lead nowhere; pages come from the stand-in on a loopback port.
        services.hosts.adsManager = u"ads.invalid"_s;
        services.hosts.businessSuite = u"suite.invalid"_s;
        services.hosts.facebook = u"social.invalid"_s;
        model = std::make_unique<WorkspaceModel>(std::make_unique<DesktopStore>(dir.filePath(u"data"_s)), *account,
                                                 clock, std::move(services));
        window.resize(1100, 700);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new OpenInView(*model, &window);
        layout->addWidget(view);
        for (const auto &[keys, count] : {std::pair{QKeySequence(ctrl | Qt::Key_W), &windowCloses},
                                          std::pair{QKeySequence(ctrl | Qt::Key_R), &windowRefreshes}}) {
            auto *action = new QAction(&window);
            action->setShortcut(keys);
            QObject::connect(action, &QAction::triggered, [count] { ++*count; });
            window.addAction(action);
        }
        ASSERT_TRUE(activate(&window));
    }

    ~OpenInViewPagesTest() override
    {
        delete view;
        model.reset(); // pages before their profiles
    }

    WorkspaceBrowser *shownBrowser() const { return view->pane() ? view->pane()->browser() : nullptr; }

    // The pane shows that browser's page in its own view.
    bool showing(WorkspaceBrowser *browser) const
    {
        return browser && view->pane() && view->pane()->browser() == browser && view->pane()->isVisible()
               && QWebEngineView::forPage(browser) == view->pane()->surface()->view();
    }

    QUrl page(const char *pathAndQuery) const
    {
        return QUrl(u"https://127.0.0.1:%1"_s.arg(service.port()) + QLatin1String(pathAndQuery));
    }

    // Goes to the stand-in's page and waits for it.
    bool visit(WorkspaceBrowser *browser, const QUrl &url)
    {
        browser->go(url.toString());
        return waitUntil([&] { return browser->url() == url && !browser->loading(); });
    }

    bool settled(WorkspaceBrowser *browser)
    {
        // A page has come: the history has an entry and nothing loads any more.
        return waitUntil([browser] { return !browser->loading() && browser->history()->count() > 0; });
    }

    StandInService service{anyPort()};
    QTemporaryDir dir;
    ManualClock clock;
    // Outlives the model and its pages.
    WorkspaceStorage storage;
    WorkspaceBrowserFactory factory{storage};
    std::unique_ptr<PelorinAccount> account;
    std::unique_ptr<WorkspaceModel> model;
    QWidget window;
    OpenInView *view = nullptr;
    int windowCloses = 0;
    int windowRefreshes = 0;
};

} // namespace

TEST_F(OpenInViewPagesTest, PanesFollowTheTabsAndPagesSurviveSwitching)
{
    WorkspaceBrowser *adsManager = shownBrowser();
    ASSERT_TRUE(showing(adsManager));
    ASSERT_TRUE(settled(adsManager));
    const QUrl home = page("/?page=2");
    ASSERT_TRUE(visit(adsManager, home));

    typeKey(&window, Qt::Key_BracketRight, ctrlShift);
    WorkspaceBrowser *suite = shownBrowser();
    ASSERT_NE(suite, adsManager);
    EXPECT_TRUE(showing(suite));
    // The hidden tab's page keeps its one view, out of every window.
    const QWebEngineView *putAway = QWebEngineView::forPage(adsManager);
    EXPECT_TRUE(putAway && !putAway->parentWidget() && !putAway->isVisible());

    // Back on the first tab: the same page, with its history.
    typeKey(&window, Qt::Key_BracketLeft, ctrlShift);
    ASSERT_TRUE(showing(adsManager));
    EXPECT_EQ(adsManager->url(), home);
    EXPECT_TRUE(view->pane()->backButton()->isEnabled());

    // Ctrl+W closes the tab and its page, also while typing goes to the page; the next web
    // tab's pane takes its place.
    const QUuid closed = model->active().id;
    view->pane()->surface()->view()->setFocus();
    ASSERT_TRUE(
        waitUntil([this] { return view->pane()->surface()->view()->isAncestorOf(QApplication::focusWidget()); }));
    typeKey(&window, Qt::Key_W, ctrl);
    EXPECT_EQ(model->browsers().count(closed), 0u);
    EXPECT_TRUE(showing(suite));

    // Ctrl+Shift+T brings the tab back with a new page at its saved address.
    typeKey(&window, Qt::Key_T, ctrlShift);
    EXPECT_EQ(model->active().id, closed);
    WorkspaceBrowser *reopened = shownBrowser();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(showing(reopened));
    EXPECT_TRUE(settled(reopened));
    EXPECT_EQ(reopened->url(), home);

    // Ctrl+T: a new tab whose address field is focused with its text selected.
    typeKey(&window, Qt::Key_T, ctrl);
    WorkspaceBrowser *fresh = shownBrowser();
    ASSERT_NE(fresh, reopened);
    EXPECT_TRUE(showing(fresh));
    EXPECT_EQ(view->addressFocusRequest().value(), 0);
    EXPECT_TRUE(view->pane()->addressField()->hasFocus());

    EXPECT_EQ(windowCloses, 0);
    EXPECT_EQ(windowRefreshes, 0);
}

TEST_F(OpenInViewPagesTest, CtrlRStopsALoadingPageAndReloadsOtherwise)
{
    WorkspaceBrowser *browser = shownBrowser();
    ASSERT_TRUE(settled(browser));
    ASSERT_TRUE(visit(browser, page("/")));
    service.clearRequests();

    typeKey(&window, Qt::Key_R, ctrl);
    ASSERT_TRUE(waitUntil([&] { return !service.requests().empty(); }));
    EXPECT_TRUE(settled(browser));

    service.delay("/", 5s);
    typeKey(&window, Qt::Key_R, ctrl);
    ASSERT_TRUE(waitUntil([&] { return browser->loading(); }));
    typeKey(&window, Qt::Key_R, ctrl);
    EXPECT_TRUE(waitUntil([&] { return !browser->loading(); }, 3000));
    EXPECT_EQ(windowRefreshes, 0);
}
