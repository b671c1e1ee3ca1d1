#include "ads/ui/AdsScreen.h"
#include "ads/ui/AdsContent.h"
#include "ads/ui/AdsRowView.h"
#include "app/ui/DesktopWindow.h"
#include "changes/AdChangesStore.h"
#include "changes/ui/AdChangeViews.h"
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

#include "../../changes/AdChangesFixtures.h"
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
        workspace.saved = demo.brandID;
        account.signIn({demo});
        shell.setSection(ShellSection::ads);
    }

    AdsScreen &show(const AdChangeSlots &changes = {})
    {
        screen.reset(static_cast<AdsScreen *>(AdsScreen::make(shell, changes)));
        screen->resize(1200, 900);
        screen->show();
        QApplication::processEvents();
        return *screen;
    }

    void reload(bool force = false) { test::runTask(shell.reload(force)); }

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

namespace {

const QString campaign = u"120210000000001"_s;

std::optional<AdRow::Status> statusShown(AdsContent &content)
{
    for (AdsRowView *row : content.tableBody()->findChildren<AdsRowView *>())
        if (row->row().id == campaign)
            return row->row().status;
    ADD_FAILURE() << "no row for the campaign";
    return std::nullopt;
}

// A change of the campaign as the service previews it or, applied, reads it back.
QByteArray changeOf(const QString &id, const char *action, const char *status)
{
    return test::previewWith(
        {{u"id"_s, id}, {u"action"_s, QString::fromLatin1(action)}, {u"status"_s, QString::fromLatin1(status)}});
}

} // namespace

TEST_F(AdsScreenTest, AConfirmedChangeShowsInTheRowsAndTheOpenSheetOnce)
{
    account.backend.answer(AdChangesStore::logPath, test::logOf(test::logEntry(u"log_pause_0000000001"_s)));
    AdsScreen &ads = show(adChangeViews(shell.changes()));
    reload();
    ASSERT_TRUE(ads.content());
    ASSERT_TRUE(shell.changes().enabled());
    AdsContent &content = *ads.content();
    EXPECT_EQ(statusShown(content), AdRow::Status::active);
    const QList<AdRow> shown = content.rows();
    const auto row =
        std::find_if(shown.cbegin(), shown.cend(), [](const AdRow &candidate) { return candidate.id == campaign; });
    ASSERT_NE(row, shown.cend());
    content.openSheet(*row);
    ASSERT_TRUE(content.sheet());
    EXPECT_EQ(content.sheet()->sublineLabel()->text(), u"Meta · Active"_s);
    const int reads = account.backend.reads(AdsScreenData::metaPath);

    // Paused from a campaign's panel.
    const QString pauseID = u"chg_pause_0123456789"_s;
    std::unique_ptr<CampaignChangeModel> flow(shell.changes().campaign(campaign, test::adsBrand));
    account.backend.answer(CampaignChangeModel::previewPath, changeOf(pauseID, "PAUSE", "previewed"));
    test::runTask(flow->preview(AdChanges::Action::pause));
    ASSERT_TRUE(flow->review());
    account.backend.answer(AdChangesStore::logPath, test::logOf(test::logEntry(u"log_pause_0000000001"_s)));
    account.backend.answer(u"/connect/changes/"_s + pauseID + u"/apply"_s, changeOf(pauseID, "PAUSE", "succeeded"));
    flow->review()->setConfirmed(true);
    test::runTask(flow->review()->apply());
    test::drainEvents();
    EXPECT_EQ(statusShown(content), AdRow::Status::paused);
    EXPECT_EQ(content.sheet()->sublineLabel()->text(), u"Meta · Paused"_s);

    // Turned back on by undoing the log's pause.
    const QString undoID = u"chg_undo_01234567890"_s;
    account.backend.answer(AdChangesStore::undoPath, changeOf(undoID, "RESUME", "previewed"));
    ASSERT_TRUE(shell.changes().entries());
    const AdChanges::Entry entry = shell.changes().entries()->first();
    test::runTask(shell.changes().undo(entry));
    ChangeReviewModel *undo = shell.changes().review(entry.key());
    ASSERT_TRUE(undo);
    account.backend.answer(u"/connect/changes/"_s + undoID + u"/apply"_s, changeOf(undoID, "RESUME", "succeeded"));
    undo->setConfirmed(true);
    test::runTask(undo->apply());
    test::drainEvents();
    EXPECT_EQ(statusShown(content), AdRow::Status::active);
    EXPECT_EQ(content.sheet()->sublineLabel()->text(), u"Meta · Active"_s);
    EXPECT_EQ(shell.screenStore<AdsScreenData>(ShellSection::ads)->snapshot()->view.rows, content.data().view.rows);
    EXPECT_EQ(account.backend.reads(AdsScreenData::metaPath), reads) << "the read-back is shown, not read again";
}
