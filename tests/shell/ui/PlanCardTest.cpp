#include "shell/ui/PlanCard.h"

#include "kit/ui/ThemeScope.h"
#include "platform/Preferences.h"
#include "support/Screenshot.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kivo;

TEST(PlanCardTest, FreePlansOfferAnUpgradeOthersTheirUsage)
{
    test::ThemeScope theme;
    int managed = 0;
    const QString host = Preferences::websiteURL().host();
    PlanCard card({QStringLiteral("free_v1"), QStringLiteral("Free"), QStringLiteral("free"), 2, 3});
    QObject::connect(&card, &PlanCard::manageRequested, [&] { ++managed; });
    card.resize(204, card.sizeHint().height());
    card.show();
    EXPECT_EQ(card.nameLabel()->text(), QStringLiteral("Free"));
    EXPECT_EQ(card.button()->text(), QStringLiteral("Upgrade"));
    EXPECT_EQ(card.button()->toolTip(), QStringLiteral("Opens plans on ") + host);
    card.button()->click();
    EXPECT_EQ(managed, 1);

    test::saveScreenshot(card.grab(), QStringLiteral("plan-card-free"));

    card.setPlan({QStringLiteral("pro_v2"), QStringLiteral("Pro"), QStringLiteral("stripe"), std::nullopt, 10});
    EXPECT_EQ(card.button()->text(), QStringLiteral("0 of 10 AI reports used"));
    EXPECT_EQ(card.button()->toolTip(), QStringLiteral("Opens billing on ") + host);
    const auto buttons = card.findChildren<QPushButton *>();
    EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->isVisible(); }), 1);
    card.button()->click();
    EXPECT_EQ(managed, 2);
    test::saveScreenshot(card.grab(), QStringLiteral("plan-card-paid"));
}
