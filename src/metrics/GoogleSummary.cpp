/*
 * Reads the two Google Ads totals out of a nested JSON answer, strictly: either both are numbers
 * or it throws.
 */
#include "metrics/GoogleSummary.h"

#include "kit/DecodingError.h"
#include "kit/ViewJSON.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

GoogleSummary GoogleSummary::decode(const QByteArray &bytes)
{
    // A failed parse or a wrong type at one level becomes an empty object, so the deeper lookups
    // give undefined and one check covers them all.
    const QJsonValue document = parseJSON(bytes).value_or(QJsonValue());
    const QJsonValue data = document.toObject().value(u"data"_s);
    const QJsonValue kpis = data.toObject().value(u"kpis"_s);
    const QJsonValue spend = kpis.toObject().value(u"spend"_s);
    const QJsonValue roas = kpis.toObject().value(u"roas"_s);
    if (!document.isObject() || !data.isObject() || !kpis.isObject() || !spend.isDouble() || !roas.isDouble()) {
        // Absence outranks a wrong type: a text spend beside a null roas reports missing.
        const bool missing = spend.isUndefined() || spend.isNull() || roas.isUndefined() || roas.isNull();
        throw DecodingError(missing ? DecodingError::Kind::missing : DecodingError::Kind::malformed, u"data.kpis"_s);
    }
    return {spend.toDouble(), roas.toDouble()};
}

} // namespace kivo
