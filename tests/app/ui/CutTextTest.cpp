#include "ads/ui/AdsContent.h"
#include "ads/ui/AdsScreen.h"
#include "alerts/SystemAlertNotifier.h"
#include "alerts/ui/AlertsScreen.h"
#include "alerts/ui/ConnectionsScreen.h"
#include "app/ShellModel.h"
#include "app/ui/DesktopWindow.h"
#include "changes/ui/AdChangeViews.h"
#include "home/HomeSnapshot.h"
#include "home/SalesScreenData.h"
#include "home/ui/HomeContent.h"
#include "home/ui/HomeScreen.h"
#include "home/ui/SalesContent.h"
#include "home/ui/SalesScreen.h"
#include "insights/ui/AskContentView.h"
#include "insights/ui/AskScreen.h"
#include "insights/ui/InsightsScreen.h"
#include "kit/Error.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/ThemeScope.h"
#include "ledger/ui/BrainContent.h"
#include "ledger/ui/BrainScreen.h"
#include "platform/NotificationService.h"
#include "shell/ShellFakes.h"
#include "shell/ui/AppShellView.h"
#include "support/CutLabels.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingUrlOpener.h"
#include "support/RunTask.h"
#include "support/Screenshot.h"
#include "support/TestSeams.h"
#include "support/WaitUntil.h"

#include "StandInService.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// The service's answers as the stand-in serves them, read without a server.
class FixtureService : public APIWriting
{
public:
    QCoro::Task<APIResponse> response(QString path, QueryItems query) override { co_return answer("GET", path, query); }
    QCoro::Task<APIResponse> send(QString path, QueryItems query, QByteArray) override
    {
        co_return answer("POST", path, query);
    }

private:
    static APIResponse answer(const char *method, const QString &path, const QueryItems &query)
    {
        const auto body =
            test::StandInService::fixtureAnswer(test::StandInService::defaultFixturesDir(), method, path.toStdString(),
                                                query.value(u"brand_id"_s).toStdString());
        if (!body)
            throw URLError(URLError::Code::badServerResponse);
        // The stand-in's "Date" header: without it the dated sections show only an error.
        return {QByteArray::fromStdString(*body), QDateTime::currentDateTimeUtc()};
    }
};

class FixtureAccount : public test::FakeShellAccount
{
public:
    FixtureAccount() { clientReader = &service; }
    APIWriting &api() override { return service; }

    FixtureService service;
};

const Brand saffron{u"brand_saffron"_s, u"Saffron & Sage"_s, u"apparel"_s, u"active"_s};
const Brand northwind{u"brand_northwind"_s, u"Northwind Goods"_s, u"home"_s, u"active"_s};

// The desktop window over the fixture data with every native section's own screen.
class CutTextTest : public ::testing::Test
{
protected:
    CutTextTest()
    {
        view = new AppShellView(shell);
        ShellModel *model = &shell;
        view->setScreen(ShellSection::home, [](SectionHost &host) {
            return new HomeScreen(host, *host.screenStore<HomeSnapshot>(ShellSection::home));
        });
        view->setScreen(ShellSection::sales, [](SectionHost &host) {
            return new SalesScreen(host, *host.screenStore<SalesScreenData>(ShellSection::sales));
        });
        view->setScreen(ShellSection::ads,
                        [model](SectionHost &host) { return AdsScreen::make(host, adChangeViews(model->changes())); });
        view->setScreen(ShellSection::connections, [](SectionHost &host) { return ConnectionsScreen::make(host); });
        view->setScreen(ShellSection::alerts, [model, this](SectionHost &host) {
            return AlertsScreen::make(host, model->alerts(), notifier);
        });
        view->setScreen(ShellSection::insights, [](SectionHost &host) { return InsightsScreen::make(host); });
        view->setScreen(ShellSection::ask, [model](SectionHost &host) { return new AskScreen(host, model->ask()); });
        view->setScreen(ShellSection::brain,
                        [model](SectionHost &host) { return new BrainScreen(host, model->brain()); });
        window.setCentralWidget(view);
        account.signIn({saffron, northwind});
    }

    // Shows the section at the size and waits until nothing in it is loading any more.
    void show(ShellSection section, QSize size)
    {
        shell.setSection(section);
        window.resize(size);
        window.show();
        const auto loading = [this] {
            for (const auto *spinner : view->findChildren<ProgressSpinner *>()) {
                if (spinner->isVisibleTo(view))
                    return true;
            }
            return false;
        };
        test::drainEvents();
        EXPECT_TRUE(test::waitUntil([&] { return !loading(); }, 10000)) << sectionID(section).toStdString();
        test::drainEvents();
        // The window fits itself to the test screen once its frame is known; the sizes
        // checked here are those of other screens, 1040 by 660 a small one's minimum.
        window.setMinimumSize(QSize(0, 0));
        window.resize(size);
        test::drainEvents();
        // A gate or a failed load would leave the content unchecked.
        for (const auto *notice : view->findChildren<NoticeCard *>()) {
            EXPECT_FALSE(notice->isVisibleTo(view))
                << sectionID(section).toStdString() << ": " << notice->titleLabel()->text().toStdString();
        }
    }

    test::ThemeScope theme;
    test::MemoryDefaults defaults;
    test::FakeShellWorkspace workspace;
    FixtureAccount account;
    test::ManualClock clock{QDateTime::currentDateTimeUtc()};
    NotificationService notifications;
    Preferences preferences{defaults};
    SystemAlertNotifier notifier{notifications, preferences};
    test::TestSeams seams{defaults};
    ShellModel shell{workspace, account, seams, clock};
    DesktopWindow window{defaults};
    AppShellView *view = nullptr;
};

} // namespace

// Open in… holds web views of the embedded browser, which widget tests run without.
TEST_F(CutTextTest, NoSectionCutsATextAtTheSmallestTheFirstOrALargeWindow)
{
    // 1040 by 660: the smallest the window gets on a 1280 by 720 screen under a panel.
    const QSize sizes[] = {QSize(1040, 660), DesktopWindow::smallestSize, DesktopWindow::initialSize,
                           QSize(1920, 1200)};
    for (const QSize size : sizes) {
        for (const ShellSection section : allShellSections) {
            if (section == ShellSection::openIn)
                continue;
            const QString name = sectionID(section) + u"-%1x%2"_s.arg(size.width()).arg(size.height());
            SCOPED_TRACE(name.toStdString());
            show(section, size);
            ASSERT_EQ(window.size(), size);
            EXPECT_EQ(test::cutLabels(&window), QStringList());
            test::saveScreenshot(window.grab(), u"cut-text-"_s + name);
        }
    }
}
