#include "ads/AudienceRow.h"

#include "kit/JSFixed.h"
#include "kit/ViewJSON.h"

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QList<AudienceRow> AudienceRow::list(const QJsonValue &answer)
{
    QList<AudienceRow> rows;
    for (const QJsonObject &record : ViewJSON::records(answer.toObject().value(u"data"_s))) {
        const QJsonValue name = record.value(u"name"_s);
        const auto spend = ViewJSON::number(record.value(u"spend"_s));
        if (!name.isString() || !spend)
            continue;
        const auto roas = ViewJSON::number(record.value(u"roas"_s));
        rows.append({name.toString(), *spend, roas ? JSFixed::string(*roas, 2) + u"×"_s : u"—"_s});
    }
    return rows;
}

} // namespace kivo
