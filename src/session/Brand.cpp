#include "session/Brand.h"

#include "kit/DecodingError.h"
#include "kit/UserCharacters.h"
#include "kit/ViewJSON.h"

#include <QJsonArray>

namespace kivo {

namespace {

// Every row, menu, title and notification that names a business takes the name from
// here; none shows more than a line or two of it.
constexpr qsizetype nameLimit = 200;

} // namespace

Brand Brand::decode(const QJsonObject &object)
{
    using namespace StrictJSON;
    return Brand{
        requiredString(object, QStringLiteral("brand_id")),
        UserCharacters::shortened(requiredString(object, QStringLiteral("name")), nameLimit),
        optionalString(object, QStringLiteral("industry")),
        optionalString(object, QStringLiteral("status")),
    };
}

size_t qHash(const Brand &brand, size_t seed) noexcept
{
    return qHashMulti(seed, brand.brandID, brand.name, brand.industry.value_or(QString()), brand.industry.has_value(),
                      brand.status.value_or(QString()), brand.status.has_value());
}

BrandsEnvelope BrandsEnvelope::decode(const QByteArray &body)
{
    const auto parsed = parseJSON(body);
    if (!parsed || !parsed->isObject())
        throw DecodingError(DecodingError::Kind::malformed);
    const auto data = parsed->toObject().value(QLatin1String("data"));
    if (data.isUndefined() || data.isNull())
        throw DecodingError(DecodingError::Kind::missing, QStringLiteral("data"));
    if (!data.isArray())
        throw DecodingError(DecodingError::Kind::malformed, QStringLiteral("data"));
    BrandsEnvelope envelope;
    for (const auto &element : data.toArray()) {
        if (!element.isObject())
            throw DecodingError(DecodingError::Kind::malformed, QStringLiteral("data"));
        envelope.data.append(Brand::decode(element.toObject()));
    }
    return envelope;
}

} // namespace kivo
