/*
 * Gives widget tests a complete desktop window that runs on fixture files instead of a server.
 * Requests from the screens reach the service held by the fake account, which looks the answer up
 * by method, path and brand and returns it with the current time. The fixture's constructor
 * registers the section screens, puts the shell view in the window and signs in with two brands. A
 * test then calls show() for a section and a size, and examines the window once that returns.
 */
#pragma once

#include "ads/ui/AdsScreen.h"
#include "alerts/SystemAlertNotifier.h"
#include "alerts/ui/AlertsScreen.h"
#include "alerts/ui/ConnectionsScreen.h"
#include "app/ShellModel.h"
#include "app/ui/DesktopWindow.h"
#include "changes/ui/AdChangeViews.h"
#include "home/HomeSnapshot.h"
#include "home/SalesScreenData.h"
#include "home/ui/HomeScreen.h"
#include "home/ui/SalesScreen.h"
#include "insights/ui/AskScreen.h"
#include "insights/ui/InsightsScreen.h"
#include "kit/Error.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/ThemeScope.h"
#include "ledger/ui/BrainScreen.h"
#include "platform/NotificationService.h"
#include "shell/ShellFakes.h"
#include "shell/ui/AppShellView.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"
#include "support/TestSeams.h"
#include "support/WaitUntil.h"

#include "StandInService.h"

#include <gtest/gtest.h>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

// The service's answers as the stand-in serves them, read without a server.
class FixtureService : public APIWriting
{
public:
    QCoro::Task<APIResponse> response(QString path, QueryItems query) override { co_return answer("GET", path, query); }
    QCoro::Task<APIResponse> send(QString path, QueryItems query, QByteArray) override
    {
        // The body is ignored: a write is answered by its path and brand alone, and nothing is
        // stored for later reads.
        co_return answer("POST", path, query);
    }

private:
    static APIResponse answer(const char *method, const QString &path, const QueryItems &query)
    {
        // Of the query only the brand takes part in the lookup, so requests that differ in other
        // parameters get the same answer.
        const auto body = StandInService::fixtureAnswer(StandInService::defaultFixturesDir(), method,
                                                        path.toStdString(), query.value(u"brand_id"_s).toStdString());
        // A request without a fixture fails as a bad server response. Screens that show this as a
        // notice make show() report it.
        if (!body)
            throw URLError(URLError::Code::badServerResponse);
        // The stand-in's "Date" header: without it the dated sections show only an error.
        return {QByteArray::fromStdString(*body), QDateTime::currentDateTimeUtc()};
    }
};

class FixtureAccount : public FakeShellAccount
{
public:
    // The base class reads through clientReader and api() returns the same object, so both ways of
    // asking give the same answers.
    FixtureAccount() { clientReader = &service; }
    APIWriting &api() override { return service; }

    FixtureService service;
};

const Brand saffron{u"brand_saffron"_s, u"Saffron & Sage"_s, u"apparel"_s, u"active"_s};
const Brand northwind{u"brand_northwind"_s, u"Northwind Goods"_s, u"home"_s, u"active"_s};

// The desktop window over the stand-in's fixture data with every native section's own screen.
class FixtureWindow : public ::testing::Test
{
protected:
    FixtureWindow()
    {
        view = new AppShellView(shell);
        // The makers below are stored and run later, so they capture this pointer to the shell, a
        // member that outlives the view, and not a local reference.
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
        // The window takes ownership of the view, which is why the fixture keeps a plain pointer
        // and never deletes it.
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
        // Lets the section begin its load. The wait below ends as soon as no spinner is visible,
        // which is also the case before loading has started.
        drainEvents();
        EXPECT_TRUE(waitUntil([&] { return !loading(); }, 10000)) << sectionID(section).toStdString();
        drainEvents();
        // The window fits itself to the test screen once its frame is known; the sizes
        // checked here are those of other screens, 1040 by 660 a small one's minimum.
        window.setMinimumSize(QSize(0, 0));
        // The second resize is needed because the first may have been limited by the minimum size
        // or by the window's fitting itself to the screen.
        window.resize(size);
        drainEvents();
        // A gate or a failed load would leave the content unchecked.
        for (const auto *notice : view->findChildren<NoticeCard *>()) {
            // Only visible notices count; a screen may keep hidden ones ready.
            EXPECT_FALSE(notice->isVisibleTo(view))
                << sectionID(section).toStdString() << ": " << notice->titleLabel()->text().toStdString();
        }
    }

    ThemeScope theme;
    MemoryDefaults defaults;
    FakeShellWorkspace workspace;
    FixtureAccount account;
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    NotificationService notifications;
    Preferences preferences{defaults};
    SystemAlertNotifier notifier{notifications, preferences};
    TestSeams seams{defaults};
    // The order of these members matters. The shell uses the workspace, account, seams and clock
    // and so comes after them; the window comes after the shell, so it is destroyed first and
    // takes the view along while the shell still exists.
    ShellModel shell{workspace, account, seams, clock};
    DesktopWindow window{defaults};
    AppShellView *view = nullptr;
};

} // namespace kivo::test
