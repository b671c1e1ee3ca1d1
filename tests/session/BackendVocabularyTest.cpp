/*
 * Checks the values and texts that requests to the service share: error descriptions, the refusal
 * read from a failed write, the JSON body sent and the business id named in an answer. The parsers
 * take raw bytes and report unusable input as a missing value instead of throwing.
 */
#include "session/JSONBody.h"
#include "session/SessionError.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(SessionErrorTest, DescriptionsAndEquality)
{
    EXPECT_EQ(SessionError::http(403).description(),
              u"Your account does not have access to this business or feature."_s);
    EXPECT_EQ(SessionError::http(500).description(),
              u"Kivo Ads is temporarily unavailable (HTTP 500). Your saved session is retained."_s);
    // The status is part of the value, so two HTTP errors are equal only when their codes match.
    EXPECT_NE(SessionError::http(500), SessionError::http(502));
    EXPECT_EQ(SessionError::signedOut(), SessionError::signedOut());
    EXPECT_NE(SessionError::signedOut(), SessionError::notReady());
}

TEST(WriteRefusalTest, ReadsTheDetail)
{
    struct Case
    {
        const char *body;
        std::optional<QString> code;
        std::optional<QString> message;
    };
    // A text detail is the code; an object detail can carry both a code and a message. The code is
    // trimmed, so " stale_preview \n" gives "stale_preview", and one that is blank after trimming
    // counts as missing.
    const Case cases[] = {
        {R"({"detail":" stale_preview \n"})", u"stale_preview"_s, std::nullopt},
        {R"({"detail":{"code":"limit","message":"Too big."}})", u"limit"_s, u"Too big."_s},
        {R"({"detail":{"code":"  word  ","message":""}})", u"word"_s, std::nullopt},
        {R"({"detail":"   "})", std::nullopt, std::nullopt},
        {R"({"detail":{"code":5}})", std::nullopt, std::nullopt},
        {R"({"detail":42})", std::nullopt, std::nullopt},
        {R"(["detail"])", std::nullopt, std::nullopt},
        {"plain text", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto refusal = WriteRefusal::from(409, QByteArray(c.body));
        EXPECT_EQ(refusal, WriteRefusal(409, c.code, c.message)) << c.body;
    }
}

TEST(WriteRefusalTest, DescribesByMessageThenStatus)
{
    EXPECT_EQ(WriteRefusal(409, std::nullopt, u"Server says no."_s).description(), u"Server says no."_s);
    // The code x is not shown to the user; without a message the status 409 picks the sentence.
    EXPECT_EQ(WriteRefusal(409, u"x"_s, std::nullopt).description(),
              u"This changed since you opened it. Refresh and try again."_s);
    EXPECT_EQ(WriteRefusal(404, std::nullopt, std::nullopt).description(), u"Kivo Ads couldn't do that (HTTP 404)."_s);
}

TEST(JSONBodyTest, SortedCompactAndEscaped)
{
    const QJsonObject body{{u"b"_s, 1}, {u"a"_s, u"x/y"_s}};
    EXPECT_EQ(JSONBody::make(body), QByteArray(R"({"a":"x\/y","b":1})"));
    EXPECT_EQ(JSONBody::make({}), QByteArray("{}"));
    // JSON cannot express NaN. This body comes out as an empty object, not as an array holding
    // null.
    EXPECT_EQ(JSONBody::make({{u"n"_s, QJsonArray{std::nan("")}}}), QByteArray("{}"));
}

TEST(APIEnvelopeTest, MetaBrandID)
{
    // The id is returned with its leading space, unlike the trimmed code of a refusal.
    EXPECT_EQ(APIEnvelope::metaBrandID(R"({"meta":{"brand_id":" b1"},"data":7})"), u" b1"_s);
    EXPECT_EQ(APIEnvelope::metaBrandID(R"({"meta":{"brand_id":1}})"), std::nullopt);
    EXPECT_EQ(APIEnvelope::metaBrandID(R"({"data":{"meta":{"brand_id":"b1"}}})"), std::nullopt);
    EXPECT_EQ(APIEnvelope::metaBrandID("nope"), std::nullopt);
}
