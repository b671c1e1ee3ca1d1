#include "metrics/GoogleSummary.h"

#include "metrics/DecodingError.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

GoogleSummary GoogleSummary::decode(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue data = document.object().value(u"data"_s);
    const QJsonValue kpis = data.toObject().value(u"kpis"_s);
    const QJsonValue spend = kpis.toObject().value(u"spend"_s);
    const QJsonValue roas = kpis.toObject().value(u"roas"_s);
    if (!document.isObject() || !data.isObject() || !kpis.isObject() || !spend.isDouble() || !roas.isDouble())
        throw DecodingError(u"Google answer lacks data.kpis spend or roas"_s);
    return {spend.toDouble(), roas.toDouble()};
}

} // namespace kivo
