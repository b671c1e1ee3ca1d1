/*
 * Checks that a plan card offers an upgrade for a free plan and shows the report usage for a paid
 * one, with a single button whose click asks to manage the plan in both cases.
 */
#include "shell/ui/PlanCard.h"

#include "kit/ui/ThemeScope.h"
#include "platform/Preferences.h"
#include "support/Screenshot.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(PlanCardTest, FreePlansOfferAnUpgradeOthersTheirUsage)
{
    test::ThemeScope theme;
    int managed = 0;
    // Taken from the preferences, so the tooltips are compared with the site the application
    // really uses.
    const QString host = Preferences::websiteURL().host();
    PlanCard card({u"free_v1"_s, u"Free"_s, u"free"_s, 2, 3});
    QObject::connect(&card, &PlanCard::manageRequested, [&] { ++managed; });
    card.resize(204, card.sizeHint().height());
    card.show();
    EXPECT_EQ(card.nameLabel()->text(), u"Free"_s);
    EXPECT_EQ(card.button()->text(), u"Upgrade"_s);
    EXPECT_EQ(card.button()->toolTip(), u"Opens plans on "_s + host);
    card.button()->click();
    EXPECT_EQ(managed, 1);

    test::saveScreenshot(card.grab(), u"plan-card-free"_s);

    // Swaps the plan on the same card. No used count is given, and the text must then read 0 of
    // 10.
    card.setPlan({u"pro_v2"_s, u"Pro"_s, u"stripe"_s, std::nullopt, 10});
    EXPECT_EQ(card.button()->text(), u"0 of 10 AI reports used"_s);
    EXPECT_EQ(card.button()->toolTip(), u"Opens billing on "_s + host);
    const auto buttons = card.findChildren<QPushButton *>();
    // Counts visible buttons, so a leftover upgrade button beside the usage text would make it 2.
    // The card must be shown for this to hold.
    EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->isVisible(); }), 1);
    card.button()->click();
    EXPECT_EQ(managed, 2);
    test::saveScreenshot(card.grab(), u"plan-card-paid"_s);
}
