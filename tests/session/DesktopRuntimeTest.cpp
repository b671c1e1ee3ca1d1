/*
 * Checks where the application keeps its data and which addresses count as the service's own. The
 * address tables are built on the configured host through on(), so they hold whichever host a
 * build names. isPelorin() answers yes or no, while restorable() also reduces an accepted
 * dashboard address to the part worth reopening. Both take text or a QUrl.
 */
#include "session/DesktopRuntime.h"

#include "platform/Preferences.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Addresses are written on the build's origin, whatever host it names.
QString on(const char *prefix, const char *rest = "")
{
    // The rest follows the host directly, so it can be a path, a port or more of the host name:
    // ".evil.example/" turns the host into a different one.
    return QString::fromLatin1(prefix) + Preferences::websiteURL().host() + QString::fromLatin1(rest);
}

} // namespace

TEST(DesktopRuntimeTest, RootIsTheRedirectOrTheUsersDataFolder)
{
    // A new QProcessEnvironment is empty, so variables set on the machine running the test do not
    // count.
    QProcessEnvironment environment;
    EXPECT_EQ(DesktopRuntime::root(environment),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/PelorinDesktop"_s);
    environment.insert(u"PELORIN_DESKTOP_DATA"_s, u"/tmp/not yet there"_s);
    EXPECT_EQ(DesktopRuntime::root(environment), u"/tmp/not yet there"_s);
    // A relative value is resolved against the current folder, so the result depends on where the
    // process was started.
    environment.insert(u"PELORIN_DESKTOP_DATA"_s, u"relative/data"_s);
    EXPECT_EQ(DesktopRuntime::root(environment), QDir::currentPath() + u"/relative/data"_s);
    environment.insert(u"PELORIN_DESKTOP_DATA"_s, QString());
    EXPECT_EQ(DesktopRuntime::root(environment), QDir::currentPath()) << "the variable counts when set, even empty";
}

TEST(DesktopRuntimeTest, IsPelorinIsExact)
{
    // A matching beginning is not enough: after the host the text must end or go on with "/", "?"
    // or "#". Port 443 is the default for HTTPS, yet writing it out is refused, as are upper-case
    // letters in the scheme or host.
    const struct
    {
        QString address;
        bool expected;
    } cases[] = {
        {on("https://"), true},
        {on("https://", "/"), true},
        {on("https://", "/dashboard/ads?brand_id=7#top"), true},
        {on("https://", "?q=1"), true},
        {on("https://", "#frag"), true},
        {on("https://", ":443/"), false},
        {on("https://", ":8443/"), false},
        {on("https://", ":/"), false},
        {on("http://", "/"), false},
        {on("HTTPS://", "/"), false},
        {on("https://user@", "/"), false},
        {on("https://user:secret@", "/"), false},
        {on("https://", ".evil.example/"), false},
        {on("https://", "@evil.example/"), false},
        {on("https://", "\\@evil.example/"), false},
        {on("https://evil.example/"), false},
        {on("https://x."), false},
        {u"https://"_s + Preferences::websiteURL().host().toUpper() + u"/"_s, false},
        {u"https:///dashboard"_s, false},
        {u"/dashboard"_s, false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopRuntime::isPelorin(c.address), c.expected) << qPrintable(c.address);

    EXPECT_TRUE(DesktopRuntime::isPelorin(QUrl(on("https://", "/dashboard"))));
    EXPECT_FALSE(DesktopRuntime::isPelorin(QUrl(on("https://", ":443/dashboard"))));
    EXPECT_FALSE(DesktopRuntime::isPelorin(QUrl(on("https://me@", "/dashboard"))));
    EXPECT_FALSE(DesktopRuntime::isPelorin(QUrl()));
}

TEST(DesktopRuntimeTest, RestorableKeepsDashboardPagesOnly)
{
    // The query and fragment are dropped, so "/dashboard/brain?from=2024-01-01#log" becomes
    // "/dashboard/brain", while the escape in "a%20b" stays encoded. "/dashboards" and
    // "/dashboard-old" begin alike but are not below "/dashboard", so they give nullopt.
    const struct
    {
        QString address;
        std::optional<QString> expected;
    } cases[] = {
        {on("https://", "/dashboard"), on("https://", "/dashboard")},
        {on("https://", "/dashboard?tab=ads"), on("https://", "/dashboard")},
        {on("https://", "/dashboard/brain?from=2024-01-01#log"), on("https://", "/dashboard/brain")},
        {on("https://", "/dashboard/settings#connections"), on("https://", "/dashboard/settings")},
        {on("https://", "/dashboard/a%20b"), on("https://", "/dashboard/a%20b")},
        {on("https://", "/dashboards"), std::nullopt},
        {on("https://", "/dashboard-old"), std::nullopt},
        {on("https://", "/settings"), std::nullopt},
        {on("https://", "/"), std::nullopt},
        {on("https://"), std::nullopt},
        {on("http://", "/dashboard"), std::nullopt},
        {on("https://", ":443/dashboard"), std::nullopt},
        {u"https://evil.example/dashboard"_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopRuntime::restorable(c.address), c.expected) << qPrintable(c.address);

    EXPECT_EQ(DesktopRuntime::restorable(QUrl(on("https://", "/dashboard/ads?x=1"))), on("https://", "/dashboard/ads"));
}
