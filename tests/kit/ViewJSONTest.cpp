/*
 * Checks the lenient reading of JSON from a service: text is parsed, then small readers pick out
 * strings, numbers, ids, records and brand marks. A value of the wrong kind gives an empty result
 * instead of being converted, except where a reader says it accepts more. Numbers beyond the range
 * of a double cost only their own value and not the whole answer. The last test covers turning a
 * double into a 64-bit integer without loss.
 */
#include "kit/ViewJSON.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Parses with fragments allowed, so a bare value such as 12 will do. Text that does not parse
// fails the test and gives undefined, which lets the rest of the test run on.
QJsonValue json(const char *text)
{
    const auto value = parseJSON(QByteArray(text), true);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(QJsonValue(QJsonValue::Undefined));
}

// Stands for a key that is not there, which is different from a JSON null.
const QJsonValue absent(QJsonValue::Undefined);

} // namespace

TEST(ViewJSONTest, ParseKeepsKindsApartAndFragmentsOnlyWhenAsked)
{
    EXPECT_TRUE(json("true").isBool());
    EXPECT_TRUE(json("1").isDouble());
    EXPECT_TRUE(json("null").isNull());
    // A lone number is valid only as a fragment, so the same kind of text is refused once the flag
    // is false.
    EXPECT_EQ(parseJSON("12", false), std::nullopt);
    EXPECT_EQ(parseJSON("not json", true), std::nullopt);
    EXPECT_EQ(parseJSON("1,2", true), std::nullopt);
    EXPECT_EQ(parseJSON("", true), std::nullopt);
    EXPECT_TRUE(parseJSON("{\"a\":1}", false).has_value());
}

TEST(ViewJSONTest, Strings)
{
    EXPECT_EQ(ViewJSON::string(json("\"  hello \\n\"")), u"hello"_s);
    // Strings are trimmed first, and one with nothing left counts as no string.
    EXPECT_EQ(ViewJSON::string(json("\"  \"")), std::nullopt);
    EXPECT_EQ(ViewJSON::string(json("12")), std::nullopt);
    EXPECT_EQ(ViewJSON::string(json("true")), std::nullopt);
    EXPECT_EQ(ViewJSON::string(absent), std::nullopt);
    // Entries that are not strings or are blank are skipped, and the others keep their order.
    EXPECT_EQ(ViewJSON::strings(json("[\" a \", 3, \"\", \"b\"]")), QStringList({u"a"_s, u"b"_s}));
    EXPECT_TRUE(ViewJSON::strings(json("\"a\"")).isEmpty());
}

TEST(ViewJSONTest, Numbers)
{
    EXPECT_EQ(ViewJSON::number(json("true")), std::nullopt);
    EXPECT_EQ(ViewJSON::number(json("0")), 0.0);
    EXPECT_EQ(ViewJSON::number(json("\"3\"")), std::nullopt);
    EXPECT_EQ(ViewJSON::numberOrNumericString(json("\" 12.5 \"")), 12.5);
    EXPECT_EQ(ViewJSON::numberOrNumericString(json("\"abc\"")), std::nullopt);
    EXPECT_EQ(ViewJSON::numberOrNumericString(json("\"\"")), std::nullopt);
    EXPECT_EQ(ViewJSON::numberOrNumericString(json("\"1e999\"")), std::nullopt);
    // A number too large for a double is no number.
    const auto huge = parseJSON("1e400", true);
    // Either outcome will do here: the parser may refuse the text, or return a value that is not a
    // number.
    EXPECT_EQ(huge ? ViewJSON::number(*huge) : std::nullopt, std::nullopt);
}

TEST(ViewJSONTest, ANumberOutOfRangeFailsOnlyItself)
{
    // The limit is about 1.797e308, so -1.8e308 falls just outside and the "max" entry just
    // inside. The "text" entry holds the same digits after an escaped quote, to show that the
    // contents of strings are left alone.
    const auto answer = parseJSON(R"({"big": 1e400, "neg": -1.8e308, "tiny": 1e-400, "long": 123e99999999999999,
        "text": "1e400 stays \" 1e400", "list": [1, 2e500, 3], "ok": 2.5, "max": 1.7976931348623157e308})");
    ASSERT_TRUE(answer);
    const QJsonObject object = answer->toObject();
    for (const char *key : {"big", "neg", "long"})
        EXPECT_EQ(ViewJSON::number(object.value(QLatin1String(key))), std::nullopt) << key;
    // Too small is not out of range: the value sinks to zero and remains a number.
    EXPECT_EQ(ViewJSON::number(object.value("tiny"_L1)), 0.0);
    EXPECT_EQ(ViewJSON::string(object.value("text"_L1)), u"1e400 stays \" 1e400"_s);
    // The number out of range becomes null in its place, so the entries after it keep their index.
    EXPECT_EQ(object.value("list"_L1).toArray(), (QJsonArray{1, QJsonValue(), 3}));
    EXPECT_EQ(ViewJSON::number(object.value("ok"_L1)), 2.5);
    EXPECT_EQ(ViewJSON::number(object.value("max"_L1)), 1.7976931348623157e308);

    // Text that is no JSON stays refused, out-of-range numbers or not.
    for (const char *text : {"{\"a\": 1e400,}", "{\"a\": 01e400}", "[1e400 1]", "{\"a\": 1e}"})
        EXPECT_EQ(parseJSON(text), std::nullopt) << text;
}

TEST(ViewJSONTest, BooleansAndIds)
{
    EXPECT_TRUE(ViewJSON::isTrue(json("true")));
    EXPECT_FALSE(ViewJSON::isTrue(json("1")));
    EXPECT_FALSE(ViewJSON::isTrue(json("\"true\"")));
    EXPECT_FALSE(ViewJSON::isBool(json("0")));
    EXPECT_TRUE(ViewJSON::isBool(json("false")));
    // Ids keep their spaces, unlike the strings read above, since trimming would make a different
    // id.
    EXPECT_EQ(ViewJSON::idString(json("\" 7 \"")), u" 7 "_s);
    EXPECT_EQ(ViewJSON::idString(json("7")), u"7"_s);
    // This is 2^53 + 1, which a double cannot hold; going through one would end in 992.
    EXPECT_EQ(ViewJSON::idString(json("9007199254740993")), u"9007199254740993"_s);
    EXPECT_EQ(ViewJSON::idString(json("1.5")), u"1.5"_s);
    EXPECT_EQ(ViewJSON::idString(json("true")), QString());
}

TEST(ViewJSONTest, RecordsAndData)
{
    // Only the two objects count as records, the empty one included.
    EXPECT_EQ(ViewJSON::records(json("[{\"a\":1}, 2, \"s\", {}]")).size(), 2);
    EXPECT_TRUE(ViewJSON::records(json("{\"a\":1}")).isEmpty());
    EXPECT_TRUE(ViewJSON::dataOf(json("{\"data\":null}")).isNull());
    // Without a "data" key the value itself is returned, while a "data" that is null is returned
    // as null.
    EXPECT_TRUE(ViewJSON::dataOf(json("{\"meta\":{}}")).isObject());
    EXPECT_TRUE(ViewJSON::dataOf(absent).isUndefined());
}

TEST(ViewJSONTest, ForBrand)
{
    const QString b1 = u"b1"_s;
    struct Case
    {
        const char *body;
        bool kept;
    };
    // Both marks are checked, so one that names another brand is enough to refuse the answer. An
    // empty string is a mark that does not match, whereas null, a number or no mark at all leaves
    // the answer in.
    const Case cases[] = {
        {R"({"meta":{"brand_id":"b1"},"data":{"brand_id":"b2"}})", false},
        {R"({"meta":{"brand_id":"b1"},"data":{"brand_id":"b1"}})", true},
        {R"({"data":{"brand_id":7}})", true},
        {R"({"meta":{"brand_id":""}})", false},
        {R"({"meta":{"brand_id":null}})", true},
        {R"([1,2])", true},
    };
    for (const auto &c : cases) {
        const auto value = json(c.body);
        const auto result = ViewJSON::forBrand(value, b1);
        EXPECT_EQ(!result.isUndefined(), c.kept) << c.body;
        // An answer that is kept must come back unchanged.
        if (c.kept) {
            EXPECT_EQ(result, value) << c.body;
        }
    }
    EXPECT_TRUE(ViewJSON::forBrand(absent, b1).isUndefined());
}

TEST(ViewJSONTest, IsForBrandByItsDataAlone)
{
    const struct
    {
        const char *body;
        bool forB1;
    } cases[] = {
        {R"({"meta":{"brand_id":"b2"},"data":{"brand_id":"b1"}})", true},
        {R"({"data":{"brand_id":"b2"}})", false},
        {R"({"brand_id":"b2","plan":{}})", false},
        {R"({"brand_id":"b1"})", true},
        {R"({"data":{"plan":{}}})", true},
        {R"({"data":{"brand_id":7}})", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ViewJSON::isForBrand(json(c.body), u"b1"_s, ViewJSON::BrandMarks::dataOnly), c.forB1) << c.body;
}

TEST(ViewJSONTest, ExactInteger)
{
    EXPECT_EQ(exactInteger(42.0), 42);
    // The lowest 64-bit integer is -2^63 and fits exactly. The highest is 2^63 - 1, so 2^63 on the
    // next line is one too many and must be refused before any cast.
    EXPECT_EQ(exactInteger(-9223372036854775808.0), std::numeric_limits<qint64>::min());
    EXPECT_EQ(exactInteger(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(exactInteger(1.5), std::nullopt);
    EXPECT_EQ(exactInteger(std::nan("")), std::nullopt);
    EXPECT_EQ(exactInteger(INFINITY), std::nullopt);
}
