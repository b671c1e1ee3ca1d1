// The client's own memory over a day of use, signed in against the stand-in of the service:
// switches among the nine sections with the window open, as Ctrl+1 … Ctrl+9 make them, then
// "Refresh now" from the tray with the window closed. The client runs whole in a child
// process on a desktop of the benchmark's own (Xvfb, openbox, trayer) and reports its own
// anonymous memory (Pss_Anon of smaps_rollup; the engine's other processes hold neither the
// screens nor the tray) and the heap its allocator holds in use, block by block, so a leak
// shows as a line that keeps rising and a cache as one that levels off. The stand-in runs
// in this process on port 443 of a private network namespace, so run it from the source
// folder after a build as
//   scripts/in-private-net build-rel/bench/UseMemoryBench [switches] [refreshes]
// KIVO_BENCH_SECTIONS=0,5 switches among those sections only (0 to 8 in the window's
// order), to tell which screens leave something behind; KIVO_BENCH_TOOL="heaptrack -o FILE"
// runs the client under that command.
#include "app/ui/DesktopWindow.h"
#include "app/ui/DesktopWindowController.h"
#include "app/ui/KivoApplication.h"
#include "kit/ui/Theme.h"
#include "menubar/MenuBarRefreshTimer.h"
#include "menubar/PopoverStore.h"
#include "menubar/ui/MenuBarTray.h"
#include "workspaces/web/WorkspaceStorage.h"

#include "BenchClient.h"
#include "BenchPage.h"
#include "StandInService.h"
#include "support/AnonymousMemory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;
using kivo::bench::anonymousKiB;

void idle(int milliseconds)
{
    bench::waitUntil([] { return false; }, milliseconds);
}

// Runs `steps` steps in blocks, a settle after each, and prints the memory after every
// block; a first tenth of the steps beforehand brings in everything made once.
void measure(const char *what, int steps, const std::function<void(int)> &step)
{
    const int blocks = 10;
    for (int i = 0; i < steps / blocks; ++i)
        step(i);
    idle(3000);
    const auto first = anonymousKiB();
    const std::size_t firstHeap = mallinfo2().uordblks;
    std::printf("%s, %d times: anonymous %lld KiB, heap in use %zu KiB at the start\n", what, steps,
                static_cast<long long>(first.value_or(0)), firstHeap / 1024);
    for (int block = 1; block <= blocks; ++block) {
        for (int i = 0; i < steps / blocks; ++i)
            step(i);
        idle(3000);
        const auto now = anonymousKiB();
        const std::size_t heap = mallinfo2().uordblks;
        const int done = block * (steps / blocks);
        std::printf("  after %5d: anonymous %8lld KiB (%+.2f KiB each), heap in use %8zu KiB (%+.2f KiB each)\n", done,
                    static_cast<long long>(now.value_or(0)), double(now.value_or(0) - first.value_or(0)) / done,
                    heap / 1024, (double(heap) - double(firstHeap)) / 1024.0 / done);
        std::fflush(stdout);
    }
}

int runClient(int switches, int refreshes, int argc, char **argv)
{
    bench::setPageEnvironment();
    QApplication::setApplicationName(u"kivo-ads"_s);
    QApplication::setDesktopFileName(u"com.pelorin.desktop"_s);
    QApplication app(argc, argv);
    applyTheme(app);
    WorkspaceStorage storage;
    bench::saveSession(storage);
    KivoApplication::Options options;
    options.dataDirectory = QDir::home().filePath(u"data"_s);
    options.storage = &storage;
    auto client = std::make_unique<KivoApplication>(options);
    if (client->launch() || !bench::waitUntil([&] { return bench::showsFigure(client->menuBar()); })) {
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
    if (argc == 4 && std::strcmp(argv[1], "--client") == 0)
        return runClient(std::atoi(argv[2]), std::atoi(argv[3]), argc, argv);
    const int switches = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    const int refreshes = argc > 2 ? std::max(10, std::atoi(argv[2])) : 1000;
    bench::setPageEnvironment();
    QCoreApplication app(argc, argv);
    test::XvfbDisplay display;
    if (!bench::startDesktop(display)) {
        std::fprintf(stderr, "UseMemoryBench: no X server with openbox and trayer could be started\n");
        return 1;
    }
    test::StandInService service;
    if (!bench::startStandIn(service, "UseMemoryBench"))
        return 1;
    QTemporaryDir home;
    const QDir root(home.path());
    QProcess child;
    child.setProcessEnvironment(bench::childEnvironment(root, service.openSession(), &display));
    root.mkpath(u"home/data"_s);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments{u"--client"_s, QString::number(switches), QString::number(refreshes)};
    QString program = QCoreApplication::applicationFilePath();
    if (const QString tool = qEnvironmentVariable("KIVO_BENCH_TOOL"); !tool.isEmpty()) {
        QStringList words = tool.split(u' ', Qt::SkipEmptyParts);
        arguments = words.mid(1) + QStringList{program} + arguments;
        program = words.first();
    }
    child.start(program, arguments);
    // The stand-in answers on this loop while the child runs.
    bench::waitUntil([&] { return child.state() == QProcess::NotRunning; }, 24 * 3600 * 1000);
    // What the engine keeps grows with the reads (FetchMemoryBench): how many the run made.
    std::map<std::string, int> reads;
    for (const test::StandInRequest &request : service.requests()) {
        if (request.path.starts_with("/api/v1/"))
            ++reads[request.path];
    }
    int all = 0;
    for (const auto &[path, count] : reads)
        all += count;
    std::printf("backend reads of the whole run (launch, %d switches, %d refreshes): %d\n", switches, refreshes, all);
    for (const auto &[path, count] : reads)
        std::printf("  %6d %s\n", count, path.c_str());
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}
