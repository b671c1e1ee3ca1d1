// The session client's own cost of one admitted request: the allow-list or route check,
// the call into the page and the judging of its answer, with a page that answers at once.
#include "platform/Clock.h"
#include "session/SessionClient.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

using kivo::APIResponse;
using kivo::QueryItems;
using kivo::SessionClient;
using kivo::SessionResponse;
using kivo::WriteRequest;

QCoro::Task<SessionResponse> instant(int status)
{
    co_return SessionResponse{status, QByteArrayLiteral("{\"data\":{}}"), std::nullopt};
}

SessionClient instantClient(kivo::Clock &clock)
{
    return SessionClient([](QString, QueryItems, bool) { return instant(200); },
                         [](WriteRequest) { return instant(200); }, clock);
}

// The page answers at once, so the whole call has ended when this returns.
QCoro::Task<> consume(QCoro::Task<APIResponse> task, qsizetype &bytes)
{
    bytes += (co_await std::move(task)).data.size();
}

void run(benchmark::State &state, const std::function<QCoro::Task<APIResponse>(SessionClient &)> &call)
{
    kivo::SystemClock clock;
    auto client = instantClient(clock);
    qsizetype bytes = 0;
    for (auto _ : state)
        consume(call(client), bytes);
    if (bytes != state.iterations() * 11)
        state.SkipWithError("a call did not end at once");
    benchmark::DoNotOptimize(bytes);
}

void readListedPath(benchmark::State &state)
{
    const QString path = u"/overview/metrics"_s;
    const QueryItems query{{u"brand_id"_s, u"b1"_s}, {u"days"_s, u"7"_s}};
    run(state, [&](SessionClient &client) { return client.response(path, query); });
}

void readRecoveryCycle(benchmark::State &state)
{
    const QString path = u"/brain/recovery/cycles/"_s + QString(64, QLatin1Char('a'));
    const QueryItems query{{u"brand_id"_s, u"b1"_s}};
    run(state, [&](SessionClient &client) { return client.response(path, query); });
}

void readWithExtraKeys(benchmark::State &state)
{
    const QString path = u"/brain/ledger/decisions"_s;
    const QueryItems query{{u"brand_id"_s, u"b1"_s},
                           {u"from"_s, u"2024-01-01"_s},
                           {u"to"_s, u"2024-01-31"_s},
                           {u"q"_s, u"budget"_s},
                           {u"offset"_s, u"50"_s}};
    run(state, [&](SessionClient &client) { return client.response(path, query); });
}

void writeLastRoute(benchmark::State &state)
{
    // The last route, so every pattern is tried first.
    const QString path = u"/oauth/meta/select-accounts"_s;
    const QueryItems query{{u"brand_id"_s, u"b1"_s}};
    const QByteArray body = QByteArrayLiteral("{\"ad_account_id\":\"act_1\"}");
    run(state, [&](SessionClient &client) { return client.send(path, query, body); });
}

} // namespace

BENCHMARK(readListedPath);
BENCHMARK(readRecoveryCycle);
BENCHMARK(readWithExtraKeys);
BENCHMARK(writeLastRoute);
BENCHMARK_MAIN();
