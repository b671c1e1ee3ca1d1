// The "Open in…" section and the account sheet in the client's theme, with real pages
// from the stand-in on https://kivo.localhost. With KIVO_SCREENSHOT_DIR set it saves what
// it shows there (scripts/openin-screenshots runs it on a virtual screen).
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ThemeScope.h"
#include "kit/ui/WebSurface.h"
#include "session/PelorinAccount.h"
#include "session/web/WebAccountPage.h"
#include "shell/SheetFlags.h"
#include "shell/ui/AccountSheet.h"
#include "support/ManualClock.h"
#include "support/WindowKeys.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/ui/BrowserPane.h"
#include "workspaces/ui/OpenInView.h"
#include "workspaces/ui/ProgressLine.h"
#include "workspaces/ui/WorkspaceListView.h"
#include "workspaces/web/WorkspaceBrowser.h"
#include "workspaces/web/WorkspaceBrowserFactory.h"
#include "workspaces/web/WorkspaceStorage.h"

#include "StandInService.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;

namespace {

class OpenInScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!service.start())
            GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
        accountProfile = new QWebEngineProfile;
        account = std::make_unique<PelorinAccount>(new WebAccountPage(accountProfile), PelorinAccount::SessionTiming{},
                                                   clock);
        WorkspaceModel::Services services;
        services.browsers = &factory;
        // Every outside page comes from the stand-in.
        services.hosts.adsManager = u"kivo.localhost"_s;
        services.hosts.businessSuite = u"kivo.localhost"_s;
        services.hosts.facebook = u"kivo.localhost"_s;
        model = std::make_unique<WorkspaceModel>(std::make_unique<DesktopStore>(dir.filePath(u"data"_s)), *account,
                                                 clock, std::move(services));
    }

    void TearDown() override
    {
        model.reset(); // pages before their profiles
        account.reset();
        delete accountProfile;
    }

    void save(QWidget *widget, const char *name)
    {
        const QString folder = qEnvironmentVariable("KIVO_SCREENSHOT_DIR");
        if (folder.isEmpty()) {
            EXPECT_FALSE(widget->grab().isNull());
            return;
        }
        // A picture to keep waits for the pages to paint, which nothing signals.
        waitUntil([] { return false; }, 500);
        const QPixmap picture = widget->grab();
        EXPECT_FALSE(picture.isNull());
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + QLatin1String(name)));
    }

    ThemeScope theme;
    StandInService service;
    QTemporaryDir dir;
    QWebEngineProfile *accountProfile = nullptr;
    // Outlives the model and its pages.
    WorkspaceStorage storage;
    WorkspaceBrowserFactory factory{storage};
    SystemClock clock; // real pages: the account's restore waits on the wall clock
    std::unique_ptr<PelorinAccount> account;
    std::unique_ptr<WorkspaceModel> model;
};

} // namespace

TEST_F(OpenInScreenshotTest, SectionAndSheet)
{
    QWidget window;
    window.resize(1180, 760);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new OpenInView(*model, &window);
    layout->addWidget(view);
    ASSERT_TRUE(activate(&window));

    // A second workspace, and a page of the service in the first.
    model->store().add(u"Northwind Apparel"_s);
    model->selectWorkspace(model->store().settings().workspaces.first().id);
    model->openWeb(u"https://kivo.localhost/"_s, u"Kivo Ads"_s);
    ASSERT_NE(view->pane(), nullptr);
    WorkspaceBrowser *browser = view->pane()->browser();
    ASSERT_TRUE(waitUntil([&] { return browser->url().path() == u"/"_s && !browser->loading(); }));

    // The layout the section is drawn to.
    EXPECT_EQ(view->workspaceList()->model()->rowCount(), 2);
    EXPECT_EQ(view->workspaceList()->window(), &window);
    EXPECT_EQ(view->workspaceList()->parentWidget()->width(), 190);
    EXPECT_EQ(view->tabButtons().first()->parentWidget()->size(), QSize(170, 30));
    EXPECT_EQ(view->pane()->progressLine()->height(), 2);
    save(&window, "openin-page.png");

    // A refused link shows the banner over the page.
    browser->runJavaScript(u"location.href = 'mailto:someone@example.com';"_s);
    ASSERT_TRUE(waitUntil([&] { return browser->error().has_value(); }));
    save(&window, "openin-refused-link.png");

    // A workspace without web pages shows the notice.
    model->selectWorkspace(model->store().settings().workspaces.last().id);
    for (const WorkspaceTab &tab : QList<WorkspaceTab>(model->store().selected().tabs)) {
        if (tab.kind == u"web"_s)
            model->close(tab.id);
    }
    ASSERT_EQ(view->pane(), nullptr);
    save(&window, "openin-no-pages.png");

    // The account sheet on the login page, then signed in on the dashboard.
    PelorinAccount &account = *this->account;
    ASSERT_TRUE(waitUntil([&] { return account.sessionState() == AccountSessionState::signedOut; }));
    SheetFlags sheets;
    AccountSheet sheet(sheets, account, &window);
    EXPECT_EQ(sheet.size(), QSize(840, 650));
    account.prepareAccount();
    sheets.setShowingAccount(true);
    ASSERT_TRUE(activate(&sheet));
    auto *page = qobject_cast<WebAccountPage *>(account.page())->webPage();
    ASSERT_TRUE(waitUntil([&] { return page->url().path() == u"/login"_s && !page->isLoading(); }));
    save(&sheet, "account-sheet-login.png");

    page->runJavaScript(u"document.querySelector('input[name=email]').value = 'asha@example.com';"
                        "document.querySelector('input[name=password]').value = 'secret';"
                        "document.forms[0].submit();"_s);
    ASSERT_TRUE(waitUntil([&] { return account.sessionState() == AccountSessionState::signedIn; }));
    save(&sheet, "account-sheet-signed-in.png");
    sheet.doneButton()->click();
    EXPECT_FALSE(sheet.isVisible());
}
