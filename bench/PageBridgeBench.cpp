// The client's own cost of one backend read on a real page: an admitted read through the
// account (allow-list, readiness, the bridge's script with its origin checks and abort
// timer, the answer's checks), timed from the client, against the same fetch with the
// same options made by a bare call (`runJavaScript`, nothing of ours) on a bare page of
// the same origin and session. The bare call is timed twice: by the page itself
// (performance.now, so the call's round trip is outside) and from the client, to its
// answer through a web channel object in the application world, the way back the
// client's own scripts take (bench/support/BareReplies). The kinds of call take turns call
// by call, so the machine's drift touches them alike; the figures are medians with their
// spread. The stand-in of the service runs in process on port 443 of a private network
// namespace, so run it from the source folder after a build as
//   scripts/in-private-net build-rel/bench/PageBridgeBench [calls]
#include "BuildSettings.h"
#include "platform/Clock.h"
#include "session/PelorinAccount.h"
#include "session/web/WebAccountPage.h"

#include "BareReplies.h"
#include "BenchPage.h"
#include "BenchRatios.h"
#include "StandInService.h"
#include "Timing.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;
using namespace std::chrono_literals;

PelorinAccount *account = nullptr;
WebAccountPage *page = nullptr;
QWebEnginePage *bare = nullptr;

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
    return u"/auth/me"_s;
}

// One admitted read, in milliseconds from the client; none when it failed.
std::optional<double> admittedRead()
{
    const double started = kivo::bench::monotonicMs();
    if (!finishes(account->requests().response(mePath(), {})))
        return std::nullopt;
    return kivo::bench::monotonicMs() - started;
}

// The bare page's answers, through a web channel object in the application world as the
// client's page has its own.
kivo::bench::BareReplies *bareReplies = nullptr;

// Runs a bare script and waits for its answer through the channel under `id`.
std::optional<QJsonValue> bareAnswer(const QString &id, const QString &script)
{
    std::optional<QJsonValue> answer;
    QEventLoop loop;
    const auto connection = QObject::connect(bareReplies, &kivo::bench::BareReplies::replied,
                                             [&](const QString &from, const QJsonValue &value) {
                                                 if (from != id)
                                                     return;
                                                 answer = value;
                                                 loop.quit();
                                             });
    bare->runJavaScript(script, QWebEngineScript::ApplicationWorld);
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    if (!answer)
        loop.exec();
    QObject::disconnect(connection);
    return answer;
}

// The fetch through a bare call on the bare page: milliseconds from the client and as
// the page timed the fetch itself.
std::optional<std::pair<double, double>> bareFetch()
{
    static int calls = 0;
    const QString id = u"fetch "_s + QString::number(++calls);
    const QString endpoint = QString::fromLatin1(build::webOrigin) + u"/api/v1"_s + mePath();
    const QString script = u"(async () => {\n"
                           "  const started = performance.now();\n"
                           "  const response = await fetch(%1, { method: \"GET\", credentials: \"include\",\n"
                           "    headers: { \"Content-Type\": \"application/json\" }, redirect: \"error\", "
                           "cache: \"no-store\" });\n"
                           "  await response.text();\n"
                           "  return performance.now() - started;\n"
                           "})().then((took) => %2, () => %3);"_s.arg(
                               kivo::bench::jsonLiteral(endpoint),
                               kivo::bench::BareReplies::replyWith(kivo::bench::jsonLiteral(id), u"took"_s),
                               kivo::bench::BareReplies::replyWith(kivo::bench::jsonLiteral(id), u"null"_s));
    const double started = kivo::bench::monotonicMs();
    const std::optional<QJsonValue> inPage = bareAnswer(id, script);
    const double took = kivo::bench::monotonicMs() - started;
    if (!inPage || !inPage->isDouble())
        return std::nullopt;
    return std::pair{took, inPage->toDouble()};
}

// The round trip alone: a script that answers at once, through the client's script call.
std::optional<double> emptyCall()
{
    const double started = kivo::bench::monotonicMs();
    if (!finishes(page->runScript(u"return 1;"_s, {}, 20s)))
        return std::nullopt;
    return kivo::bench::monotonicMs() - started;
}

// The same through a bare call on the bare page, answered through the channel.
std::optional<double> bareEmptyCall()
{
    static int calls = 0;
    const QString id = u"empty "_s + QString::number(++calls);
    const double started = kivo::bench::monotonicMs();
    if (!bareAnswer(id, kivo::bench::BareReplies::replyWith(kivo::bench::jsonLiteral(id), u"1"_s) + u";"_s))
        return std::nullopt;
    return kivo::bench::monotonicMs() - started;
}

// The ratio of medians block by block: how far the ratio itself moves within the run.
std::vector<double> blockRatios(const std::vector<double> &a, const std::vector<double> &b, std::size_t block)
{
    std::vector<double> ratios;
    for (std::size_t at = 0; at + block <= std::min(a.size(), b.size()); at += block) {
        const double bottom = bench::spreadOf({b.begin() + long(at), b.begin() + long(at + block)}).median;
        if (bottom > 0)
            ratios.push_back(bench::spreadOf({a.begin() + long(at), a.begin() + long(at + block)}).median / bottom);
    }
    return ratios;
}

} // namespace

int main(int argc, char **argv)
{
    const int calls = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    kivo::bench::setPageEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"kivo-bench"_s);

    kivo::test::StandInService service;
    if (!kivo::bench::startStandIn(service, "PageBridgeBench"))
        return 1;
    auto profile = std::make_unique<QWebEngineProfile>(); // off the record
    kivo::bench::saveSession(profile.get(), QByteArray::fromStdString(service.openSession()));

    page = new WebAccountPage(profile.get());
    kivo::SystemClock clock;
    auto signedIn = std::make_unique<PelorinAccount>(page, PelorinAccount::SessionTiming{}, clock);
    account = signedIn.get();
    auto barePage = std::make_unique<QWebEnginePage>(profile.get());
    bare = barePage.get();
    bareReplies = new kivo::bench::BareReplies(bare);
    bool loaded = false;
    QObject::connect(bare, &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
    bare->load(QUrl(QString::fromLatin1(build::webOrigin) + u"/api/v1/health"_s));
    if (!kivo::bench::waitUntil([] { return account->sessionState() == AccountSessionState::signedIn; }, 30000)
        || !kivo::bench::waitUntil([&loaded] { return loaded; }, 30000)) {
        std::fprintf(stderr, "PageBridgeBench: the account did not sign in or the bare page did not load\n");
        return 1;
    }

    std::vector<double> admitted, bareClient, bareInPage, empty, bareEmpty;
    const int warmUp = 20;
    bool failed = false;
    for (int call = 0; call < warmUp + calls && !failed; ++call) {
        // Each kind in turn, the order moving on by one every call.
        for (int turn = 0; turn < 3 && !failed; ++turn) {
            switch ((turn + call) % 3) {
            case 0:
                if (const auto ms = admittedRead()) {
                    if (call >= warmUp)
                        admitted.push_back(*ms);
                } else
                    failed = true;
                break;
            case 1:
                if (const auto ms = bareFetch()) {
                    if (call >= warmUp) {
                        bareClient.push_back(ms->first);
                        bareInPage.push_back(ms->second);
                    }
                } else
                    failed = true;
                break;
            default: {
                std::optional<double> ours, theirs;
                if (call % 2) {
                    ours = emptyCall();
                    theirs = bareEmptyCall();
                } else {
                    theirs = bareEmptyCall();
                    ours = emptyCall();
                }
                if (!ours || !theirs)
                    failed = true;
                else if (call >= warmUp) {
                    empty.push_back(*ours);
                    bareEmpty.push_back(*theirs);
                }
            }
            }
        }
    }
    if (failed) {
        std::fprintf(stderr, "PageBridgeBench: a call failed\n");
        return 1;
    }

    using kivo::bench::printSpread;
    using kivo::bench::spreadOf;
    std::printf("%d calls of each kind, taking turns call by call, in milliseconds:\n", calls);
    printSpread("one read through the bridge, from the client", admitted, "ms", 2);
    printSpread("the same fetch through a bare call on a bare page, from the client", bareClient, "ms", 2);
    printSpread("the same fetch, timed in the bare page", bareInPage, "ms", 2);
    printSpread("a script call that answers at once, through the client", empty, "ms", 3);
    printSpread("a bare call that answers at once", bareEmpty, "ms", 3);
    const std::size_t block = std::max<std::size_t>(10, std::size_t(calls) / 10);
    std::printf("one read through the bridge against the fetch timed in the bare page (goal: at most 1.10): %.3f\n",
                spreadOf(admitted).median / spreadOf(bareInPage).median);
    printSpread("  the same, by blocks of calls", blockRatios(admitted, bareInPage, block), "", 3);
    std::printf("one read through the bridge against the same fetch through a bare call: %.3f\n",
                spreadOf(admitted).median / spreadOf(bareClient).median);
    printSpread("  the same, by blocks of calls", blockRatios(admitted, bareClient, block), "", 3);
    barePage.reset();
    signedIn.reset(); // the pages go before their profile
    return 0;
}
