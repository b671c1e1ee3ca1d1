#include "session/JSONBody.h"

#include "kit/ViewJSON.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// NaN and infinities are no JSON; Qt would quietly write them as null.
bool serializable(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const auto array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return serializable(v); });
    }
    if (value.isObject()) {
        const auto object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue &v) { return serializable(v); });
    }
    return true;
}

} // namespace

QByteArray JSONBody::make(const QJsonObject &dictionary)
{
    if (!serializable(dictionary))
        return QByteArrayLiteral("{}");
    // Qt writes object members sorted by key and compact; the service's serializer also
    // escapes every "/", which stays equal bytes for equal bodies only if done here too.
    // A "/" can only occur inside strings, where "\/" means the same character.
    QByteArray body = QJsonDocument(dictionary).toJson(QJsonDocument::Compact);
    body.replace("/", "\\/");
    return body;
}

std::optional<QString> APIEnvelope::metaBrandID(const QByteArray &body)
{
    const auto value = parseJSON(body, false);
    if (!value || !value->isObject())
        return std::nullopt;
    return ViewJSON::brandIDOf(value->toObject().value("meta"_L1));
}

} // namespace kivo
