// The client's own memory over a day of use, signed in against the stand-in of the service:
// switches among the nine sections with the window open, as Ctrl+1 … Ctrl+9 make them, then
// "Refresh now" from the tray with the window closed. The client runs whole in a child
// process (ClientChild, with the client's libraries only) on a desktop of the benchmark's
// own (Xvfb, openbox, trayer) and reports its own anonymous memory (Pss_Anon of
// smaps_rollup; the engine's other processes hold neither the screens nor the tray) and
// the heap its allocator holds in use, block by block, so a leak shows as a line that
// keeps rising and a cache as one that levels off. The stand-in runs
// in this process on port 443 of a private network namespace, so run it from the source
// folder after a build as
//   scripts/in-private-net build-rel/bench/UseMemoryBench [switches] [refreshes]
// KIVO_BENCH_SECTIONS=0,5 switches among those sections only (0 to 8 in the window's
// order), to tell which screens leave something behind; KIVO_BENCH_TOOL="heaptrack -o FILE"
// runs the client under that command.

#include "BenchClient.h"
#include "BenchPage.h"
#include "StandInService.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

int main(int argc, char **argv)
{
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
    QStringList arguments{u"--use"_s, QString::number(switches), QString::number(refreshes)};
    QString program = bench::clientChildProgram();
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
