/*
 * Checks the short texts of the sidebar: initials, the unread badge and its label, and the symbols
 * and shortcuts of sections.
 */
#include "shell/AlertsNavCount.h"
#include "shell/Initials.h"
#include "shell/ShellSection.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(SidebarTextTest, InitialsTakeTheFirstLettersOfTwoWords)
{
    // The second word counts, not the last, so "asha k rao" gives AK. The doughnut takes two
    // UTF-16 units and must not be cut in half.
    const std::pair<const char *, const char *> cases[] = {
        {"asha k rao", "AK"}, {"  Northwind  ", "N"}, {"Kivo Ads", "KA"}, {"Blue    Harbor Co", "BH"}, {"", ""},
        {"émile zola", "ÉZ"}, {"🍩 Shop", "🍩S"},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(initials(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

TEST(SidebarTextTest, TheUnreadBadgeStopsAt99ButItsLabelCarriesTheCount)
{
    // Zero gives no badge at all, and 99 is the last exact number.
    EXPECT_EQ(AlertsNavCount::badge(0), std::nullopt);
    EXPECT_EQ(AlertsNavCount::badge(3), u"3"_s);
    EXPECT_EQ(AlertsNavCount::badge(99), u"99"_s);
    EXPECT_EQ(AlertsNavCount::badge(100), u"99+"_s);
    EXPECT_EQ(AlertsNavCount::accessibilityLabel(150), u"150 unread"_s);
}

TEST(SidebarTextTest, SectionsCarryTheirSymbolAndGoMenuKey)
{
    EXPECT_EQ(sectionSymbol(ShellSection::alerts), u"bell"_s);
    // The digit matches the section's place in declaration order: home is first, brain ninth.
    EXPECT_EQ(sectionShortcut(ShellSection::home), u"Ctrl+1"_s);
    EXPECT_EQ(sectionShortcut(ShellSection::brain), u"Ctrl+9"_s);
}
