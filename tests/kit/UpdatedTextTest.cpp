#include "kit/UpdatedText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QDateTime now = QDateTime(QDate(2024, 6, 10), QTime(12, 0), QTimeZone::utc());

} // namespace

TEST(UpdatedTextTest, RelativeAgeByLargestUnit)
{
    struct Case
    {
        qint64 ageSeconds;
        QString expected;
    };
    const Case cases[] = {
        {0, QStringLiteral("just now")},
        {59, QStringLiteral("just now")},
        // A date in the future is as fresh as can be.
        {-10, QStringLiteral("just now")},
        {-3600, QStringLiteral("just now")},
        {60, QStringLiteral("1 min. ago")},
        {119, QStringLiteral("1 min. ago")},
        {59 * 60 + 59, QStringLiteral("59 min. ago")},
        {3600, QStringLiteral("1 hr. ago")},
        {5 * 3600 + 59 * 60, QStringLiteral("5 hr. ago")},
        {86400, QStringLiteral("1 day ago")},
        {3 * 86400, QStringLiteral("3 days ago")},
        {8 * 86400, QStringLiteral("1 wk. ago")},
        {40 * 86400, QStringLiteral("1 mo. ago")},
        {400 * 86400, QStringLiteral("1 yr. ago")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UpdatedText::relative(now.addSecs(-c.ageSeconds), now, english), c.expected) << c.ageSeconds;
    }
}

TEST(UpdatedTextTest, LoadingWinsOverTheDateAndNothingWithout)
{
    const QDateTime fiveMinutesAgo = now.addSecs(-300);
    EXPECT_EQ(UpdatedText::text(fiveMinutesAgo, true, now, english), QStringLiteral("Updating…"));
    EXPECT_EQ(UpdatedText::text(std::nullopt, true, now, english), QStringLiteral("Updating…"));
    EXPECT_EQ(UpdatedText::text(fiveMinutesAgo, false, now, english), QStringLiteral("Updated 5 min. ago"));
    EXPECT_EQ(UpdatedText::text(now.addSecs(-5), false, now, english), QStringLiteral("Updated just now"));
    EXPECT_TRUE(UpdatedText::text(std::nullopt, false, now, english).isEmpty());
}

TEST(UpdatedTextTest, FollowsTheLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(UpdatedText::relative(now.addSecs(-7200), now, german), QStringLiteral("vor 2 Std."));
    // The C locale reads as English rather than as ICU's bare root texts.
    EXPECT_EQ(UpdatedText::relative(now.addSecs(-7200), now, QLocale::c()), QStringLiteral("2 hr. ago"));
}
