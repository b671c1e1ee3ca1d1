#include "session/KivoWeb.h"

#include "platform/Preferences.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(KivoWebTest, DashboardLinksAreOnTheOrigin)
{
    const QString origin = Preferences::websiteURL().toString();
    EXPECT_EQ(KivoWeb::reports().toString(), origin + QStringLiteral("/dashboard/reports"));
    EXPECT_EQ(KivoWeb::connectionsSettings().toString(), origin + QStringLiteral("/dashboard/settings#connections"));
    EXPECT_EQ(KivoWeb::connectionsSettings().fragment(), QStringLiteral("connections"));
    EXPECT_EQ(KivoWeb::billing().toString(), origin + QStringLiteral("/dashboard/billing"));
    EXPECT_EQ(KivoWeb::goals().toString(), origin + QStringLiteral("/dashboard/goals"));
}

TEST(KivoWebTest, EncodeComponentMatchesJavaScript)
{
    const struct
    {
        QString text;
        const char *encoded;
    } cases[] = {
        {QStringLiteral("abc-123_XYZ.~"), "abc-123_XYZ.~"},
        {QStringLiteral("!*'()"), "!*'()"},
        {QStringLiteral("a b"), "a%20b"},
        {QStringLiteral("a/b"), "a%2Fb"},
        {QStringLiteral("a&brand_id=x"), "a%26brand_id%3Dx"},
        {QStringLiteral("?#+%:@;,$"), "%3F%23%2B%25%3A%40%3B%2C%24"},
        {QStringLiteral("é"), "%C3%A9"},
        {QStringLiteral("٣"), "%D9%A3"}, // a digit, but not an ASCII one
        {QStringLiteral("😀"), "%F0%9F%98%80"},
        {QString(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KivoWeb::encodeComponent(c.text), QString::fromLatin1(c.encoded)) << qPrintable(c.text);

    // A lone surrogate, high or low, anywhere, becomes "%3F"; the rest is encoded whole.
    const QChar high(0xD800), low(0xDC00);
    const struct
    {
        QString text;
        const char *encoded;
    } broken[] = {
        {QString(high) + QStringLiteral("&x=1"), "%3F%26x%3D1"},
        {QStringLiteral("a") + low, "a%3F"},
        {QString(low) + high, "%3F%3F"},
        {QString(high) + QStringLiteral("😀") + high, "%3F%F0%9F%98%80%3F"},
    };
    for (const auto &c : broken)
        EXPECT_EQ(KivoWeb::encodeComponent(c.text), QString::fromLatin1(c.encoded)) << c.encoded;
}
