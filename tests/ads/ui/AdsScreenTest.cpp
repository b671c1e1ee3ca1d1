#include "ads/ui/AdsScreen.h"
#include "ads/ui/AdsContent.h"
#include "app/ui/DesktopWindow.h"
#include "kit/ui/Input.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/StaleBanner.h"
#include "session/SessionError.h"
#include "shell/ui/AppShellView.h"
#include "shell/ui/SectionView.h"
#include "shell/ui/ShellViewFixture.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include "../AdsFixtures.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

const Brand demo{u"brand_demo"_s, u"Demo Store"_s, std::nullopt, std::nullopt};

// The shell's own Ads store over the fixture answers, signed in with the demo business.
class AdsScreenTest : public test::ShellViewFixture
{
protected:
    AdsScreenTest()
    {
        test::answerAdsReads(account.backend);
        // The readiness answer sets the window by the server's clock.
        workspace.saved = demo.brandId;
        account.signIn({demo});
        shell.setSection(ShellSection::ads);
    }

    AdsScreen &show()
    {
        screen.reset(static_cast<AdsScreen *>(AdsScreen::make(shell)));
        screen->resize(1200, 900);
        screen->show();
        QApplication::processEvents();
        return *screen;
    }

    void reload(bool force = false) { test::runTask(shell.reload(force)); }

    test::MemoryDefaults defaults{test::MemoryDefaults::Install::asStandard};
    std::unique_ptr<AdsScreen> screen;
};

} // namespace

TEST_F(AdsScreenTest, ShowsProgressThenTheLoadedCampaigns)
{
    AdsScreen &ads = show();
    ASSERT_TRUE(ads.state());
    EXPECT_FALSE(ads.content());
    EXPECT_TRUE(ads.state()->progressArea()->isVisible());

    reload();
    ASSERT_TRUE(ads.content());
    EXPECT_EQ(ads.content()->rows().size(), 6);
    EXPECT_EQ(shell.connectionHealth(), ConnectionDot::attention); // Google Ads is stale
    test::drainEvents();
    screenshot(ads, u"ads-screen"_s);
}

TEST_F(AdsScreenTest, FitsTheSmallestWindowWithoutScrollingSideways)
{
    AdsScreen &ads = show();
    reload();
    ads.resize(AppShellView::detailWidth(DesktopWindow::smallestSize.width()), DesktopWindow::smallestSize.height());
    test::drainEvents();
    EXPECT_FALSE(ads.frame()->scrollArea()->horizontalScrollBar()->isVisible());
}

TEST_F(AdsScreenTest, AFailedReloadKeepsTheChoicesUnderTheStaleBanner)
{
    AdsScreen &ads = show();
    reload();
    AdsContent *content = ads.content();
    content->searchField()->setText(u"summer"_s);

    account.backend.fail(u"/brain/recovery/readiness"_s, std::make_exception_ptr(SessionError::http(502)));
    reload(true);
    EXPECT_EQ(ads.content(), content);
    EXPECT_EQ(content->query(), u"summer"_s);
    EXPECT_TRUE(ads.state()->banner()->isVisible());

    // Retry is a forced reload of the whole section.
    test::answerAdsReads(account.backend);
    test::click(ads.state()->banner()->retryButton());
    for (int i = 0; i < 20 && shell.screenStore(ShellSection::ads)->problem(); ++i)
        test::drainEvents();
    EXPECT_FALSE(ads.state()->banner()->isVisible());
    EXPECT_EQ(ads.content(), content);
}

TEST_F(AdsScreenTest, FailingWithoutDataShowsTheNotice)
{
    account.backend.fail(u"/brain/recovery/readiness"_s, std::make_exception_ptr(SessionError::http(500)));
    AdsScreen &ads = show();
    reload();
    EXPECT_FALSE(ads.content());
    ASSERT_TRUE(ads.state()->failureNotice()->isVisible());
    EXPECT_EQ(ads.state()->failureNotice()->titleLabel()->text(), u"Couldn't load your campaigns"_s);
}

TEST_F(AdsScreenTest, AnotherPeriodStartsTheTableAfresh)
{
    AdsScreen &ads = show();
    reload();
    ads.content()->searchField()->setText(u"summer"_s);
    shell.setDays(30);
    reload();
    ASSERT_TRUE(ads.content());
    EXPECT_EQ(ads.content()->query(), QString());
    EXPECT_EQ(ads.content()->data().periodText, u"last 30 days"_s);
}

TEST_F(AdsScreenTest, EmptyCampaignsLeadToTheConnectionsSection)
{
    account.backend.answer(u"/facebook/overview"_s, R"({"data":{"campaigns":[]}})");
    account.backend.answer(u"/google/overview"_s, R"({"data":{"campaigns":[]}})");
    AdsScreen &ads = show();
    reload();
    ASSERT_TRUE(ads.content());
    for (QPushButton *button : ads.content()->findChildren<QPushButton *>()) {
        if (button->text() == u"Check connections"_s)
            test::click(button);
    }
    EXPECT_EQ(shell.section(), ShellSection::connections);
}
