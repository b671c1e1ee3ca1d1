#include "kit/LocalizedText.h"

#include <gtest/gtest.h>

using kivo::localizedText;

TEST(LocalizedTextTest, FillsPlaceholdersInOnePass)
{
    struct Case
    {
        QString key;
        QStringList arguments;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Signed in as %@"), {QStringLiteral("Ana")}, QStringLiteral("Signed in as Ana")},
        {QStringLiteral("Signed in as %@"), {QStringLiteral("3")}, QStringLiteral("Signed in as 3")},
        // An argument that itself holds a placeholder is not filled again.
        {QStringLiteral("%@ and %@"), {QStringLiteral("%@"), QStringLiteral("b")}, QStringLiteral("%@ and b")},
        {QStringLiteral("100%% of %@"), {QStringLiteral("x")}, QStringLiteral("100% of x")},
        // Without arguments the text stays exactly as written.
        {QStringLiteral("100%% sure, 5% off"), {}, QStringLiteral("100%% sure, 5% off")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(localizedText(c.key, c.arguments), c.expected) << c.key.toStdString();
}
