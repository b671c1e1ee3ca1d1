// The model's own cost of one menu-bar panel refresh: the figures through the popover
// store (contexts, metrics decoding, the all-businesses sum and conversion), the tray
// title, the panel's display texts and the goal line, with a backend that answers at once.
#include "menubar/MenuBarTitle.h"
#include "menubar/PopoverBackend.h"
#include "menubar/PopoverStore.h"
#include "metrics/PopoverMetrics.h"
#include "platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;

// Thirty points, one a day, on a straight line: revenue's start of 9000 and step of 300 end at
// 9000 + 300 * 29 = 17700.
QJsonArray series(double start, double step)
{
    QJsonArray points;
    for (int day = 0; day < 30; ++day)
        points.append(start + step * day);
    return points;
}

QJsonObject metric(double value, double change, double start, double step)
{
    return QJsonObject{{u"value"_s, value}, {u"change"_s, change}, {u"sparkline"_s, series(start, step)}};
}

QByteArray metricsAnswer(const QString &brandID)
{
    // The figures are the same for every business; only the id in meta tells two bodies apart.
    // Spend alone has a negative change, though its series rises.
    const QJsonObject data{{u"revenue"_s, metric(482000, 12.4, 9000, 300)},
                           {u"spend"_s, metric(98000, -4, 3000, 20)},
                           {u"roas"_s, metric(4.9, 3, 4, 0.1)},
                           {u"purchases"_s, metric(412, 9, 10, 1)},
                           {u"aov"_s, metric(1170, 3, 1100, 3)},
                           {u"profit"_s, metric(141000, 22, 3000, 150)},
                           {u"rto"_s, metric(6.8, 1.5, 6, 0.05)}};
    const QJsonObject meta{
        {u"brand_id"_s, brandID},
        {u"commerce"_s, QJsonObject{{u"source"_s, u"shopify"_s}, {u"label"_s, u"Shop"_s}, {u"connected"_s, true}}},
        {u"revenue_source"_s, u"shopify"_s},
        {u"data_health"_s, QJsonObject{{u"status"_s, u"healthy"_s}}}};
    return QJsonDocument(QJsonObject{{u"data"_s, data}, {u"meta"_s, meta}}).toJson();
}

QByteArray readinessAnswer(const QString &brandID)
{
    // Every business reports in INR, the currency of the goals body too, so no run here mixes
    // currencies.
    const QJsonObject data{{u"brand_id"_s, brandID}, {u"timezone"_s, u"Asia/Kolkata"_s}, {u"currency"_s, u"INR"_s}};
    return QJsonDocument(QJsonObject{{u"data"_s, data}}).toJson();
}

// Answers every read of the panel at once, each business with its own body.
class InstantBackend : public APIReading
{
public:
    explicit InstantBackend(const QList<Brand> &brands)
    {
        // The bodies are serialised here, before the timed loop, so that a read costs only a hash
        // lookup and a shared copy of the bytes.
        for (const Brand &brand : brands) {
            m_metrics.insert(brand.brandID, metricsAnswer(brand.brandID));
            m_readiness.insert(brand.brandID, readinessAnswer(brand.brandID));
        }
        m_goals = R"({"data": {"currency": "INR", "today": "2024-06-10", "storage_ready": true,
                      "goals": {"monthly_sales": 15000000, "monthly_budget": 3000000}}})";
    }

    // Parameters are taken by value so that they live in the coroutine's frame. Nothing is awaited
    // inside, so the task has already finished when the caller gets it.
    QCoro::Task<APIResponse> response(QString path, QueryItems query) override
    {
        const QString brandID = query.value(u"brand_id"_s);
        APIResponse answer;
        // A fixed time on the goals' "today": 09:30 UTC is 15:00 in Asia/Kolkata, still 10 June.
        answer.serverTime = QDateTime(QDate(2024, 6, 10), QTime(9, 30), Qt::UTC);
        // An unknown path or business leaves the data empty rather than failing; the goals ignore
        // the business.
        if (path == "/overview/metrics"_L1)
            answer.data = m_metrics.value(brandID);
        else if (path == "/brain/recovery/readiness"_L1)
            answer.data = m_readiness.value(brandID);
        else if (path == "/goals"_L1)
            answer.data = m_goals;
        co_return answer;
    }

private:
    QHash<QString, QByteArray> m_metrics;
    QHash<QString, QByteArray> m_readiness;
    QByteArray m_goals;
};

// The backend answers at once, so the whole refresh has ended when this returns.
QCoro::Task<> refresh(PopoverStore &store, int &shown)
{
    // The title is made from what this load left in the store, so it must come after it.
    co_await store.load();
    const MenuBarTitle title =
        MenuBarTitle::make(true, store.phase(), store.presentation().menuBarText(true), store.converted(), 0);
    co_await store.loadGoal();
    // Taken after both reads, so that the state is built with the goal's answer in. The sizes
    // added to shown make the results count as used; a missing snapshot adds 0.
    const PopoverState state = store.state();
    shown += int(title.text.size()) + (state.snapshot ? int(state.snapshot->tiles.size()) : 0);
}

void run(benchmark::State &state, const QString &selection, int businesses)
{
    QList<Brand> brands;
    for (int i = 0; i < businesses; ++i)
        brands.append(Brand{u"b%1"_s.arg(i), u"Shop %1"_s.arg(i), {}, {}});
    // The store is handed the backend, and the backend the api and clock, so each is declared
    // before its user and destroyed after it.
    InstantBackend api(brands);
    SystemClock clock;
    PopoverBackend backend(api, nullptr, clock);
    // The callbacks keep nothing: both readers return none and the writer drops its arguments.
    PopoverStore store(
        backend, selection, MetricPeriod::week, [] { return std::optional<QString>(); },
        [](const std::optional<QString> &, MetricPeriod) {}, [] { return std::optional<QString>(); }, clock);
    store.update(AccountSessionState::signedIn, brands, std::nullopt);

    // The goal line's log line would be written once per refresh.
    QLoggingCategory::setFilterRules(u"com.pelorin.desktop.menubar.info=false"_s);
    int shown = 0;
    // The same store is refreshed each time, so setup is not timed. The returned task can be
    // dropped because it runs at once, and store and shown outlive the loop.
    for (auto _ : state)
        refresh(store, shown);
    // Without this check, a refresh that stopped early would be reported as a fast one.
    if (!store.data() || store.problem())
        state.SkipWithError("the refresh did not end with figures");
    benchmark::DoNotOptimize(shown);
}

void oneBusiness(benchmark::State &state)
{
    // Three businesses are known but only b0 is selected.
    run(state, u"b0"_s, 3);
}

void allBusinesses(benchmark::State &state)
{
    run(state, PopoverMetrics::allBrandsSelection, int(state.range(0)));
}

} // namespace

BENCHMARK(oneBusiness)->Unit(benchmark::kMicrosecond);
// The argument is the number of businesses, to show how the cost grows with it.
BENCHMARK(allBusinesses)->Arg(2)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
