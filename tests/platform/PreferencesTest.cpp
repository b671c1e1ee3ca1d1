/*
 * Checks the typed settings laid over a key-value store: getters turn a stored JSON value into a
 * period, number, Boolean or currency code, and use a default when its kind or range does not fit.
 * Setters write straight to the store, so two instances over one store see the same values, while
 * the change signal stays with the instance that was set. The in-memory store lets the tests plant
 * odd values and inspect the exact keys and kinds written.
 */
#include "platform/Preferences.h"

#include "BuildSettings.h"
#include "support/MemoryDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {
// Undefined stands for a key that is not stored, which differs from a stored Null; the first table
// below has both.
const QJsonValue missing(QJsonValue::Undefined);
} // namespace

TEST(PreferencesTest, TypedReadsFallBackToTheirDefaults)
{
    struct Case
    {
        const char *key;
        QJsonValue stored;
        int expected; // a period's raw value, minutes, or 0/1 for a Boolean
    };
    // A value of the wrong kind is not converted: the text "10" gives the default 5, and the
    // number 0 does not count as false. 14 is a whole number but not a known period, so it gives
    // 1. 1e12 is whole too, but does not fit an int, so it gives 5.
    const Case cases[] = {
        {"metricPeriod", missing, 1},       {"metricPeriod", -1, -1},
        {"metricPeriod", 30, 30},           {"metricPeriod", 14, 1},
        {"metricPeriod", u"7"_s, 1},        {"metricPeriod", 7.5, 1},
        {"refreshMinutes", missing, 5},     {"refreshMinutes", 3, 3},
        {"refreshMinutes", 10, 10},         {"refreshMinutes", u"10"_s, 5},
        {"refreshMinutes", true, 5},        {"refreshMinutes", 2.5, 5},
        {"refreshMinutes", 1e12, 5},        {"showRevenueInMenuBar", missing, 1},
        {"showRevenueInMenuBar", false, 0}, {"showRevenueInMenuBar", 0, 1},
        {"notifyAlerts", missing, 0},       {"notifyAlerts", true, 1},
        {"notifyAlerts", u"true"_s, 0},     {"launchAtLogin", missing, 1},
        {"launchAtLogin", false, 0},        {"launchAtLogin", QJsonValue(QJsonValue::Null), 1},
    };
    for (const auto &c : cases) {
        test::MemoryDefaults defaults;
        const QString key = QString::fromLatin1(c.key);
        // An absent key is left out of the store altogether, so the getter meets the same state as
        // on a first run.
        if (!c.stored.isUndefined())
            defaults.setValue(key, c.stored);
        const Preferences preferences(defaults);
        // Periods, minutes and Booleans all end up in one int, with true as 1 and false as 0, so
        // one table can serve every getter.
        int read = 0;
        if (key == "metricPeriod"_L1)
            read = rawValue(preferences.period());
        else if (key == "refreshMinutes"_L1)
            read = preferences.refreshMinutes();
        else if (key == "showRevenueInMenuBar"_L1)
            read = preferences.showRevenueInMenuBar();
        else if (key == "notifyAlerts"_L1)
            read = preferences.notifyAlerts();
        else
            read = preferences.launchAtLogin();
        // A JSON document needs an array or object at the top, hence the wrapping. An absent value
        // prints as [null], the same as a stored Null.
        EXPECT_EQ(read, c.expected) << c.key << " holding "
                                    << QJsonDocument(QJsonArray{c.stored}).toJson(QJsonDocument::Compact).constData();
    }
}

TEST(PreferencesTest, WritesUseTheExactKeysAndKinds)
{
    test::MemoryDefaults defaults;
    Preferences preferences(defaults);
    preferences.setPeriod(MetricPeriod::yesterday);
    preferences.setRefreshMinutes(30);
    preferences.setShowRevenueInMenuBar(false);
    preferences.setNotifyAlerts(true);
    preferences.setLaunchAtLogin(false);
    // Comparing the whole object also catches an extra key or a changed kind, such as "30" as text
    // in place of the number 30.
    EXPECT_EQ(defaults.values, (QJsonObject{{u"metricPeriod"_s, -1},
                                            {u"refreshMinutes"_s, 30},
                                            {u"showRevenueInMenuBar"_s, false},
                                            {u"notifyAlerts"_s, true},
                                            {u"launchAtLogin"_s, false}}));
    EXPECT_EQ(preferences.period(), MetricPeriod::yesterday);
    EXPECT_EQ(Preferences(defaults).refreshMinutes(), 30) << "no instance keeps its own copy";
}

TEST(PreferencesTest, DisplayCurrencyIsNormalisedAndEverySetIsAnnounced)
{
    // Spaces, tabs and no-break spaces around the code are trimmed and letters are raised, so "
    // eur " becomes EUR. What remains must be three letters. A line break is not trimmed, so
    // "USD\n" is refused although "USD" is accepted.
    const struct
    {
        std::optional<QString> input;
        std::optional<QString> stored;
    } cases[] = {
        {u" eur "_s, u"EUR"_s},     {u"\tinr\u00A0"_s, u"INR"_s}, {u"USD"_s, u"USD"_s},
        {u"EURO"_s, std::nullopt},  {u"E1R"_s, std::nullopt},     {u"US$"_s, std::nullopt},
        {u"USD\n"_s, std::nullopt}, {QString(), std::nullopt},    {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        test::MemoryDefaults defaults;
        // A code is stored beforehand so that refused input can be seen to remove it: without
        // this, clearing the key and leaving it untouched would look the same.
        defaults.setValue(u"displayCurrency"_s, u"GBP"_s);
        Preferences preferences(defaults);
        // Shares the store but not the signal, so it shows that a set is announced by the object
        // it was made on.
        Preferences elsewhere(defaults);
        int announced = 0;
        int announcedElsewhere = 0;
        QObject::connect(&preferences, &Preferences::displayCurrencyChanged, [&announced] { ++announced; });
        QObject::connect(&elsewhere, &Preferences::displayCurrencyChanged,
                         [&announcedElsewhere] { ++announcedElsewhere; });
        preferences.setDisplayCurrency(c.input);
        const QString label = c.input.value_or(u"<nothing>"_s);
        // One announcement is due even when the input is refused or absent, so listeners also
        // learn that the code was cleared.
        EXPECT_EQ(announced, 1) << qPrintable(label);
        EXPECT_EQ(announcedElsewhere, 0) << "only the owner's listeners hear a set";
        EXPECT_EQ(preferences.displayCurrency(), c.stored) << qPrintable(label);
        if (c.stored) {
            EXPECT_EQ(defaults.values.value(u"displayCurrency"_s).toString(), *c.stored);
        } else {
            EXPECT_FALSE(defaults.values.contains(u"displayCurrency"_s)) << qPrintable(label);
        }
    }
}

TEST(PreferencesTest, StoredDisplayCurrencyIsReadLeniently)
{
    // Reading applies the same check as setting: a lower-case code is raised, while text of the
    // wrong shape or a number reads as no currency.
    const struct
    {
        QJsonValue stored;
        std::optional<QString> read;
    } cases[] = {
        {u"usd"_s, u"USD"_s},
        {u"US$"_s, std::nullopt},
        {840, std::nullopt},
        {missing, std::nullopt},
    };
    for (const auto &c : cases) {
        test::MemoryDefaults defaults;
        defaults.setValue(u"displayCurrency"_s, c.stored);
        EXPECT_EQ(Preferences(defaults).displayCurrency(), c.read);
    }
}

TEST(PreferencesTest, WebsiteIsTheBuildOrigin)
{
    const QUrl &origin = Preferences::websiteURL();
    // The address must come back from QUrl character for character, so an origin that parsing
    // would rewrite fails here.
    EXPECT_EQ(origin.toString(), QString::fromLatin1(build::webOrigin));
    EXPECT_EQ(origin.scheme(), u"https"_s);
    EXPECT_FALSE(origin.host().isEmpty());
}
