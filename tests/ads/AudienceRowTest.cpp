/*
 * Checks how AudienceRow reads interest rows from an answer and words their spend. Text that does
 * not parse becomes an undefined value, so it takes the same path as an answer of the wrong shape.
 */
#include "ads/AudienceRow.h"
#include "kit/ViewJSON.h"

#include "AdsFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

QList<AudienceRow> list(const char *text)
{
    return AudienceRow::list(parseJSON(QByteArray(text), true).value_or(QJsonValue(QJsonValue::Undefined)));
}

} // namespace

TEST(AudienceRowTest, UnusableAnswersGiveNoRows)
{
    // Rows are accepted only from an array under "data": a bare array, an object in its place and
    // plain text all give none.
    for (const char *answer : {R"({"data":[]})", R"([{"name":"A","spend":1}])", R"({"data":{"name":"A"}})", "{}", "x"})
        EXPECT_TRUE(list(answer).isEmpty()) << answer;
}

TEST(AudienceRowTest, ReadsRowsInOrderSkippingUnusableOnes)
{
    // Name and spend must have the right JSON type or the row is dropped. An unusable return
    // merely becomes a dash, as for Cycling, while a return of 0 is a real figure. Names keep
    // their blanks, and 2.345 rounds to 2.35.
    const auto rows = list(R"({"data":[
        {"name":"Yoga","spend":1200},
        {"name":"Running","spend":"1200","roas":3},
        {"name":7,"spend":100,"roas":3},
        {"name":" Tea ","spend":50,"roas":2.345},
        {"name":"","spend":0,"roas":0},
        {"name":"Bool","spend":true},
        {"name":"Cycling","spend":10,"roas":"2"}]})");
    EXPECT_EQ(rows, (QList<AudienceRow>{{u"Yoga"_s, 1200, u"—"_s},
                                        {u" Tea "_s, 50, u"2.35×"_s},
                                        {u""_s, 0, u"0.00×"_s},
                                        {u"Cycling"_s, 10, u"—"_s}}));
}

TEST(AudienceRowTest, KeepsEveryUsableRow)
{
    const auto rows = list(R"({"data":[{"name":"1","spend":1},{"name":"2","spend":1},{"name":"3","spend":1},
                                       {"name":"4","spend":1},{"name":"5","spend":1},{"name":"6","spend":1}]})");
    EXPECT_EQ(rows.size(), 6);
}

TEST(AudienceRowTest, TextsAreInTheScreensCurrency)
{
    EXPECT_EQ(AudienceRow::spendText({u"A"_s, 1200, u"—"_s}, u"INR"_s), u"on ₹1,200"_s);
    EXPECT_EQ(AudienceRow::emptyMessage(u"INR"_s),
              u"Interests appear once ad sets with interest targeting spend at least ₹500."_s);
    // The figure 500 is not converted; only the symbol follows the currency.
    EXPECT_EQ(AudienceRow::emptyMessage(u"USD"_s),
              u"Interests appear once ad sets with interest targeting spend at least $500."_s);
}
