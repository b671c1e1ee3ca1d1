/*
 * Checks how an exchange-rate answer becomes a table and how that table is then used. The decoding
 * tests separate two failures: Malformed for an answer of the right shape with unusable content,
 * DecodingError for one of the wrong shape. The later tests build tables by hand, so conversion
 * factors and the stored form are checked apart from decoding.
 */
#include "metrics/ExchangeTable.h"
#include "kit/DecodingError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

ExchangeTable decode(const char *json)
{
    return ExchangeTable::decode(QByteArray(json));
}

} // namespace

TEST(ExchangeTableTest, KeepsUsableRatesUnderNormalisedCodes)
{
    // Codes are trimmed and upper-cased, so " inr" is kept as INR. An entry with a zero or
    // negative rate, or a code that is not three letters, is dropped without failing the rest. The
    // base ends up at 1.0 although the answer gives 1.2 for USD.
    const auto table = decode(R"({"data": {"base": "usd", "updated_at": "2024-06-01T00:00:00Z",
        "rates": {" inr": 83.5, "EUR": 0.9, "USD": 1.2, "GBP": 0, "JPY": -3, "EURO": 1, "U$D": 2}}, "extra": 1})");
    EXPECT_EQ(table.rates, (QMap<QString, double>{{u"INR"_s, 83.5}, {u"EUR"_s, 0.9}, {u"USD"_s, 1.0}}));
    EXPECT_EQ(table.updatedAt, u"2024-06-01T00:00:00Z"_s);
    EXPECT_FALSE(decode(R"({"data": {"base": "USD", "rates": {"EUR": 0.9}}})").updatedAt);
}

TEST(ExchangeTableTest, RejectsUnusableAnswers)
{
    // The last case fails because dropping GBP at 0 leaves only the base, which converts nothing.
    for (const char *malformed : {
             R"({"data": {"base": " USD", "rates": {"EUR": 0.9}}})", // upper-cased, never trimmed
             R"({"data": {"base": "EUR", "rates": {"USD": 1.1}}})",
             R"({"data": {"rates": {"EUR": 0.9}}})",
             R"({"data": {"base": "USD"}})",
             R"({"data": {"base": "USD", "rates": {"USD": 1, "GBP": 0}}})",
         })
        EXPECT_THROW(decode(malformed), ExchangeTable::Malformed) << malformed;
    // A rate of the wrong JSON type fails the whole decode, unlike a number that is merely
    // unusable.
    for (const char *wrongShape : {
             R"({"rates": {"EUR": 0.9}})",
             R"({"data": {"base": 1, "rates": {"EUR": 0.9}}})",
             R"({"data": {"base": "USD", "rates": {"EUR": "0.9"}}})",
             R"({"data": {"base": "USD", "rates": [0.9]}})",
             "not json",
         })
        EXPECT_THROW(decode(wrongShape), DecodingError) << wrongShape;
}

TEST(ExchangeTableTest, FactorBetweenTwoCodes)
{
    // Rates are units per USD, so a factor is target over source: INR to EUR is 0.9 / 83.5, about
    // 0.0108.
    const ExchangeTable table{{{u"USD"_s, 1.0}, {u"INR"_s, 83.5}, {u"EUR"_s, 0.9}}, std::nullopt};
    EXPECT_DOUBLE_EQ(*table.factor(u"INR"_s, u"EUR"_s), 0.9 / 83.5);
    EXPECT_EQ(table.factor(u" usd "_s, u"USD"_s), 1.0);
    EXPECT_EQ(table.factor(u"CHF"_s, u"chf"_s), 1.0); // equal codes need no entry
    EXPECT_EQ(table.factor(u"CHF"_s, u"USD"_s), std::nullopt);
    EXPECT_EQ(table.factor(u"INR"_s, std::nullopt), std::nullopt);
    EXPECT_EQ(table.factor(u"unknown"_s, u"USD"_s), std::nullopt);
}

TEST(ExchangeTableTest, StoredFormRoundTripsWithoutRecheck)
{
    const ExchangeTable table{{{u"USD"_s, 1.0}, {u"INR"_s, 83.5}}, u"today"_s};
    EXPECT_EQ(QJsonDocument(table.storedForm()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"rates":{"INR":83.5,"USD":1},"updatedAt":"today"})"));
    EXPECT_EQ(ExchangeTable::fromStoredForm(table.storedForm()), table);

    const ExchangeTable bare{{{u"USD"_s, 1.0}}, std::nullopt};
    EXPECT_FALSE(bare.storedForm().contains(u"updatedAt"_s));
    EXPECT_EQ(ExchangeTable::fromStoredForm(bare.storedForm()), bare); // one rate is kept as stored

    // Reading back still checks types, and reports a mismatch as an empty result instead of
    // throwing.
    for (const char *bad : {R"({"updatedAt": "x"})", R"({"rates": {"EUR": "1"}})", R"({"rates": {}, "updatedAt": 3})"})
        EXPECT_FALSE(ExchangeTable::fromStoredForm(QJsonDocument::fromJson(bad).object())) << bad;
    EXPECT_FALSE(ExchangeTable::fromStoredForm(QJsonValue(u"x"_s)));
    EXPECT_FALSE(ExchangeTable::fromStoredForm(QJsonValue()));
}
