// Cold start: from the process's start to the first sales figure in the tray, against a
// bare hidden page of the same origin loaded on the same browser store by a process
// that does nothing else. Every pass starts a fresh process of each kind with a home of
// its own and a saved session, as a returning user has (the client's own file too), and
// the processes time themselves. The launch also says when its account page became
// ready: from then to the figure are the round trips of the reads the figure needs,
// which the bare page does not make. The stand-in of the service runs in this process
// on port 443 of a private network namespace, so run it from the source folder after a
// build as
//   scripts/in-private-net build/bench/LaunchBench
#include "BuildSettings.h"
#include "app/ui/DesktopWindowController.h"
#include "app/ui/KivoApplication.h"
#include "kit/ui/Theme.h"
#include "menubar/ui/MenuBarController.h"
#include "menubar/ui/TrayStatusItem.h"
#include "workspaces/DesktopStore.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/web/WorkspaceStorage.h"

#include "BenchPage.h"
#include "BenchRatios.h"
#include "StandInService.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkCookie>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

using namespace kivo;

const char *const sessionVariable = "KIVO_BENCH_SESSION";
QString self;
std::string sessionToken;
// The client's own file as an earlier run left it, copied into every launch's home.
QString savedStore;

// The session saved by an earlier run, in the account's browser store.
void saveSession()
{
    bench::saveSession(WorkspaceStorage::persistent(WorkspaceStorage::pelorinAccountID()), qgetenv(sessionVariable));
}

// The figure in the tray's tooltip, once there is one: after the label ("Kivo Ads: ₹4.8L")
// or with its period ("Kivo Ads · Shop · today ₹4.8L · 2 unread alerts").
bool showsFigure(MenuBarController *menuBar)
{
    auto *tray = menuBar ? dynamic_cast<TrayStatusItem *>(&menuBar->statusItem()) : nullptr;
    if (!tray)
        return false;
    static const QRegularExpression figure(
        QStringLiteral("(: |\u00B7 (today|yesterday|last \\d+ days) )[^\u00B7\\d]*\\d"));
    return tray->tray().toolTip().contains(figure);
}

// Keeps the session named by KIVO_BENCH_SESSION in the account's browser store of the
// folders it runs with, as a sign-in on an earlier run would have, and ends: bench/second-run
// signs its demo folder in with it.
int keepSessionAndEnd(int argc, char **argv)
{
    bench::setPageEnvironment();
    QApplication::setApplicationName(QStringLiteral("kivo-ads"));
    QApplication::setDesktopFileName(QStringLiteral("com.pelorin.desktop"));
    QApplication app(argc, argv);
    // With an expiry, as the service's sign-in sets it: a cookie without one lasts only as
    // long as the process and never reaches the store's file.
    QNetworkCookie session(
        QByteArray(test::StandInService::sessionCookie.data(), qsizetype(test::StandInService::sessionCookie.size())),
        qgetenv(sessionVariable));
    session.setDomain(QStringLiteral("kivo.localhost"));
    session.setPath(QStringLiteral("/"));
    session.setSecure(true);
    session.setHttpOnly(true);
    session.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
    QWebEngineProfile *profile = WorkspaceStorage::persistent(WorkspaceStorage::pelorinAccountID());
    profile->cookieStore()->setCookie(session, QUrl(QString::fromLatin1(build::webOrigin)));
    // The store opens its file only once a page uses it, and writes it as the page goes.
    auto page = std::make_unique<QWebEnginePage>(profile);
    bool loaded = false;
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&] { loaded = true; });
    page->load(QUrl(QStringLiteral("about:blank")));
    bench::waitUntil([&] { return loaded; });
    bench::waitUntil([] { return false; }, 1000);
    page.reset();
    WorkspaceStorage::releaseAll();
    return 0;
}

// The two kinds of child process: each prints the milliseconds it took, the launch also
// those until its account page was ready; or nothing.
int runChild(const char *kind, int argc, char **argv, const QElapsedTimer &clock)
{
    bench::setPageEnvironment();
    QApplication::setApplicationName(QStringLiteral("kivo-ads"));
    QApplication::setDesktopFileName(QStringLiteral("com.pelorin.desktop"));
    QApplication app(argc, argv);
    const QString data = QDir::home().filePath(QStringLiteral("data"));
    int status = 1;
    if (std::strcmp(kind, "--launch") == 0) {
        applyTheme(app);
        saveSession();
        KivoApplication::Options options;
        options.dataDirectory = data;
        auto delegate = std::make_unique<KivoApplication>(options);
        std::optional<qint64> ready;
        const auto figureShown = [&] {
            if (!ready && delegate->desktopWindow()->model().account().isDocumentReady())
                ready = clock.nsecsElapsed();
            return showsFigure(delegate->menuBar());
        };
        if (!delegate->launch() && bench::waitUntil(figureShown) && ready) {
            std::printf("%.3f %.3f\n", double(clock.nsecsElapsed()) / 1e6, double(*ready) / 1e6);
            status = 0;
        }
        delegate.reset();
    } else {
        saveSession();
        auto page =
            std::make_unique<QWebEnginePage>(WorkspaceStorage::persistent(WorkspaceStorage::pelorinAccountID()));
        bool loaded = false;
        QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
        page->load(QUrl(QString::fromLatin1(build::webOrigin) + QStringLiteral("/api/v1/health")));
        if (bench::waitUntil([&] { return loaded; })) {
            std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e6);
            status = 0;
        }
        page.reset();
    }
    std::fflush(stdout);
    WorkspaceStorage::releaseAll();
    return status;
}

// One fresh process of the kind, with a home of its own; the times it printed, in
// milliseconds.
std::optional<QList<double>> childMilliseconds(const char *kind)
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QDir root(home.path());
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = root.filePath(QString::fromLatin1(name).toLower());
        root.mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(name), folder);
    }
    environment.insert(QString::fromLatin1(sessionVariable), QString::fromStdString(sessionToken));
    root.mkpath(QStringLiteral("home/data"));
    QFile::copy(savedStore, root.filePath(QStringLiteral("home/data/desktop.json")));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QString::fromLatin1(kind)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return std::nullopt;
    QList<double> times;
    for (const QString &word : QString::fromUtf8(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        times.append(word.trimmed().toDouble(&ok));
        if (!ok)
            return std::nullopt;
    }
    return times.isEmpty() ? std::nullopt : std::optional(times);
}

// Times each pass by the figure the child printed at that place.
void timeChildren(benchmark::State &state, const char *kind, qsizetype which = 0)
{
    for (auto _ : state) {
        const auto times = childMilliseconds(kind);
        if (!times || times->size() <= which) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(times->at(which) / 1000.0);
    }
}

void bareHiddenPage(benchmark::State &state)
{
    timeChildren(state, "--bare");
}

void launchToFirstTrayFigure(benchmark::State &state)
{
    timeChildren(state, "--launch");
}

// The figure less the round trips of its reads: until the account page is ready for them.
void launchToReadyAccountPage(benchmark::State &state)
{
    timeChildren(state, "--launch", 1);
}

// Whole processes: a few passes each, side by side.
BENCHMARK(bareHiddenPage)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(launchToFirstTrayFigure)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(launchToReadyAccountPage)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    if (argc == 2 && (std::strcmp(argv[1], "--launch") == 0 || std::strcmp(argv[1], "--bare") == 0))
        return runChild(argv[1], argc, argv, clock);
    if (argc == 2 && std::strcmp(argv[1], "--keep-session") == 0)
        return keepSessionAndEnd(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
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
    savedStore = QDir(storeFolder.path()).filePath(QStringLiteral("desktop.json"));

    kivo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("launch to the first tray figure against a bare hidden page load",
                        "launchToFirstTrayFigure/iterations:7/manual_time", "bareHiddenPage/iterations:7/manual_time");
    reporter.printRatio("launch to the account page ready for the figure's reads against the same (goal: at most 1.15)",
                        "launchToReadyAccountPage/iterations:7/manual_time", "bareHiddenPage/iterations:7/manual_time");
    benchmark::Shutdown();
    return 0;
}
