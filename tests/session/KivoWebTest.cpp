/*
 * Checks the links into the website's dashboard and the percent-encoding of text that goes into an
 * address. The links are compared as whole strings built on the configured origin, and the encoder
 * is held to the rules of JavaScript's encodeURIComponent.
 */
#include "session/KivoWeb.h"

#include "platform/Preferences.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(KivoWebTest, DashboardLinksAreOnTheOrigin)
{
    const QString origin = Preferences::websiteURL().toString();
    EXPECT_EQ(KivoWeb::reports().toString(), origin + u"/dashboard/reports"_s);
    EXPECT_EQ(KivoWeb::connectionsSettings().toString(), origin + u"/dashboard/settings#connections"_s);
    // The "#" must act as the fragment separator; encoded into the path it would read "%23" and
    // leave this empty.
    EXPECT_EQ(KivoWeb::connectionsSettings().fragment(), u"connections"_s);
    EXPECT_EQ(KivoWeb::billing().toString(), origin + u"/dashboard/billing"_s);
    EXPECT_EQ(KivoWeb::goals().toString(), origin + u"/dashboard/goals"_s);
}

TEST(KivoWebTest, EncodeComponentMatchesJavaScript)
{
    // Letters, digits and a few marks stay as they are; other characters become their UTF-8 bytes,
    // so "é" gives the two escapes C3 and A9.
    const struct
    {
        QString text;
        const char *encoded;
    } cases[] = {
        {u"abc-123_XYZ.~"_s, "abc-123_XYZ.~"},
        {u"!*'()"_s, "!*'()"},
        {u"a b"_s, "a%20b"},
        {u"a/b"_s, "a%2Fb"},
        {u"a&brand_id=x"_s, "a%26brand_id%3Dx"},
        {u"?#+%:@;,$"_s, "%3F%23%2B%25%3A%40%3B%2C%24"},
        {u"é"_s, "%C3%A9"},
        {u"٣"_s, "%D9%A3"}, // a digit, but not an ASCII one
        {u"😀"_s, "%F0%9F%98%80"},
        {QString(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KivoWeb::encodeComponent(c.text), QString::fromLatin1(c.encoded)) << qPrintable(c.text);

    // A lone surrogate, high or low, anywhere, becomes "%3F"; the rest is encoded whole.
    const QChar high(0xD800), low(0xDC00);
    // JavaScript throws on these inputs. Low before high is no pair, so both are replaced.
    const struct
    {
        QString text;
        const char *encoded;
    } broken[] = {
        {QString(high) + u"&x=1"_s, "%3F%26x%3D1"},
        {u"a"_s + low, "a%3F"},
        {QString(low) + high, "%3F%3F"},
        {QString(high) + u"😀"_s + high, "%3F%F0%9F%98%80%3F"},
    };
    for (const auto &c : broken)
        EXPECT_EQ(KivoWeb::encodeComponent(c.text), QString::fromLatin1(c.encoded)) << c.encoded;
}
