/*
 * Reads interest audiences out of a JSON answer and words their spend for display. Each record is
 * judged by itself, so one that cannot be used drops out without taking the others along.
 */
#include "ads/AudienceRow.h"

#include "kit/JSFixed.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"
#include "metrics/Money.h"

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QString AudienceRow::spendText(const AudienceRow &row, const std::optional<QString> &currency)
{
    return localizedText(u"on %@"_s, {Money::format(row.spend, currency, 0)});
}

QString AudienceRow::emptyMessage(const std::optional<QString> &currency)
{
    return localizedText(u"Interests appear once ad sets with interest targeting spend at least %@."_s,
                         {Money::format(500, currency, 0)});
}

QList<AudienceRow> AudienceRow::list(const QJsonValue &answer)
{
    QList<AudienceRow> rows;
    for (const QJsonObject &record : ViewJSON::records(answer.toObject().value(u"data"_s))) {
        const QJsonValue name = record.value(u"name"_s);
        const auto spend = ViewJSON::number(record.value(u"spend"_s));
        if (!name.isString() || !spend)
            continue;
        // A missing return does not cost the record its place, as a missing spend does: the row
        // then shows a dash instead of a figure.
        const auto roas = ViewJSON::number(record.value(u"roas"_s));
        rows.append({name.toString(), *spend, roas ? JSFixed::string(*roas, 2) + u"×"_s : u"—"_s});
    }
    return rows;
}

} // namespace kivo
