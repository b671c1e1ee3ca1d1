// What the web engine itself keeps of each call into a signed-in page, apart from the
// client: the process's anonymous memory (Pss_Anon) and the heap its allocator holds in
// use, over many calls of one kind at a time: a script call of the client's that answers
// at once through its channel, a bare `runJavaScript` with a callback, one read through
// the client (its script, a fetch of /auth/me), and the same fetch made by a bare page of
// the same session. A first tenth of each kind's calls goes before its first figure; then
// the bare page is deleted, to show what goes with it. The stand-in of the service runs in
// this process on port 443 of a private network namespace, so run it from the source
// folder after a build as
//   scripts/in-private-net build-rel/bench/FetchMemoryBench [calls]
#include "BuildSettings.h"
#include "platform/Clock.h"
#include "session/PelorinAccount.h"
#include "session/web/WebAccountPage.h"
#include "workspaces/web/WorkspaceStorage.h"

#include "AnonymousMemory.h"
#include "BareReplies.h"
#include "BenchPage.h"
#include "StandInService.h"
#include "Timing.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;
using namespace std::chrono_literals;

// Runs the loop until `start` has called the completion it was given, or 30 s went by.
// The time limit is a timer of this call's own, gone with it: a single-shot timer left
// pending per call would be memory held per call too.
bool completes(const std::function<void(std::function<void()>)> &start)
{
    QEventLoop loop;
    bool done = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    start([&] {
        done = true;
        loop.quit();
    });
    if (!done) {
        limit.start(30s);
        loop.exec();
    }
    return done;
}

template<typename T>
bool finishes(QCoro::Task<T> task)
{
    return completes([&](std::function<void()> finished) {
        [](QCoro::Task<T> inner, std::function<void()> then) -> QCoro::Task<> {
            try {
                co_await std::move(inner);
            } catch (...) {
                co_return;
            }
            then();
        }(std::move(task), std::move(finished));
    });
}

void idle(int milliseconds)
{
    bench::waitUntil([] { return false; }, milliseconds);
}

struct Memory
{
    qint64 anonymous = 0;
    double heap = 0; // KiB
};

Memory now()
{
    return {bench::anonymousKiB().value_or(0), double(mallinfo2().uordblks) / 1024.0};
}

// Prints the memory after each tenth of `calls` calls; false when a call failed.
bool measure(const char *what, int calls, const std::function<bool(int)> &call)
{
    const int blocks = 10;
    const int block = std::max(1, calls / blocks);
    for (int i = 0; i < block; ++i) {
        if (!call(i))
            return false;
    }
    idle(2000);
    const Memory first = now();
    std::printf("%s, %d times: anonymous %lld KiB, heap in use %.0f KiB at the start\n", what, calls,
                static_cast<long long>(first.anonymous), first.heap);
    for (int b = 1; b <= blocks; ++b) {
        for (int i = 0; i < block; ++i) {
            if (!call(b * block + i))
                return false;
        }
        idle(2000);
        const Memory at = now();
        const int done = b * block;
        std::printf("  after %5d: anonymous %8lld KiB (%+.2f KiB each), heap in use %8.0f KiB (%+.2f KiB each)\n", done,
                    static_cast<long long>(at.anonymous), double(at.anonymous - first.anonymous) / done, at.heap,
                    (at.heap - first.heap) / done);
        std::fflush(stdout);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int calls = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    // The browser store on disk, as the client's, in folders that go with the run.
    QTemporaryDir folders;
    if (!folders.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(folders.filePath(u"data"_s)));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folders.filePath(u"cache"_s)));
    bench::setPageEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"kivo-bench"_s);

    test::StandInService service;
    if (!bench::startStandIn(service, "FetchMemoryBench"))
        return 1;
    WorkspaceStorage storage;
    QWebEngineProfile *profile = storage.persistent(QUuid::createUuid());
    bench::saveSession(profile, QByteArray::fromStdString(service.openSession()));
    auto *page = new WebAccountPage(profile);
    SystemClock clock;
    auto account = std::make_unique<PelorinAccount>(page, PelorinAccount::SessionTiming{}, clock);
    auto bare = std::make_unique<QWebEnginePage>(profile);
    auto *replies = new bench::BareReplies(bare.get());
    bool loaded = false;
    QObject::connect(bare.get(), &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
    bare->load(QUrl(QString::fromLatin1(build::webOrigin) + u"/api/v1/health"_s));
    if (!bench::waitUntil([&] { return account->sessionState() == AccountSessionState::signedIn; }, 30000)
        || !bench::waitUntil([&loaded] { return loaded; }, 30000)) {
        std::fprintf(stderr, "FetchMemoryBench: the account did not sign in or the bare page did not load\n");
        return 1;
    }
    const QString endpoint = QString::fromLatin1(build::webOrigin) + u"/api/v1/auth/me"_s;
    // A bare script that answers `id` through the bare page's channel once `work` settles.
    const auto bareAnswer = [&](int i, const QString &work) {
        const QString id = u"call %1"_s.arg(i);
        QMetaObject::Connection answered;
        const bool done = completes([&](std::function<void()> finished) {
            answered = QObject::connect(replies, &bench::BareReplies::replied,
                                        [id, finished](const QString &from, const QJsonValue &) {
                                            if (from == id)
                                                finished();
                                        });
            bare->runJavaScript(
                u"%1.then(() => %2);"_s.arg(work, bench::BareReplies::replyWith(bench::jsonLiteral(id), u"1"_s)),
                QWebEngineScript::ApplicationWorld);
        });
        QObject::disconnect(answered);
        return done;
    };

    const bool ran =
        measure("a script call of the client's that answers at once", calls,
                [&](int) { return finishes(page->runScript(u"return 1;"_s, {}, 20s)); })
        && measure("a bare runJavaScript with a callback", calls,
                   [&](int) {
                       return completes([&](std::function<void()> finished) {
                           bare->runJavaScript(u"1"_s, QWebEngineScript::ApplicationWorld,
                                               [finished](const QVariant &) { finished(); });
                       });
                   })
        && measure("one read through the client", calls,
                   [&](int) { return finishes(account->requests().response(u"/auth/me"_s, {})); })
        && measure("the same fetch by the bare page", calls, [&](int i) {
               return bareAnswer(
                   i, u"fetch(%1, { credentials: \"include\", cache: \"no-store\" }).then((r) => r.text())"_s.arg(
                          bench::jsonLiteral(endpoint)));
           });
    if (!ran) {
        std::fprintf(stderr, "FetchMemoryBench: a call failed\n");
        return 1;
    }
    const Memory before = now();
    bare.reset();
    idle(3000);
    const Memory after = now();
    std::printf("the bare page deleted: anonymous %lld -> %lld KiB, heap in use %.0f -> %.0f KiB\n",
                static_cast<long long>(before.anonymous), static_cast<long long>(after.anonymous), before.heap,
                after.heap);
    account.reset(); // the pages go before their profile
    return 0;
}
