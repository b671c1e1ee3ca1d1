#include "shell/AlertsNavCount.h"
#include "shell/Initials.h"
#include "shell/ShellSection.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(SidebarTextTest, InitialsTakeTheFirstLettersOfTwoWords)
{
    const std::pair<const char *, const char *> cases[] = {
        {"asha k rao", "AK"}, {"  Northwind  ", "N"}, {"Kivo Ads", "KA"}, {"Blue    Harbor Co", "BH"}, {"", ""},
        {"émile zola", "ÉZ"}, {"🍩 Shop", "🍩S"},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(initials(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

TEST(SidebarTextTest, TheUnreadBadgeStopsAt99ButItsLabelCarriesTheCount)
{
    EXPECT_EQ(AlertsNavCount::badge(0), std::nullopt);
    EXPECT_EQ(AlertsNavCount::badge(3), QStringLiteral("3"));
    EXPECT_EQ(AlertsNavCount::badge(99), QStringLiteral("99"));
    EXPECT_EQ(AlertsNavCount::badge(100), QStringLiteral("99+"));
    EXPECT_EQ(AlertsNavCount::accessibilityLabel(150), QStringLiteral("150 unread"));
}

TEST(SidebarTextTest, SectionsCarryTheirSymbolAndGoMenuKey)
{
    EXPECT_EQ(sectionSymbol(ShellSection::alerts), QStringLiteral("bell"));
    EXPECT_EQ(sectionShortcut(ShellSection::home), QStringLiteral("Ctrl+1"));
    EXPECT_EQ(sectionShortcut(ShellSection::brain), QStringLiteral("Ctrl+9"));
}
