/*
 * Decodes the campaign list, strict about what a row cannot do without and lenient about the rest.
 * A bad name or spend fails the whole list, while other fields fall back to a default.
 */
#include "metrics/CampaignRecord.h"

#include "kit/DecodingError.h"
#include "kit/ViewJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// A number sent as text, such as "2.5", also gives the fallback.
double numberOr(const QJsonValue &value, double fallback)
{
    return value.isDouble() ? value.toDouble() : fallback;
}

// All texts, or nothing when any element is not one.
QStringList textsOf(const QJsonValue &value)
{
    QStringList texts;
    // A value that is not an array yields an empty one here, so the result is empty too.
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            return {};
        texts.append(element.toString());
    }
    return texts;
}

} // namespace

QList<CampaignRecord> CampaignRecord::decodeList(const QByteArray &bytes)
{
    // Bytes that do not parse become a null value and then an empty object, so they are reported
    // as a missing "data"; "data": null counts as malformed.
    const QJsonValue data = parseJSON(bytes).value_or(QJsonValue()).toObject().value(u"data"_s);
    if (!data.isArray())
        throw DecodingError(data.isUndefined() ? DecodingError::Kind::missing : DecodingError::Kind::malformed,
                            u"data"_s);

    QList<CampaignRecord> campaigns;
    for (const QJsonValue element : data.toArray()) {
        const QJsonObject object = element.toObject();
        const QJsonValue name = object.value(u"name"_s);
        const QJsonValue spend = object.value(u"spend"_s);
        if (!element.isObject() || !name.isString() || !spend.isDouble())
            throw DecodingError(DecodingError::Kind::malformed, u"data[]"_s);
        const QJsonValue status = object.value(u"status"_s);
        campaigns.append({
            name.toString(),
            status.isString() ? status.toString() : u"unknown"_s,
            spend.toDouble(),
            numberOr(object.value(u"roas"_s), 0),
            numberOr(object.value(u"purchases"_s), 0),
            textsOf(object.value(u"flags"_s)),
        });
    }
    return campaigns;
}

} // namespace kivo
