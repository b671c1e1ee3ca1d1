#include "shell/ShellSection.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace kivo;

TEST(ShellSectionTest, IdentifiersTitlesAndPeriodInDeclarationOrder)
{
    const QStringList ids = {QStringLiteral("home"),     QStringLiteral("ads"),         QStringLiteral("sales"),
                             QStringLiteral("insights"), QStringLiteral("connections"), QStringLiteral("openIn"),
                             QStringLiteral("alerts"),   QStringLiteral("ask"),         QStringLiteral("brain")};
    const QStringList titles = {QStringLiteral("Home"),     QStringLiteral("Ads"),         QStringLiteral("Sales"),
                                QStringLiteral("Insights"), QStringLiteral("Connections"), QStringLiteral("Open in…"),
                                QStringLiteral("Alerts"),   QStringLiteral("Ask Kivo AI"), QStringLiteral("Brain")};
    ASSERT_EQ(allShellSections.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const auto section = allShellSections[i];
        EXPECT_EQ(sectionID(section), ids[i]);
        EXPECT_EQ(sectionTitle(section), titles[i]);
        EXPECT_EQ(sectionFromID(ids[i]), section);
        EXPECT_EQ(sectionFollowsPeriod(section), i < 3) << ids[i].toStdString();
    }
}

TEST(ShellSectionTest, OnlyExactIdentifiersNameASection)
{
    for (const auto *text : {"Home", "HOME", " home", "open_in", "", "Open in…"})
        EXPECT_EQ(sectionFromID(QString::fromUtf8(text)), std::nullopt) << text;
}
