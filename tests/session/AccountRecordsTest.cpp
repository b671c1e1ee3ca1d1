/*
 * Turns small JSON literals into users, businesses and the list envelope, and checks which are
 * taken and which throw DecodingError. Users and single businesses are decoded from a parsed
 * object, while BrandsEnvelope::decode gets raw bytes and so must also turn away text that is not
 * JSON.
 */
#include "kit/DecodingError.h"
#include "session/Brand.h"
#include "session/User.h"

#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

QJsonObject object(const char *json)
{
    // Text that does not parse gives an empty object here, without an error. A typo in a refused
    // literal would still throw for its missing keys and hide the case it stands for.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(UserTest, StrictDecoding)
{
    // The unknown key is ignored and the spaces around the name stay. QString() matches the empty
    // email because Qt compares null and empty strings as equal.
    EXPECT_EQ(User::decode(object(R"({"id":"u1","name":" Ana ","email":"","plan":"pro","extra":1})")),
              (User{u"u1"_s, u" Ana "_s, QString(), u"pro"_s}));
    EXPECT_EQ(User::decode(object(R"({"id":"u1","name":"A","email":"a@x"})")).plan, std::nullopt);
    EXPECT_EQ(User::decode(object(R"({"id":"u1","name":"A","email":"a@x","plan":null})")).plan, std::nullopt);

    // An optional field is excused when absent or null, not when it has the wrong type, so a plan
    // of 3 throws.
    const char *refused[] = {
        R"({"id":"u1","name":"A","email":"a@x","plan":3})",
        R"({"id":12,"name":"A","email":"a@x"})",
        R"({"id":"u1","name":"A"})",
        R"({"id":"u1","name":null,"email":"a@x"})",
        R"({"ID":"u1","name":"A","email":"a@x"})",
        R"({"id":"u1","name":{"first":"A"},"email":"a@x"})",
    };
    for (const char *json : refused)
        EXPECT_THROW(User::decode(object(json)), DecodingError) << json;
}

TEST(BrandTest, StrictDecodingAndIdentity)
{
    EXPECT_EQ(Brand::decode(object(R"({"brand_id":"b1","name":"Shop","currency":"INR","timezone":"UTC"})")),
              (Brand{u"b1"_s, u"Shop"_s, std::nullopt, std::nullopt}));
    EXPECT_EQ(Brand::decode(object(R"({"brand_id":"b1","name":"Shop","industry":"food","status":null})")),
              (Brand{u"b1"_s, u"Shop"_s, u"food"_s, std::nullopt}));
    for (const char *json : {R"({"brand_id":"b1"})", R"({"brand_id":1,"name":"Shop"})",
                             R"({"brand_id":"b1","name":"Shop","status":true})"})
        EXPECT_THROW(Brand::decode(object(json)), DecodingError) << json;

    const Brand first{u"b1"_s, u"One"_s, std::nullopt, std::nullopt};
    const Brand renamed{u"b1"_s, u"Two"_s, std::nullopt, std::nullopt};
    EXPECT_NE(first, renamed);
    EXPECT_EQ(first.id(), renamed.id());
    // The hash has to agree with equality: the second copy of first is dropped, while renamed
    // stays despite the same id.
    EXPECT_EQ(QSet<Brand>({first, renamed, first}).size(), 2);
}

TEST(BrandTest, AHugeNameIsCutToWhatAnyPlaceCanShow)
{
    // Ten million characters, as a malfunctioning service might send.
    QJsonObject huge{{u"brand_id"_s, u"b1"_s}, {u"name"_s, QString(10'000'000, u'N')}};
    // 201 characters remain, the first 200 and the ellipsis; a name of exactly 200 stays whole.
    EXPECT_EQ(Brand::decode(huge).name, QString(200, u'N') + u'…');
    huge.insert(u"name"_s, QString(200, u'N'));
    EXPECT_EQ(Brand::decode(huge).name, QString(200, u'N'));
}

TEST(BrandsEnvelopeTest, OneBadBusinessFailsTheAnswer)
{
    const auto envelope = BrandsEnvelope::decode(
        R"({"data":[{"brand_id":"b2","name":"Two","status":"paused"},{"brand_id":"b1","name":"One"}],"meta":{}})");
    ASSERT_EQ(envelope.data.size(), 2);
    EXPECT_EQ(envelope.data[0].brandID, u"b2"_s);
    EXPECT_EQ(envelope.data[0].status, u"paused"_s);
    EXPECT_EQ(envelope.data[1].brandID, u"b1"_s);
    EXPECT_TRUE(BrandsEnvelope::decode(R"({"data":[]})").data.isEmpty());

    // One bad entry refuses the whole list, so a shortened list cannot pass for the full one.
    const char *refused[] = {
        R"({"data":[{"brand_id":"b1","name":"One"},{"brand_id":"b2"}]})",
        R"({"data":[{"brand_id":"b1","name":"One"},null]})",
        R"({"data":{"brand_id":"b1","name":"One"}})",
        R"({"data":null})",
        R"({"brands":[]})",
        R"([{"brand_id":"b1","name":"One"}])",
        "not json",
    };
    for (const char *body : refused)
        EXPECT_THROW(BrandsEnvelope::decode(QByteArray(body)), DecodingError) << body;
}
