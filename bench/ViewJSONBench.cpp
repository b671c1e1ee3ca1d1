// The cost of reading a large answer leniently: parse, then pull every field of
// 5,000 campaign-like records through the readers the decoders use.
#include "kit/ViewJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

QByteArray campaigns(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        rows.append(QJsonObject{
            {QStringLiteral("id"), QString::number(120000000000LL + i)},
            {QStringLiteral("name"), QStringLiteral("  Campaign %1 ").arg(i)},
            {QStringLiteral("status"), i % 3 ? QStringLiteral("ACTIVE") : QStringLiteral("PAUSED")},
            {QStringLiteral("spend"), 1234.5 + i},
            {QStringLiteral("revenue"), QString::number(4321.25 + i)},
            {QStringLiteral("roas"), i % 7 ? QJsonValue(2.5) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("is_learning"), i % 2 == 0},
        });
    }
    const QJsonObject body{{QStringLiteral("data"), QJsonObject{{QStringLiteral("campaigns"), rows}}},
                           {QStringLiteral("meta"), QJsonObject{{QStringLiteral("brand_id"), QStringLiteral("b1")}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void readCampaigns(benchmark::State &state)
{
    const QByteArray body = campaigns(int(state.range(0)));
    for (auto _ : state) {
        const auto parsed = kivo::parseJSON(body);
        const auto data = kivo::ViewJSON::dataOf(kivo::ViewJSON::forBrand(*parsed, QStringLiteral("b1")));
        double total = 0;
        qsizetype names = 0;
        for (const auto &row : kivo::ViewJSON::records(data.toObject().value(QLatin1String("campaigns")))) {
            names += kivo::ViewJSON::idString(row.value(QLatin1String("id"))).size();
            names += kivo::ViewJSON::string(row.value(QLatin1String("name"))).value_or(QString()).size();
            names += kivo::ViewJSON::string(row.value(QLatin1String("status"))).value_or(QString()).size();
            total += kivo::ViewJSON::number(row.value(QLatin1String("spend"))).value_or(0);
            total += kivo::ViewJSON::numberOrNumericString(row.value(QLatin1String("revenue"))).value_or(0);
            total += kivo::ViewJSON::number(row.value(QLatin1String("roas"))).value_or(0);
            total += kivo::ViewJSON::isTrue(row.value(QLatin1String("is_learning")));
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(names);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

} // namespace

BENCHMARK(readCampaigns)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
