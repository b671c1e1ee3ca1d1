#include "session/User.h"

#include "kit/DecodingError.h"

namespace kivo {

User User::decode(const QJsonObject &object)
{
    using namespace StrictJSON;
    return User{
        requiredString(object, QStringLiteral("id")),
        requiredString(object, QStringLiteral("name")),
        requiredString(object, QStringLiteral("email")),
        optionalString(object, QStringLiteral("plan")),
    };
}

} // namespace kivo
