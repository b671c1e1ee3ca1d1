/*
 * Checks which parts a screen shows for its loading status, and what they do. The status and
 * whether a snapshot exists together decide between the stale banner, the content, the failure
 * notice and the progress area. Further tests cover the two retry buttons, the wait before the
 * spinner turns, which runs on a clock moved by hand, and the height kept while a load replaces
 * the content. The order of the status calls matters in those last ones, since a load behaves
 * according to what was shown before it.
 */
#include "Input.h"
#include "ThemeScope.h"

#include "kit/ui/NoticeCard.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/StaleBanner.h"
#include "support/ManualClock.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Gives each test a fresh view, already shown, with a label as its content and a count of the
// retries asked for.
class ScreenStateViewTest : public ::testing::Test
{
protected:
    ScreenStateViewTest()
    {
        view.resize(600, 500);
        // isVisible is false for the children of a window that isn't shown, so shown() needs this.
        view.show();
        // The notice's and the banner's buttons both end in this one signal, so a test expecting 1
        // also catches a click that is passed on twice.
        QObject::connect(&view, &ScreenStateView::retryRequested, [this] { ++retries; });
    }

    // What is on screen, top to bottom.
    QStringList shown() const
    {
        // The order of this list comes from the order of the checks, not from positions;
        // StaleBannerSitsAboveTheContent measures the real places.
        QStringList parts;
        if (view.banner()->isVisible())
            parts << u"banner"_s;
        if (view.content()->isVisible())
            parts << u"content"_s;
        if (view.failureNotice()->isVisible())
            parts << u"notice"_s;
        if (view.progressArea()->isVisible())
            parts << u"progress"_s;
        return parts;
    }

    // Declared before the view, so the theme is in force when the view is built and until it is
    // gone.
    test::ThemeScope theme;
    ScreenStateView view{u"Couldn't load your sales"_s, new QLabel(u"sales"_s)};
    int retries = 0;
};

} // namespace

TEST_F(ScreenStateViewTest, ShowsOnePartByStatusAndSnapshot)
{
    const QString why = u"You're offline."_s;
    struct Case
    {
        ScreenStatus status;
        bool hasSnapshot;
        QStringList expected;
    };
    // One view goes through all the cases, so each also checks that the parts of the case before
    // are put away. A stale status keeps its banner with or without a snapshot, while a failure
    // that has a snapshot shows the content without a notice.
    const Case cases[] = {
        {ScreenStatus::stale(why), true, {u"banner"_s, u"content"_s}},
        {ScreenStatus::stale(why), false, {u"banner"_s, u"progress"_s}},
        {ScreenStatus::failed(why), true, {u"content"_s}},
        {ScreenStatus::failed(why), false, {u"notice"_s}},
        {ScreenStatus::ready(), true, {u"content"_s}},
        {ScreenStatus::firstLoad(), false, {u"progress"_s}},
        {ScreenStatus::idle(), false, {u"progress"_s}},
    };
    for (const Case &c : cases) {
        view.setStatus(c.status, c.hasSnapshot);
        EXPECT_EQ(shown(), c.expected) << static_cast<int>(c.status.kind) << c.hasSnapshot;
    }
}

TEST_F(ScreenStateViewTest, StaleBannerSitsAboveTheContent)
{
    view.setStatus(ScreenStatus::stale(u"You're offline."_s), true);
    QCoreApplication::processEvents();
    // bottom() is the last row inside the banner, hence the 1 taken off: a banner on rows 0 to 39
    // with content from row 56 gives 56 - 39 - 1 = 16.
    EXPECT_EQ(view.content()->geometry().top() - view.banner()->geometry().bottom() - 1, 16);
}

TEST_F(ScreenStateViewTest, FailureNoticeCarriesTheReasonAndTriesAgainOnce)
{
    view.setStatus(ScreenStatus::failed(u"Kivo Ads didn't answer."_s), false);
    NoticeCard *notice = view.failureNotice();
    // The title is the one given to the view's constructor; the message is the reason carried by
    // the status.
    EXPECT_EQ(notice->titleLabel()->text(), u"Couldn't load your sales"_s);
    EXPECT_EQ(notice->messageLabel()->text(), u"Kivo Ads didn't answer."_s);
    ASSERT_TRUE(notice->actionButton()->isVisible());
    EXPECT_EQ(notice->actionButton()->text(), u"Try again"_s);
    test::click(notice->actionButton());
    EXPECT_EQ(retries, 1);
}

TEST_F(ScreenStateViewTest, BannerRetriesOnceAndSaysWhy)
{
    view.setStatus(ScreenStatus::stale(u"You're offline."_s), true);
    EXPECT_EQ(view.banner()->retryButton()->text(), u"Retry"_s);
    test::click(view.banner()->retryButton());
    EXPECT_EQ(retries, 1);
}

TEST_F(ScreenStateViewTest, ProgressAreaIsAtLeast200High)
{
    view.setStatus(ScreenStatus::firstLoad(), false);
    QCoreApplication::processEvents();
    EXPECT_GE(view.progressArea()->height(), 200);
}

TEST_F(ScreenStateViewTest, FillsTheContentFromASnapshot)
{
    // The cast holds because the fixture made the content as a QLabel.
    auto *content = static_cast<QLabel *>(view.content());
    const auto show = [content](const QString &snapshot) { content->setText(snapshot); };
    // The type is spelled out because std::nullopt, passed below, gives the compiler nothing to
    // deduce it from. With a value, the function fills the content and the view counts as having a
    // snapshot.
    view.setState<QString>(u"₹1,200"_s, ScreenStatus::ready(), show);
    EXPECT_EQ(content->text(), u"₹1,200"_s);
    EXPECT_EQ(shown(), QStringList{u"content"_s});
    // No value means no snapshot, so the failure shows its notice instead of the text filled in
    // before.
    view.setState<QString>(std::nullopt, ScreenStatus::failed(u"No."_s), show);
    EXPECT_EQ(shown(), QStringList{u"notice"_s});
}

// A load shows its spinner only once it has run for the delay, so a quick one draws no
// spinner at all; the page stays empty meanwhile, never showing the content it replaces.
TEST_F(ScreenStateViewTest, TheSpinnerWaitsForTheDelayOfEachLoad)
{
    using namespace std::chrono_literals;
    test::ManualClock clock;
    // The view now waits on this clock, so a delay passes when the test calls advance, not in real
    // time.
    view.setProgressClock([&clock](std::chrono::milliseconds duration) { return clock.sleep(duration); });
    ProgressSpinner *spinner = view.spinner();
    view.setStatus(ScreenStatus::ready(), true);

    view.setStatus(ScreenStatus::firstLoad(), false);
    EXPECT_EQ(shown(), QStringList{u"progress"_s});
    EXPECT_FALSE(spinner->turning());
    // One millisecond short of the delay, then exactly on it, to pin the limit itself.
    clock.advance(ScreenStateView::progressDelay - 1ms);
    EXPECT_FALSE(spinner->turning());
    clock.advance(1ms);
    EXPECT_TRUE(spinner->turning());

    // A load that ends sooner never shows it, and the next one waits afresh.
    view.setStatus(ScreenStatus::ready(), true);
    view.setStatus(ScreenStatus::firstLoad(), false);
    clock.advance(ScreenStateView::progressDelay / 2);
    view.setStatus(ScreenStatus::ready(), true);
    view.setStatus(ScreenStatus::firstLoad(), false);
    // With a delay of d, the first load began at 0 and ended at d/2, where the second began. This
    // step reaches d, when a wait left over from the first load would fire. The second load's own
    // wait ends at 3d/2, after the next step.
    clock.advance(ScreenStateView::progressDelay / 2);
    EXPECT_FALSE(spinner->turning()) << "the first load's delay started nothing";
    clock.advance(ScreenStateView::progressDelay / 2);
    EXPECT_TRUE(spinner->turning());
    // The end of the load stops the spinner at once, without the clock moving.
    view.setStatus(ScreenStatus::ready(), true);
    EXPECT_FALSE(spinner->turning());
}

// A load that replaces the content shown keeps the content's room, so a scrolled screen
// keeps its scroll bar and its width through the load and the figures are laid out at
// one width. A first load and a failure notice take their own height.
TEST(ScreenStateViewRoomTest, ALoadThatReplacesTheContentKeepsItsRoom)
{
    test::ThemeScope theme;
    auto *content = new QWidget;
    auto *tall = new QWidget;
    // Taller than the 300 of the view and than its other parts, so a height of 900 or more can
    // come from the content alone.
    tall->setFixedHeight(900);
    (new QVBoxLayout(content))->addWidget(tall);
    ScreenStateView view(u"Couldn't load your sales"_s, content);
    view.resize(400, 300);
    view.show();
    const auto height = [&view] { return view.sizeHint().height(); };

    // The content hasn't been shown yet, so there is no room to keep.
    view.setStatus(ScreenStatus::firstLoad(), false);
    EXPECT_LT(height(), 900) << "a first load";
    view.setStatus(ScreenStatus::ready(), true);
    EXPECT_GE(height(), 900);
    // The same status as at the start, but now it follows the content. What was on screen before
    // decides, not the name of the status.
    view.setStatus(ScreenStatus::firstLoad(), false);
    EXPECT_GE(height(), 900) << "a load over the content";
    view.setStatus(ScreenStatus::failed(u"Kivo Ads didn't answer."_s), false);
    EXPECT_LT(height(), 900) << "a failure notice";
    // The notice gave the room up, and a later load doesn't bring it back, although the content
    // was shown earlier.
    view.setStatus(ScreenStatus::firstLoad(), false);
    EXPECT_LT(height(), 900) << "a load after the notice";
}
