/*
 * Decodes the list of businesses from the backend's JSON: the envelope checks its outer shape and
 * passes each element to Brand::decode, whose exceptions go through unchanged, so the caller gets
 * a whole list or an error.
 */
#include "session/Brand.h"

#include "kit/DecodingError.h"
#include "kit/UserCharacters.h"
#include "kit/ViewJSON.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Every row, menu, title and notification that names a business takes the name from
// here; none shows more than a line or two of it.
constexpr qsizetype nameLimit = 200;

} // namespace

Brand Brand::decode(const QJsonObject &object)
{
    using namespace StrictJSON;
    // Braced values are evaluated in order, so brand_id is checked before name.
    return Brand{
        requiredString(object, u"brand_id"_s),
        UserCharacters::shortened(requiredString(object, u"name"_s), nameLimit),
        optionalString(object, u"industry"_s),
        optionalString(object, u"status"_s),
    };
}

size_t qHash(const Brand &brand, size_t seed) noexcept
{
    // Null and empty text both hash as an empty string, so has_value() is added to tell them
    // apart, as equality does.
    return qHashMulti(seed, brand.brandID, brand.name, brand.industry.value_or(QString()), brand.industry.has_value(),
                      brand.status.value_or(QString()), brand.status.has_value());
}

BrandsEnvelope BrandsEnvelope::decode(const QByteArray &body)
{
    const auto parsed = parseJSON(body);
    if (!parsed || !parsed->isObject())
        throw DecodingError(DecodingError::Kind::malformed);
    const auto data = parsed->toObject().value("data"_L1);
    if (data.isUndefined() || data.isNull())
        throw DecodingError(DecodingError::Kind::missing, u"data"_s);
    if (!data.isArray())
        throw DecodingError(DecodingError::Kind::malformed, u"data"_s);
    BrandsEnvelope envelope;
    // An empty array is valid and gives an empty list.
    for (const auto &element : data.toArray()) {
        if (!element.isObject())
            throw DecodingError(DecodingError::Kind::malformed, u"data"_s);
        envelope.data.append(Brand::decode(element.toObject()));
    }
    return envelope;
}

} // namespace kivo
