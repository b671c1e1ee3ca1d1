#include "Input.h"
#include "ThemeScope.h"

#include "kit/ui/NoticeCard.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/StaleBanner.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

class ScreenStateViewTest : public ::testing::Test
{
protected:
    ScreenStateViewTest()
    {
        view.resize(600, 500);
        view.show();
        QObject::connect(&view, &ScreenStateView::retryRequested, [this] { ++retries; });
    }

    // What is on screen, top to bottom.
    QStringList shown() const
    {
        QStringList parts;
        if (view.banner()->isVisible())
            parts << QStringLiteral("banner");
        if (view.content()->isVisible())
            parts << QStringLiteral("content");
        if (view.failureNotice()->isVisible())
            parts << QStringLiteral("notice");
        if (view.progressArea()->isVisible())
            parts << QStringLiteral("progress");
        return parts;
    }

    test::ThemeScope theme;
    ScreenStateView view{QStringLiteral("Couldn't load your sales"), new QLabel(QStringLiteral("sales"))};
    int retries = 0;
};

} // namespace

TEST_F(ScreenStateViewTest, ShowsOnePartByStatusAndSnapshot)
{
    const QString why = QStringLiteral("You're offline.");
    struct Case
    {
        ScreenStatus status;
        bool hasSnapshot;
        QStringList expected;
    };
    const Case cases[] = {
        {ScreenStatus::stale(why), true, {QStringLiteral("banner"), QStringLiteral("content")}},
        {ScreenStatus::stale(why), false, {QStringLiteral("banner"), QStringLiteral("progress")}},
        {ScreenStatus::failed(why), true, {QStringLiteral("content")}},
        {ScreenStatus::failed(why), false, {QStringLiteral("notice")}},
        {ScreenStatus::ready(), true, {QStringLiteral("content")}},
        {ScreenStatus::firstLoad(), false, {QStringLiteral("progress")}},
        {ScreenStatus::idle(), false, {QStringLiteral("progress")}},
    };
    for (const Case &c : cases) {
        view.setStatus(c.status, c.hasSnapshot);
        EXPECT_EQ(shown(), c.expected) << static_cast<int>(c.status.kind) << c.hasSnapshot;
    }
}

TEST_F(ScreenStateViewTest, StaleBannerSitsAboveTheContent)
{
    view.setStatus(ScreenStatus::stale(QStringLiteral("You're offline.")), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.content()->geometry().top() - view.banner()->geometry().bottom() - 1, 16);
}

TEST_F(ScreenStateViewTest, FailureNoticeCarriesTheReasonAndTriesAgainOnce)
{
    view.setStatus(ScreenStatus::failed(QStringLiteral("Kivo Ads didn't answer.")), false);
    NoticeCard *notice = view.failureNotice();
    EXPECT_EQ(notice->titleLabel()->text(), QStringLiteral("Couldn't load your sales"));
    EXPECT_EQ(notice->messageLabel()->text(), QStringLiteral("Kivo Ads didn't answer."));
    ASSERT_TRUE(notice->actionButton()->isVisible());
    EXPECT_EQ(notice->actionButton()->text(), QStringLiteral("Try again"));
    test::click(notice->actionButton());
    EXPECT_EQ(retries, 1);
}

TEST_F(ScreenStateViewTest, BannerRetriesOnceAndSaysWhy)
{
    view.setStatus(ScreenStatus::stale(QStringLiteral("You're offline.")), true);
    EXPECT_EQ(view.banner()->retryButton()->text(), QStringLiteral("Retry"));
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
    auto *content = static_cast<QLabel *>(view.content());
    const auto show = [content](const QString &snapshot) { content->setText(snapshot); };
    view.setState<QString>(QStringLiteral("₹1,200"), ScreenStatus::ready(), show);
    EXPECT_EQ(content->text(), QStringLiteral("₹1,200"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("content")});
    view.setState<QString>(std::nullopt, ScreenStatus::failed(QStringLiteral("No.")), show);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("notice")});
}
