// The cost of reading a large answer leniently: parse, then pull every field of
// 5,000 campaign-like records through the readers the decoders use.
#include "kit/ViewJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the answer once, in compact JSON, with shapes that vary by row so the readers meet
// different cases. Status is PAUSED for i = 0, 3, 6 and so on, roas is null for i = 0, 7, 14, and
// revenue is a number written as text, while spend is a real number.
QByteArray campaigns(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        rows.append(QJsonObject{
            {u"id"_s, QString::number(120000000000LL + i)},
            {u"name"_s, u"  Campaign %1 "_s.arg(i)},
            {u"status"_s, i % 3 ? u"ACTIVE"_s : u"PAUSED"_s},
            {u"spend"_s, 1234.5 + i},
            {u"revenue"_s, QString::number(4321.25 + i)},
            {u"roas"_s, i % 7 ? QJsonValue(2.5) : QJsonValue(QJsonValue::Null)},
            {u"is_learning"_s, i % 2 == 0},
        });
    }
    const QJsonObject body{{u"data"_s, QJsonObject{{u"campaigns"_s, rows}}},
                           {u"meta"_s, QJsonObject{{u"brand_id"_s, u"b1"_s}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The body is made before the loop, so only parsing and reading are timed. A field its reader
// finds no value for adds 0 or an empty string's length, so a null roas doesn't stop the pass.
void readCampaigns(benchmark::State &state)
{
    const QByteArray body = campaigns(int(state.range(0)));
    for (auto _ : state) {
        const auto parsed = kivo::parseJSON(body);
        const auto data = kivo::ViewJSON::dataOf(kivo::ViewJSON::forBrand(*parsed, u"b1"_s));
        double total = 0;
        qsizetype names = 0;
        for (const auto &row : kivo::ViewJSON::records(data.toObject().value("campaigns"_L1))) {
            names += kivo::ViewJSON::idString(row.value("id"_L1)).size();
            names += kivo::ViewJSON::string(row.value("name"_L1)).value_or(QString()).size();
            names += kivo::ViewJSON::string(row.value("status"_L1)).value_or(QString()).size();
            total += kivo::ViewJSON::number(row.value("spend"_L1)).value_or(0);
            total += kivo::ViewJSON::numberOrNumericString(row.value("revenue"_L1)).value_or(0);
            total += kivo::ViewJSON::number(row.value("roas"_L1)).value_or(0);
            total += kivo::ViewJSON::isTrue(row.value("is_learning"_L1));
        }
        // The sums exist only to be handed over here; without a use of them the compiler could
        // drop the reads being measured.
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(names);
    }
    // Total bytes over all iterations, from which the library reports throughput beside the time.
    state.SetBytesProcessed(state.iterations() * body.size());
}

} // namespace

BENCHMARK(readCampaigns)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
