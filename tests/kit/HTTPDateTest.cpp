/*
 * Holds the date parser to a single fixed-width form, in which only the case of the letters may
 * vary. Anything else has to come back as no value rather than as a guessed date.
 */
#include "kit/HTTPDate.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace

TEST(HTTPDateTest, ParsesOnlyTheFixedHTTPDateForm)
{
    // The expected instants are read from ISO text by Qt, so they do not depend on the parser
    // under test.
    const auto expected = utc("1994-11-06T08:49:37Z");
    EXPECT_EQ(HTTPDate::parse(u"Sun, 06 Nov 1994 08:49:37 GMT"_s), expected);
    EXPECT_EQ(HTTPDate::parse(u"sun, 06 NOV 1994 08:49:37 GMT"_s), expected);
    EXPECT_EQ(HTTPDate::parse(u"Thu, 29 Feb 2024 23:59:59 GMT"_s), utc("2024-02-29T23:59:59Z"));

    // Most rows spoil one part of a good date. The row with 8:49:370 keeps the right total length,
    // so checking the length alone would not refuse it, and 29 February fails because 2023 is no
    // leap year.
    const char *refused[] = {
        "1994-11-06T08:49:37Z",
        "Sunday, 06-Nov-94 08:49:37 GMT",
        "Sun Nov  6 08:49:37 1994",
        "Sun, 6 Nov 1994 08:49:37 GMT",
        "Sun, 06 Nov 94 08:49:37 GMT",
        "Sun, 06 Nov 1994 08:49:37 PST",
        "Sun, 06 Nov 1994 08:49:37 GMT\n",
        " Sun, 06 Nov 1994 08:49:37 GMT",
        "Sun, 06 Nov 1994 8:49:370 GMT",
        "Sun, 06 Nov 1994 24:00:00 GMT",
        "Sun, 06 Nov 1994 08:60:00 GMT",
        "Sun, 06 Nov 1994 08:49:60 GMT",
        "Thu, 29 Feb 2023 08:49:37 GMT",
        "Sun, 00 Nov 1994 08:49:37 GMT",
        "Sun, 06 Foo 1994 08:49:37 GMT",
        "Xyz, 06 Nov 1994 08:49:37 GMT",
        "Sun, 06 Nov 1994 08:4a:37 GMT",
        "Sun; 06 Nov 1994 08:49:37 GMT",
        "",
    };
    for (const char *text : refused)
        EXPECT_EQ(HTTPDate::parse(QString::fromLatin1(text)), std::nullopt) << text;
    EXPECT_EQ(HTTPDate::parse(std::nullopt), std::nullopt);
}
