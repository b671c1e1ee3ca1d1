// The client's own cost of one backend read on a real page: an admitted read through the
// account (allow-list, readiness, the bridge's script with its origin checks and abort
// timer, the answer's checks), timed from the client, against a fetch of the same
// address with the same options timed by the page itself (performance.now), so the
// script call and the channel's round trip are outside the baseline. The ratio of the
// two times is the client's overhead, the page's round trip included; the same fetch
// through a bare script call, timed from the client, tells the two apart. The stand-in
// of the service runs in process on port 443 of a private network namespace, so run it
// from the source folder after a build as
//   scripts/in-private-net build/bench/PageBridgeBench
#include "BuildSettings.h"
#include "session/PelorinAccount.h"
#include "session/web/WebAccountPage.h"

#include "BenchPage.h"
#include "BenchRatios.h"
#include "StandInService.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWebEngineProfile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace kivo;
using namespace std::chrono_literals;

PelorinAccount *account = nullptr;
WebAccountPage *page = nullptr;

// Runs the event loop until the task ends; true when it ended without an error. The
// loop sleeps while it waits, so the page's threads have the machine to themselves.
template<typename T>
bool finishes(QCoro::Task<T> task)
{
    struct Outcome
    {
        QEventLoop loop;
        std::optional<bool> succeeded;
    };
    auto outcome = std::make_shared<Outcome>();
    [](QCoro::Task<T> inner, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
            out->succeeded = true;
        } catch (...) {
            out->succeeded = false;
        }
        out->loop.quit();
    }(std::move(task), outcome);
    if (!outcome->succeeded) {
        QTimer::singleShot(30s, &outcome->loop, &QEventLoop::quit);
        outcome->loop.exec();
    }
    return outcome->succeeded.value_or(false);
}

QString mePath()
{
    return QStringLiteral("/auth/me");
}

void admittedRead(benchmark::State &state)
{
    for (auto _ : state) {
        if (!finishes(account->response(mePath(), {}))) {
            state.SkipWithError("the read failed");
            return;
        }
    }
}

// The bare fetch of the same address with the same options; it answers the time it took
// as the page measured it.
QJsonValue timedFetch()
{
    static const QString script = QStringLiteral(
        "const started = performance.now();\n"
        "const response = await fetch(endpoint, { method: \"GET\", credentials: \"include\",\n"
        "  headers: { \"Content-Type\": \"application/json\" }, redirect: \"error\", cache: \"no-store\" });\n"
        "await response.text();\n"
        "return performance.now() - started;");
    const QJsonObject arguments{
        {QStringLiteral("endpoint"), QString::fromLatin1(build::webOrigin) + QStringLiteral("/api/v1") + mePath()}};
    QJsonValue answer;
    finishes([](QCoro::Task<QJsonValue> fetch, QJsonValue &out) -> QCoro::Task<> {
        out = co_await std::move(fetch);
    }(page->runScript(script, arguments, 20s), answer));
    return answer;
}

void pageTimedFetch(benchmark::State &state)
{
    for (auto _ : state) {
        const double milliseconds = timedFetch().toDouble(-1);
        if (milliseconds < 0) {
            state.SkipWithError("the fetch failed");
            return;
        }
        state.SetIterationTime(milliseconds / 1000.0);
    }
}

// The same fetch timed from the client: the page's own round trip, without the account's
// checks and the read script's.
void bareCallFetch(benchmark::State &state)
{
    for (auto _ : state) {
        if (timedFetch().toDouble(-1) < 0) {
            state.SkipWithError("the fetch failed");
            return;
        }
    }
}

// The round trip alone: a script that answers at once.
void emptyCall(benchmark::State &state)
{
    for (auto _ : state) {
        if (!finishes(page->runScript(QStringLiteral("return 1;"), {}, 20s))) {
            state.SkipWithError("the call failed");
            return;
        }
    }
}

// The work happens in the page's process and the network: wall time is what counts.
BENCHMARK(admittedRead)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(pageTimedFetch)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(bareCallFetch)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(emptyCall)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    kivo::bench::setPageEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kivo-bench"));

    kivo::test::StandInService service;
    if (!kivo::bench::startStandIn(service, "PageBridgeBench"))
        return 1;
    auto profile = std::make_unique<QWebEngineProfile>(); // off the record
    kivo::bench::saveSession(profile.get(), QByteArray::fromStdString(service.openSession()));

    page = new WebAccountPage(profile.get());
    auto signedIn = std::make_unique<PelorinAccount>(page, PelorinAccount::SessionTiming{});
    account = signedIn.get();
    if (!kivo::bench::waitUntil([] { return account->sessionState() == AccountSessionState::signedIn; }, 30000)) {
        std::fprintf(stderr, "PageBridgeBench: the account did not sign in\n");
        return 1;
    }

    kivo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("one read through the bridge against a fetch timed in the page", "admittedRead/real_time",
                        "pageTimedFetch/manual_time");
    // What the client adds to the page's own round trip (emptyCall shows that alone).
    reporter.printRatio("one read through the bridge against the same fetch through a bare script call",
                        "admittedRead/real_time", "bareCallFetch/real_time");
    benchmark::Shutdown();
    signedIn.reset(); // the page goes before its profile
    return 0;
}
