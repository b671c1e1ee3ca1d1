// The client's side of the launch and idle memory benchmarks, as a child process they
// start with a home of its own: a program with the client's libraries and nothing of the
// benchmarks' harness (the stand-in, its TLS and compression, Google Benchmark), so that
// loading it costs what loading the client costs, as PlainPage has only its own.
//   ClientChild --launch        launches the client, prints the monotonic instants
//                               (milliseconds) of its first tray figure and of its
//                               account page ready, and ends (with KIVO_BENCH_HOLD set,
//                               once its standard input ends)
//   ClientChild --keep-session  keeps the session of KIVO_BENCH_SESSION in the account's
//                               browser store of its folders, as a sign-in on an earlier
//                               run would have, and ends (bench/second-run)
//   ClientChild --never-shown   what the launch makes behind the window, the window
//                               itself never shown; once settled prints "idle" and sleeps
//                               on its event loop until its standard input ends
//   ClientChild --closed        the launch, its window shown with its data and closed to
//                               the tray; then as --never-shown
//   ClientChild --use SWITCHES REFRESHES
//                               a day of use (UseMemoryBench): section switches with the
//                               window open, then "Refresh now" from the tray with the
//                               window closed, its own memory printed block by block
#include "../SignedInClient.h"
#include "AnonymousMemory.h"
#include "Timing.h"

#include "BuildSettings.h"
#include "alerts/SystemAlertNotifier.h"
#include "app/ui/DesktopWindow.h"
#include "app/ui/DesktopWindowController.h"
#include "app/ui/KivoApplication.h"
#include "kit/ui/Theme.h"
#include "menubar/MenuBarRefreshTimer.h"
#include "menubar/PopoverStore.h"
#include "menubar/ui/MenuBarTray.h"
#include "platform/AutostartLoginItem.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/JsonFileDefaults.h"
#include "platform/NotificationService.h"
#include "platform/PlatformSeams.h"
#include "platform/ui/AssistiveTechnology.h"
#include "platform/ui/DesktopUrlOpener.h"
#include "workspaces/DesktopStore.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/web/WorkspaceStorage.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QWebEnginePage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;

using bench::saveSession;
using bench::showsFigure;

int keepSessionAndEnd()
{
    WorkspaceStorage storage;
    QWebEngineProfile *profile = storage.persistent(WorkspaceStorage::pelorinAccountID());
    // With an expiry, as the service's sign-in sets it: a cookie without one lasts only as
    // long as the process and never reaches the store's file.
    test::keepSession(profile, qgetenv(bench::sessionVariable), QUrl(QString::fromLatin1(build::webOrigin)),
                      u"kivo.localhost"_s, QDateTime::currentDateTimeUtc().addDays(30));
    // The store opens its file only once a page uses it, and writes it as the page goes.
    auto page = std::make_unique<QWebEnginePage>(profile);
    bool loaded = false;
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&] { loaded = true; });
    page->load(QUrl(u"about:blank"_s));
    bench::waitUntil([&] { return loaded; });
    bench::waitUntil([] { return false; }, 1000);
    page.reset();
    return 0;
}

int runLaunch(QApplication &app)
{
    const QString data = QDir::home().filePath(u"data"_s);
    int status = 1;
    if (!qEnvironmentVariableIsSet(bench::pagesHiddenVariable))
        AssistiveTechnology::prepareBrowserEngine();
    applyTheme(app);
    WorkspaceStorage storage;
    saveSession(storage);
    KivoApplication::Options options;
    options.dataDirectory = data;
    options.storage = &storage;
    auto delegate = std::make_unique<KivoApplication>(options);
    std::optional<double> ready;
    const auto figureShown = [&] {
        if (!ready && delegate->desktopWindow()->model().account().isDocumentReady())
            ready = kivo::bench::monotonicMs();
        return showsFigure(delegate->menuBar());
    };
    if (!delegate->launch() && bench::waitUntil(figureShown) && ready) {
        std::printf("%.3f %.3f\n", kivo::bench::monotonicMs(), *ready);
        status = 0;
    }
    std::fflush(stdout);
    // The pass that finds the reads keeps its page until they are counted.
    if (qEnvironmentVariableIsSet(bench::holdVariable))
        bench::waitForInputToEnd();
    delegate.reset();
    return status;
}

// Idles on the event loop for a while, as the client does in the tray.
void idle(int milliseconds)
{
    bench::waitUntil([] { return false; }, milliseconds);
}

// Says it is idle, then sleeps on the event loop until the parent has measured
// and closes our input.
void reportIdleAndWait()
{
    std::printf("idle\n");
    std::fflush(stdout);
    bench::waitForInputToEnd();
}

int runIdle(QApplication &app, const char *kind)
{
    const QString data = QDir::home().filePath(u"data"_s);
    const int settleMs = qEnvironmentVariableIntValue(bench::settleVariable);
    int status = 1;
    // Outlives every page of the child.
    WorkspaceStorage storage;
    if (std::strcmp(kind, "--never-shown") == 0) {
        // What launch makes behind the window, the window itself left unshown.
        applyTheme(app);
        saveSession(storage);
        NotificationService notifications;
        JsonFileDefaults defaults(JsonFileDefaults::standardPath());
        Preferences preferences(defaults);
        SystemAlertNotifier notifier(notifications, preferences);
        AutostartLoginItem loginItem;
        SystemClock clock;
        DesktopUrlOpener urlOpener(clock);
        auto controller = std::make_unique<DesktopWindowController>(
            std::make_unique<DesktopStore>(data),
            PlatformSeams{loginItem, urlOpener, preferences, notifications, defaults}, clock, notifier, storage,
            nullptr);
        if (bench::waitUntil([&] { return !controller->model().account().brands().isEmpty(); })) {
            idle(settleMs);
            reportIdleAndWait();
            status = 0;
        }
        controller.reset();
    } else {
        applyTheme(app);
        saveSession(storage);
        KivoApplication::Options options;
        options.dataDirectory = data;
        options.storage = &storage;
        auto delegate = std::make_unique<KivoApplication>(options);
        if (!delegate->launch() && bench::waitUntil([&] { return showsFigure(delegate->menuBar()); })) {
            // The first section draws its data, then the window closes to the tray.
            idle(2000);
            if (DesktopWindow *window = delegate->desktopWindow()->window())
                window->close();
            idle(settleMs);
            reportIdleAndWait();
            status = 0;
        }
        delegate.reset();
    }
    std::fflush(stdout);
    return status;
}

// Runs `steps` steps in blocks, a settle after each, and prints the memory after every
// block; a first tenth of the steps beforehand brings in everything made once.
void measure(const char *what, int steps, const std::function<void(int)> &step)
{
    const int blocks = 10;
    for (int i = 0; i < steps / blocks; ++i)
        step(i);
    idle(3000);
    const auto first = bench::anonymousKiB();
    const std::size_t firstHeap = mallinfo2().uordblks;
    std::printf("%s, %d times: anonymous %lld KiB, heap in use %zu KiB at the start\n", what, steps,
                static_cast<long long>(first.value_or(0)), firstHeap / 1024);
    for (int block = 1; block <= blocks; ++block) {
        for (int i = 0; i < steps / blocks; ++i)
            step(i);
        idle(3000);
        const auto now = bench::anonymousKiB();
        const std::size_t heap = mallinfo2().uordblks;
        const int done = block * (steps / blocks);
        std::printf("  after %5d: anonymous %8lld KiB (%+.2f KiB each), heap in use %8zu KiB (%+.2f KiB each)\n", done,
                    static_cast<long long>(now.value_or(0)), double(now.value_or(0) - first.value_or(0)) / done,
                    heap / 1024, (double(heap) - double(firstHeap)) / 1024.0 / done);
        std::fflush(stdout);
    }
}

int runUse(QApplication &app, int switches, int refreshes)
{
    applyTheme(app);
    WorkspaceStorage storage;
    saveSession(storage);
    KivoApplication::Options options;
    options.dataDirectory = QDir::home().filePath(u"data"_s);
    options.storage = &storage;
    auto client = std::make_unique<KivoApplication>(options);
    if (client->launch() || !bench::waitUntil([&] { return showsFigure(client->menuBar()); })) {
        std::fprintf(stderr, "UseMemoryBench: the client showed no figure\n");
        return 1;
    }
    idle(2000);
    // Ctrl+1 … Ctrl+9 in turn (or the sections asked for), each let to load and draw before the next.
    QList<int> tags;
    for (const QString &tag : qEnvironmentVariable("KIVO_BENCH_SECTIONS", u"0,1,2,3,4,5,6,7,8"_s).split(u','))
        tags << tag.toInt();
    measure("section switches with the window open", switches, [&](int i) {
        client->goToSection(tags[i % tags.size()]);
        idle(20);
    });
    if (DesktopWindow *window = client->desktopWindow()->window())
        window->close();
    idle(3000);
    PopoverStore &tray = client->menuBar()->store();
    measure("\"Refresh now\" from the tray, the window closed", refreshes, [&](int) {
        client->menuBar()->refresher().refresh();
        bench::waitUntil([&] { return !tray.loading(); }, 10000);
        // The goal line and the alerts follow the figures.
        idle(30);
    });
    client.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool use = argc == 4 && std::strcmp(argv[1], "--use") == 0;
    const char *mode = argc == 2 ? argv[1] : "";
    const auto is = [mode](const char *name) { return std::strcmp(mode, name) == 0; };
    if (!use && !is("--launch") && !is("--keep-session") && !is("--never-shown") && !is("--closed")) {
        std::fprintf(
            stderr,
            "usage: ClientChild --launch | --keep-session | --never-shown | --closed | --use SWITCHES REFRESHES\n");
        return 2;
    }
    // Every mode runs as the client does: its names and a page environment, then the
    // application object.
    bench::setPageEnvironment();
    QApplication::setApplicationName(u"kivo-ads"_s);
    QApplication::setDesktopFileName(u"com.pelorin.desktop"_s);
    QApplication app(argc, argv);
    if (use)
        return runUse(app, std::atoi(argv[2]), std::atoi(argv[3]));
    if (is("--launch"))
        return runLaunch(app);
    if (is("--keep-session"))
        return keepSessionAndEnd();
    return runIdle(app, mode);
}
