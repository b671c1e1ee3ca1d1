/*
 * Reads each text twice, once with the zone required and once with it optional. The two answers
 * may differ only for a well-formed time without a zone, which is then taken as UTC; malformed
 * text is refused both ways.
 */
#include "kit/InternetDate.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

TEST(InternetDateTest, TheZoneSwitchDecidesOnlyWhetherAZonelessTimeIsRead)
{
    // The fraction .12 means 120 milliseconds, not 12. The second row names the same instant,
    // since 10:36:07 less 5:30 is 05:06:07.
    const QDateTime instant(QDate(2025, 3, 4), QTime(5, 6, 7, 120), Qt::UTC);
    const struct
    {
        QString text;
        std::optional<QDateTime> required;
        std::optional<QDateTime> optional;
    } cases[] = {
        {u"2025-03-04T05:06:07.12Z"_s, instant, instant},
        {u"2025-03-04T10:36:07.12+05:30"_s, instant, instant},
        {u"2025-03-04T05:06:07.12"_s, std::nullopt, instant},
        // Anchored at both ends, whatever the switch.
        {u"2025-03-04T05:06:07.12Z\n"_s, std::nullopt, std::nullopt},
        {u"2025-03-04T05:06:07.12\n"_s, std::nullopt, std::nullopt},
        {u"x2025-03-04T05:06:07Z"_s, std::nullopt, std::nullopt},
        // Digits of other scripts are no digits here.
        {u"2025-03-04T\u0660\u0665:06:07Z"_s, std::nullopt, std::nullopt},
        {u"2025-03-04T05:06:07+24:00"_s, std::nullopt, std::nullopt},
        {u"2025-03-04T05:06:07-05:60"_s, std::nullopt, std::nullopt},
    };
    // An empty optional is the expected answer for refused text, so one comparison covers both
    // outcomes.
    for (const auto &c : cases) {
        EXPECT_EQ(InternetDate::read(c.text, InternetDate::Zone::required), c.required) << c.text.toStdString();
        EXPECT_EQ(InternetDate::read(c.text, InternetDate::Zone::optional), c.optional) << c.text.toStdString();
    }
}
