/*
 * Checks how the currency for All Brands figures is chosen and which currencies are offered and
 * how they are labelled. Preferred and viewer codes are trimmed or upper-cased where needed before
 * use. The label test changes the process-wide default locale and puts it back at the end.
 */
#include "metrics/DisplayCurrency.h"
#include "metrics/DisplayCurrencyChoices.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

TEST(DisplayCurrencyTest, AllBrandsTargetPrefersChoiceThenSharedThenViewer)
{
    // " eur" is cleaned to EUR and wins, but EURO is no three-letter code and is passed over. A
    // currency counts as shared only if it is the sole entry and a usable code; otherwise the
    // viewer's is taken, then USD.
    const struct
    {
        QSet<QString> currencies;
        std::optional<QString> preferred;
        std::optional<QString> viewer;
        QString target;
    } cases[] = {
        {{u"INR"_s, u"USD"_s}, u" eur"_s, u"GBP"_s, u"EUR"_s},
        {{u"INR"_s}, u"EURO"_s, u"GBP"_s, u"INR"_s},
        {{u"inr "_s}, std::nullopt, std::nullopt, u"INR"_s},
        {{u"INR"_s, u"unknown"_s}, std::nullopt, u"gbp"_s, u"GBP"_s},
        {{u"INR"_s, u"unknown"_s}, std::nullopt, std::nullopt, u"USD"_s},
        {{u"INR"_s, u" INR"_s}, std::nullopt, std::nullopt, u"USD"_s}, // two texts never count as one
        {{u"unknown"_s}, std::nullopt, u"JPY"_s, u"JPY"_s},
        {{}, std::nullopt, std::nullopt, u"USD"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DisplayCurrency::allBrandsTarget(c.currencies, c.preferred, c.viewer), c.target);
}

TEST(DisplayCurrencyTest, QuickChoicesPutTheViewerFirstOnce)
{
    const QStringList quickList{u"USD"_s, u"EUR"_s, u"GBP"_s, u"INR"_s, u"AED"_s,
                                u"SGD"_s, u"AUD"_s, u"CAD"_s, u"JPY"_s};
    EXPECT_EQ(DisplayCurrencyChoices::quick(u"USD"_s), quickList);
    EXPECT_EQ(DisplayCurrencyChoices::quick(std::nullopt), quickList);
    // EUR moves from second place to the front and is not repeated. CHF is not in the list, so it
    // is added and makes ten.
    EXPECT_EQ(DisplayCurrencyChoices::quick(u"eur"_s),
              (QStringList{u"EUR"_s, u"USD"_s, u"GBP"_s, u"INR"_s, u"AED"_s, u"SGD"_s, u"AUD"_s, u"CAD"_s, u"JPY"_s}));
    EXPECT_EQ(DisplayCurrencyChoices::quick(u"CHF"_s), QStringList{u"CHF"_s} + quickList);
}

TEST(DisplayCurrencyTest, AllChoicesAreSortedCommonCodes)
{
    const QStringList &all = DisplayCurrencyChoices::all();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    // removeDuplicates returns how many entries it removed. It changes the list, so it runs on a
    // copy.
    EXPECT_EQ(QStringList(all).removeDuplicates(), 0);
    for (const QString &code : {u"USD"_s, u"EUR"_s, u"INR"_s, u"JPY"_s, u"CHF"_s})
        EXPECT_TRUE(all.contains(code)) << code.toStdString();
}

TEST(DisplayCurrencyTest, LabelNamesTheCurrencyInTheCurrentLocale)
{
    // A default-constructed QLocale is the current default, which makes this the value to restore.
    const QLocale previous;
    QLocale::setDefault(QLocale(u"fr_FR"_s));
    EXPECT_EQ(DisplayCurrencyChoices::label(u"CHF"_s), u"CHF — franc suisse"_s);
    QLocale::setDefault(QLocale::c()); // no names of its own: en_US serves
    EXPECT_EQ(DisplayCurrencyChoices::label(u"EUR"_s), u"EUR — Euro"_s);
    // A code without a known name is shown alone, with no dash.
    EXPECT_EQ(DisplayCurrencyChoices::label(u"QQQ"_s), u"QQQ"_s);
    EXPECT_EQ(DisplayCurrencyChoices::label(u"EURO"_s), u"EURO"_s);
    QLocale::setDefault(previous);
}
