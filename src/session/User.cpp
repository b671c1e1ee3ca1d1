/*
 * Builds a User from a JSON object; fields are read in the order written, so the first bad one
 * throws.
 */
#include "session/User.h"

#include "kit/DecodingError.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

User User::decode(const QJsonObject &object)
{
    using namespace StrictJSON;
    return User{
        requiredString(object, u"id"_s),
        requiredString(object, u"name"_s),
        requiredString(object, u"email"_s),
        optionalString(object, u"plan"_s),
    };
}

} // namespace kivo
