/*
 * Checks what BrowserChrome::of derives from an address, a loading flag and an estimated progress:
 * the reload button's symbol and texts, the progress value and the address symbol. Each check
 * builds a fresh value from literals, so no state passes between them. The tables print the input
 * of a failing row.
 */
#include "workspaces/BrowserChrome.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

TEST(BrowserChromeTest, ReloadTurnsIntoStopWhileLoading)
{
    const BrowserChrome idle = BrowserChrome::of(u"https://example.com/"_s, false, 1);
    EXPECT_EQ(idle.reloadSymbol, u"arrow.clockwise"_s);
    EXPECT_EQ(idle.reloadHelp, u"Reload (Ctrl+R)"_s);
    EXPECT_EQ(idle.reloadAccessibleName, u"Reload page"_s);
    // The estimate passed in is 1, yet an idle page has no progress at all: the loading flag
    // decides.
    EXPECT_EQ(idle.progress, std::nullopt);

    const BrowserChrome loading = BrowserChrome::of(u"https://example.com/"_s, true, 0.5);
    EXPECT_EQ(loading.reloadSymbol, u"xmark"_s);
    EXPECT_EQ(loading.reloadHelp, u"Stop loading (Ctrl+R)"_s);
    EXPECT_EQ(loading.reloadAccessibleName, u"Stop loading"_s);
    EXPECT_EQ(loading.progress, 0.5);
}

TEST(BrowserChromeTest, ProgressLineKeepsASliverAndNeverOverflows)
{
    // The shown value is held between 0.03 and 1: 0.031 passes unchanged, 1.5 becomes 1 and -2
    // becomes 0.03. NaN compares false with everything, so it needs its own row; it must give the
    // lower bound.
    const struct
    {
        double estimated;
        double shown;
    } cases[] = {
        {0, 0.03}, {0.01, 0.03}, {0.03, 0.03}, {0.031, 0.031},
        {1, 1},    {1.5, 1},     {-2, 0.03},   {std::numeric_limits<double>::quiet_NaN(), 0.03},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BrowserChrome::of(QString(), true, c.estimated).progress, c.shown) << c.estimated;
}

TEST(BrowserChromeTest, SignFollowsThePagesAddress)
{
    // Only the outermost scheme counts, so a blob address made by an https page still gets the
    // globe.
    const struct
    {
        const char *address;
        const char *symbol;
    } cases[] = {
        {"https://adsmanager.example.com/adsmanager/", "lock"},
        {"https://example.com:8443/a?b=c", "lock"},
        {"about:blank", "globe"},
        {"blob:https://example.com/1234", "globe"},
        {"http://example.com/", "globe"},
        {"", "globe"},
        {"https://exa mple.com/", "globe"}, // does not parse
        {"HTTPS://example.com/", "lock"},   // schemes are read in lower case
    };
    for (const auto &c : cases)
        EXPECT_EQ(BrowserChrome::of(QString::fromUtf8(c.address), false, 0).addressSymbol, QString::fromUtf8(c.symbol))
            << c.address;
}

} // namespace
