/*
 * Reads string members out of JSON objects and words the error that a failed read throws. Both
 * readers refuse a member of another kind and differ only on a missing or null one. The sentence
 * depends on the error's kind alone.
 */
#include "kit/DecodingError.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QString DecodingError::description() const
{
    if (m_kind == Kind::missing)
        return localizedText(u"The data couldn’t be read because it is missing."_s);
    return localizedText(u"The data couldn’t be read because it isn’t in the correct format."_s);
}

namespace StrictJSON {

QString requiredString(const QJsonObject &object, const QString &key)
{
    // An absent key reads as undefined and an explicit null as null; both count as missing, while
    // an empty string passes.
    const auto value = object.value(key);
    if (value.isUndefined() || value.isNull())
        throw DecodingError(DecodingError::Kind::missing, key);
    if (!value.isString())
        throw DecodingError(DecodingError::Kind::malformed, key);
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject &object, const QString &key)
{
    const auto value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw DecodingError(DecodingError::Kind::malformed, key);
    return value.toString();
}

} // namespace StrictJSON

} // namespace kivo
