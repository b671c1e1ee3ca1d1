// Cold start: from the process's start to the first sales figure in the tray, against a
// bare hidden page of the same origin loaded on the same browser store by a process
// that then makes the same reads the figure needed and nothing else. Every pass starts
// a fresh process of each kind with a home of its own and a saved session, as a
// returning user has (the client's own file too). A pass is timed from the moment this
// process spawns the child, so loading the program and its libraries counts, to the
// instant the child stamps on the shared monotonic clock. The launch also says when its
// account page became ready, against the bare page loaded (before its reads). The two
// kinds take turns pass by pass, each round starting with the other. The stand-in of the
// service runs in this process on port 443 of a private network namespace, so run it
// from the source folder after a build as
//   scripts/in-private-net build/bench/LaunchBench [rounds]
#include "BuildSettings.h"
#include "app/ui/DesktopWindowController.h"
#include "app/ui/KivoApplication.h"
#include "kit/ui/Theme.h"
#include "menubar/ui/MenuBarTray.h"
#include "platform/ui/TrayStatusItem.h"
#include "workspaces/DesktopStore.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/web/WorkspaceStorage.h"

#include "BenchClient.h"
#include "BenchPage.h"
#include "BenchRatios.h"
#include "StandInService.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;

using bench::sessionVariable;
// The backend reads (paths with their queries) the bare page makes once loaded.
const char *const readsVariable = "KIVO_BENCH_READS";
// Set for a pass that holds on after printing until its input closes.
const char *const holdVariable = "KIVO_BENCH_HOLD";
QString self;
std::string sessionToken;
// The client's own file as an earlier run left it, copied into every launch's home.
QString savedStore;

// The shared monotonic clock, in milliseconds: the parent and its children read the same.
double monotonicMs()
{
    return double(
               std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                   .count())
           / 1e6;
}

using bench::saveSession;
using bench::showsFigure;

// Keeps the session named by KIVO_BENCH_SESSION in the account's browser store of the
// folders it runs with, as a sign-in on an earlier run would have, and ends: bench/second-run
// signs its demo folder in with it.
int keepSessionAndEnd(int argc, char **argv)
{
    bench::setPageEnvironment();
    QApplication::setApplicationName(u"kivo-ads"_s);
    QApplication::setDesktopFileName(u"com.pelorin.desktop"_s);
    QApplication app(argc, argv);
    // With an expiry, as the service's sign-in sets it: a cookie without one lasts only as
    // long as the process and never reaches the store's file.
    QNetworkCookie session(
        QByteArray(test::StandInService::sessionCookie.data(), qsizetype(test::StandInService::sessionCookie.size())),
        qgetenv(sessionVariable));
    session.setDomain(u"kivo.localhost"_s);
    session.setPath(u"/"_s);
    session.setSecure(true);
    session.setHttpOnly(true);
    session.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
    QWebEngineProfile *profile = WorkspaceStorage::persistent(WorkspaceStorage::pelorinAccountID());
    profile->cookieStore()->setCookie(session, QUrl(QString::fromLatin1(build::webOrigin)));
    // The store opens its file only once a page uses it, and writes it as the page goes.
    auto page = std::make_unique<QWebEnginePage>(profile);
    bool loaded = false;
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&] { loaded = true; });
    page->load(QUrl(u"about:blank"_s));
    bench::waitUntil([&] { return loaded; });
    bench::waitUntil([] { return false; }, 1000);
    page.reset();
    WorkspaceStorage::releaseAll();
    return 0;
}

// Makes the reads in the page, all at once, as a bare call in the same world the
// client's scripts run in; the page's title says when they are done.
bool makeReads(QWebEnginePage &page, const QJsonArray &reads)
{
    if (reads.isEmpty())
        return true;
    bool done = false;
    QObject::connect(&page, &QWebEnginePage::titleChanged,
                     [&](const QString &title) { done = title == u"reads done"_s; });
    const QString origin = QString::fromLatin1(build::webOrigin) + u"/api/v1"_s;
    const QString script =
        u"Promise.all(%1.map(path => fetch(%2 + path, { method: \"GET\", credentials: \"include\",\n"
        "  headers: { \"Content-Type\": \"application/json\" }, redirect: \"error\", cache: \"no-store\" })\n"
        "  .then(response => response.text())))\n"
        ".then(() => { document.title = \"reads done\"; }, () => { document.title = \"reads failed\"; });"_s.arg(
            QString::fromUtf8(QJsonDocument(reads).toJson(QJsonDocument::Compact)),
            QString::fromUtf8(QJsonDocument(QJsonArray{origin}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld);
    return bench::waitUntil([&] { return done; });
}

// The two kinds of child process: each prints the clock's instants at its marks, the
// launch at the figure and at its account page ready, the bare page once loaded and
// once its reads are done; or nothing.
int runChild(const char *kind, int argc, char **argv)
{
    bench::setPageEnvironment();
    QApplication::setApplicationName(u"kivo-ads"_s);
    QApplication::setDesktopFileName(u"com.pelorin.desktop"_s);
    QApplication app(argc, argv);
    const QString data = QDir::home().filePath(u"data"_s);
    int status = 1;
    if (std::strcmp(kind, "--launch") == 0) {
        applyTheme(app);
        saveSession();
        KivoApplication::Options options;
        options.dataDirectory = data;
        auto delegate = std::make_unique<KivoApplication>(options);
        std::optional<double> ready;
        const auto figureShown = [&] {
            if (!ready && delegate->desktopWindow()->model().account().isDocumentReady())
                ready = monotonicMs();
            return showsFigure(delegate->menuBar());
        };
        if (!delegate->launch() && bench::waitUntil(figureShown) && ready) {
            std::printf("%.3f %.3f\n", monotonicMs(), *ready);
            status = 0;
        }
        std::fflush(stdout);
        // The pass that finds the reads keeps its page until they are counted.
        if (qEnvironmentVariableIsSet(holdVariable))
            while (std::getchar() != EOF) {
            }
        delegate.reset();
    } else {
        saveSession();
        auto page =
            std::make_unique<QWebEnginePage>(WorkspaceStorage::persistent(WorkspaceStorage::pelorinAccountID()));
        bool loaded = false;
        QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
        page->load(QUrl(QString::fromLatin1(build::webOrigin) + u"/api/v1/health"_s));
        if (bench::waitUntil([&] { return loaded; })) {
            const double loadedAt = monotonicMs();
            const QJsonArray reads = QJsonDocument::fromJson(qgetenv(readsVariable)).array();
            if (makeReads(*page, reads)) {
                std::printf("%.3f %.3f\n", monotonicMs(), loadedAt);
                status = 0;
            }
        }
        page.reset();
    }
    std::fflush(stdout);
    WorkspaceStorage::releaseAll();
    return status;
}

// One fresh process of the kind, with a home of its own; the milliseconds from its spawn
// to each instant it printed. `whileHeld` runs after it printed when given, the child
// holding on until then.
std::optional<QList<double>> childMilliseconds(const char *kind, const QJsonArray &reads = {},
                                               const std::function<void()> &whileHeld = {})
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    const QDir root(home.path());
    QProcessEnvironment environment = bench::childEnvironment(root, sessionToken);
    environment.insert(QString::fromLatin1(readsVariable),
                       QString::fromUtf8(QJsonDocument(reads).toJson(QJsonDocument::Compact)));
    if (whileHeld)
        environment.insert(QString::fromLatin1(holdVariable), u"1"_s);
    root.mkpath(u"home/data"_s);
    QFile::copy(savedStore, root.filePath(u"home/data/desktop.json"_s));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double spawned = monotonicMs();
    child.start(self, {QString::fromLatin1(kind)});
    if (whileHeld) {
        while (child.state() != QProcess::NotRunning && !child.canReadLine())
            child.waitForReadyRead(120000);
        whileHeld();
    }
    child.closeWriteChannel();
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return std::nullopt;
    QList<double> times;
    for (const QString &word : QString::fromUtf8(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        times.append(word.trimmed().toDouble(&ok) - spawned);
        if (!ok)
            return std::nullopt;
    }
    return times.size() == 2 ? std::optional(times) : std::nullopt;
}

// The backend reads a launch made until its figure, each once.
QJsonArray launchReads(test::StandInService &service)
{
    QJsonArray reads;
    service.clearRequests();
    childMilliseconds("--launch", {}, [&] {
        QStringList seen;
        for (const test::StandInRequest &request : service.requests()) {
            const QString path = QString::fromStdString(request.path);
            if (request.method != "GET" || !path.startsWith(u"/api/v1/"_s) || path == u"/api/v1/health"_s)
                continue;
            QString read = path.mid(7);
            if (!request.query.empty())
                read += u'?' + QString::fromStdString(request.query);
            if (!seen.contains(read))
                seen << read;
        }
        for (const QString &read : seen)
            reads.append(read);
    });
    return reads;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--launch") == 0 || std::strcmp(argv[1], "--bare") == 0))
        return runChild(argv[1], argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--keep-session") == 0)
        return keepSessionAndEnd(argc, argv);

    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    bench::setPageEnvironment();
    QCoreApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();

    test::StandInService service;
    if (!bench::startStandIn(service, "LaunchBench"))
        return 1;
    sessionToken = service.openSession();
    QTemporaryDir storeFolder;
    try {
        DesktopStore first(storeFolder.path());
    } catch (...) {
        std::fprintf(stderr, "LaunchBench: could not make the client's file\n");
        return 1;
    }
    savedStore = QDir(storeFolder.path()).filePath(u"desktop.json"_s);

    // A first launch finds the reads, and warms the disk's cache for both kinds.
    const QJsonArray reads = launchReads(service);
    std::printf("the bare page's reads, as the launch made them before its figure (%lld):\n", qlonglong(reads.size()));
    for (const QJsonValue &read : reads)
        std::printf("  %s\n", qPrintable(read.toString()));
    childMilliseconds("--bare", reads);

    std::vector<double> figure, ready, bareReads, bareLoaded;
    for (int round = 0; round < rounds; ++round) {
        std::optional<QList<double>> launch, bare;
        // The kinds take turns, and which goes first swaps each round.
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0)
                launch = childMilliseconds("--launch");
            else
                bare = childMilliseconds("--bare", reads);
        }
        if (!launch || !bare) {
            std::printf("round %d: a child process failed\n", round + 1);
            continue;
        }
        figure.push_back(launch->at(0));
        ready.push_back(launch->at(1));
        bareReads.push_back(bare->at(0));
        bareLoaded.push_back(bare->at(1));
        std::printf("round %d: launch %.0f ms (ready %.0f ms), bare %.0f ms (loaded %.0f ms)\n", round + 1,
                    launch->at(0), launch->at(1), bare->at(0), bare->at(1));
        std::fflush(stdout);
    }

    std::printf("\nfrom the spawn, medians of %d rounds:\n", rounds);
    bench::printSpread("launch to the first tray figure", figure, "ms", 0);
    bench::printSpread("launch to the account page ready for the figure's reads", ready, "ms", 0);
    bench::printSpread("bare hidden page loaded, then the same reads", bareReads, "ms", 0);
    bench::printSpread("bare hidden page loaded", bareLoaded, "ms", 0);
    const auto ratio = [](const std::vector<double> &a, const std::vector<double> &b) {
        return b.empty() ? 0.0 : bench::spreadOf(a).median / bench::spreadOf(b).median;
    };
    std::printf("launch to the first tray figure against a bare hidden page load and the same reads: %.3f\n",
                ratio(figure, bareReads));
    bench::printSpread("  the same, round by round", bench::pairedRatios(figure, bareReads), "", 3);
    std::printf("launch to the account page ready against a bare hidden page load (goal: at most 1.15): %.3f\n",
                ratio(ready, bareLoaded));
    bench::printSpread("  the same, round by round", bench::pairedRatios(ready, bareLoaded), "", 3);
    return figure.empty() ? 1 : 0;
}
