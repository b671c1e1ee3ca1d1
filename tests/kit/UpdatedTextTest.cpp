/*
 * Checks the "Updated …" line and the relative age inside it. A fixed current time and, in the
 * first two tests, a fixed locale keep the results independent of the machine. The last test
 * leaves the locale out and changes the user's locale instead, to show that the words stay
 * English.
 */
#include "kit/UpdatedText.h"

#include "support/UserLocale.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

const QString english = u"en_US"_s;
const QDateTime now = QDateTime(QDate(2024, 6, 10), QTime(12, 0), QTimeZone::utc());

} // namespace

TEST(UpdatedTextTest, RelativeAgeByLargestUnit)
{
    struct Case
    {
        // Negative values stand for dates in the future.
        qint64 ageSeconds;
        QString expected;
    };
    // The largest unit that fits is used and the rest dropped, not rounded: 5 hours 59 minutes
    // stays 5 hr., and 8 days become 1 wk. The pairs 59 and 60, 119 and 3599 sit at the edges of a
    // unit.
    const Case cases[] = {
        {0, u"just now"_s},
        {59, u"just now"_s},
        // A date in the future is as fresh as can be.
        {-10, u"just now"_s},
        {-3600, u"just now"_s},
        {60, u"1 min. ago"_s},
        {119, u"1 min. ago"_s},
        {59 * 60 + 59, u"59 min. ago"_s},
        {3600, u"1 hr. ago"_s},
        {5 * 3600 + 59 * 60, u"5 hr. ago"_s},
        {86400, u"1 day ago"_s},
        {3 * 86400, u"3 days ago"_s},
        {8 * 86400, u"1 wk. ago"_s},
        {40 * 86400, u"1 mo. ago"_s},
        {400 * 86400, u"1 yr. ago"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UpdatedText::relative(now.addSecs(-c.ageSeconds), now, english), c.expected) << c.ageSeconds;
    }
}

TEST(UpdatedTextTest, LoadingWinsOverTheDateAndNothingWithout)
{
    const QDateTime fiveMinutesAgo = now.addSecs(-300);
    // A running load hides the age, whether or not there is a date. Only with neither load nor
    // date is the text empty.
    EXPECT_EQ(UpdatedText::text(fiveMinutesAgo, true, now, english), u"Updating…"_s);
    EXPECT_EQ(UpdatedText::text(std::nullopt, true, now, english), u"Updating…"_s);
    EXPECT_EQ(UpdatedText::text(fiveMinutesAgo, false, now, english), u"Updated 5 min. ago"_s);
    EXPECT_EQ(UpdatedText::text(now.addSecs(-5), false, now, english), u"Updated just now"_s);
    EXPECT_TRUE(UpdatedText::text(std::nullopt, false, now, english).isEmpty());
}

TEST(UpdatedTextTest, EnglishWordsAndDigitsWhateverTheUsersLocale)
{
    const QDateTime twoMinutesAgo = now.addSecs(-120);
    // The full stop after "min" depends on the English of the user's territory, so the rows differ
    // although the language does not.
    const struct
    {
        QString user;
        QString text;
    } cases[] = {
        {u"de_DE"_s, u"Updated 2 min ago"_s},
        {u"ar_EG"_s, u"Updated 2 min. ago"_s},
        {u"hi_IN"_s, u"Updated 2 min ago"_s},
        {u"en_US"_s, u"Updated 2 min. ago"_s},
        {u"en_IN"_s, u"Updated 2 min ago"_s},
        // The C locale reads as English rather than as ICU's bare root texts.
        {u"C"_s, u"Updated 2 min. ago"_s},
    };
    for (const auto &c : cases) {
        // Has to stay alive during the call below, which passes no locale and so depends on the
        // user's.
        test::UserLocale user(c.user);
        EXPECT_EQ(UpdatedText::text(twoMinutesAgo, false, now), c.text) << c.user.toStdString();
    }
}
