/*
 * Pins the lookup tables of the shell's sections by walking allShellSections in order and
 * comparing id, title, reverse lookup and period flag at each position.
 */
#include "shell/ShellSection.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(ShellSectionTest, IdentifiersTitlesAndPeriodInDeclarationOrder)
{
    // Both lists are matched to the sections by index, so adding or moving a section means
    // changing both.
    const QStringList ids = {u"home"_s,   u"ads"_s,    u"sales"_s, u"insights"_s, u"connections"_s,
                             u"openIn"_s, u"alerts"_s, u"ask"_s,   u"brain"_s};
    const QStringList titles = {u"Home"_s,     u"Ads"_s,    u"Sales"_s,       u"Insights"_s, u"Connections"_s,
                                u"Open in…"_s, u"Alerts"_s, u"Ask Kivo AI"_s, u"Brain"_s};
    ASSERT_EQ(allShellSections.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const auto section = allShellSections[i];
        EXPECT_EQ(sectionID(section), ids[i]);
        EXPECT_EQ(sectionTitle(section), titles[i]);
        EXPECT_EQ(sectionFromID(ids[i]), section);
        // Home, ads and sales follow the period; index 3, insights, is the first that does not.
        EXPECT_EQ(sectionFollowsPeriod(section), i < 3) << ids[i].toStdString();
    }
}

// The lookup neither trims, folds case nor accepts titles.
TEST(ShellSectionTest, OnlyExactIdentifiersNameASection)
{
    for (const auto *text : {"Home", "HOME", " home", "open_in", "", "Open in…"})
        EXPECT_EQ(sectionFromID(QString::fromUtf8(text)), std::nullopt) << text;
}
