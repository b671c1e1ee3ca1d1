// Cold start: from the process's start to the first sales figure in the tray, against a
// plain Qt page app (bench/plain) that loads a hidden page of the same origin with the
// same session and then makes the same reads the figure needed, all at once, and nothing
// else. The launch runs in the client's side of the benchmark (bench/client), a program
// with the client's libraries only, as the plain app has only its own. Every pass starts
// a fresh process of each kind with a home of its own and a saved session, as a
// returning user has (the client's own file too). A pass is timed from the moment this
// process spawns the child, so loading the program and its libraries counts, to the
// instant the child stamps on the shared monotonic clock. The launch also says when its
// account page became ready, against the plain page loaded (before its reads). The two
// kinds take turns pass by pass, each round starting with the other. First on a desktop
// as users have one (an X server of the benchmark's own with openbox and trayer), then
// headless. The stand-in of the service runs in this process on port 443 of a private
// network namespace, so run it from the source folder after a build as
//   scripts/in-private-net build-rel/bench/LaunchBench [rounds]
// With --screen-reader it times the launch on the desktop with a screen reader reading
// instead (the accessibility bus, its registry and a listener of the benchmark's own, the
// toolkit's bridge on): web pages exposed to it, as the client does, against not exposed,
// the two taking turns.
#include "workspaces/DesktopStore.h"

#include "BenchClient.h"
#include "BenchPage.h"
#include "BenchRatios.h"
#include "StandInService.h"
#include "Timing.h"
#include "support/AccessibilityBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;

// The backend reads (paths with their queries) the bare page makes once loaded.
const char *const readsVariable = "KIVO_BENCH_READS";
using bench::holdVariable;
using bench::pagesHiddenVariable;
// What every child gets besides its folders: the accessibility bus, in a screen reader's run.
QProcessEnvironment childExtras;
std::string sessionToken;
// The client's own file as an earlier run left it, copied into every launch's home.
QString savedStore;

// The desktop the children run on; none for headless.
const test::XvfbDisplay *desktop = nullptr;

// One fresh process of the kind (the launch, or the plain page app), with a home of its
// own; the milliseconds from its spawn to each instant it printed. `whileHeld` runs after
// it printed when given, the child holding on until then.
std::optional<QList<double>> childMilliseconds(const char *kind, const QJsonArray &reads = {},
                                               const std::function<void()> &whileHeld = {})
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    const QDir root(home.path());
    QProcessEnvironment environment = bench::childEnvironment(root, sessionToken, desktop);
    environment.insert(QString::fromLatin1(readsVariable),
                       QString::fromUtf8(QJsonDocument(reads).toJson(QJsonDocument::Compact)));
    if (whileHeld)
        environment.insert(QString::fromLatin1(holdVariable), u"1"_s);
    for (const QString &name : childExtras.keys())
        environment.insert(name, childExtras.value(name));
    root.mkpath(u"home/data"_s);
    QFile::copy(savedStore, root.filePath(u"home/data/desktop.json"_s));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double spawned = kivo::bench::monotonicMs();
    const bool plain = std::strcmp(kind, "--plain") == 0;
    child.start(plain ? bench::plainPageProgram() : bench::clientChildProgram(),
                {QString::fromLatin1(plain ? "--launch" : kind)});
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

// A backend read as the plain page app makes it: the path under /api/v1 with its query;
// none for a write or the health check.
std::optional<QString> readOf(const test::StandInRequest &request)
{
    const QString path = QString::fromStdString(request.path);
    if (request.method != "GET" || !path.startsWith(u"/api/v1/"_s) || path == u"/api/v1/health"_s)
        return std::nullopt;
    QString read = path.mid(7);
    if (!request.query.empty())
        read += u'?' + QString::fromStdString(request.query);
    return read;
}

// The backend reads a launch made until its figure, each once. Says which reads the
// launch sent more than once in its first seconds.
QJsonArray launchReads(test::StandInService &service)
{
    QJsonArray reads;
    service.clearRequests();
    childMilliseconds("--launch", {}, [&] {
        for (const test::StandInRequest &request : service.requests()) {
            const auto read = readOf(request);
            if (read && !reads.contains(*read))
                reads.append(*read);
        }
        bench::waitUntil([] { return false; }, 5000);
        QMap<QString, int> times;
        for (const test::StandInRequest &request : service.requests()) {
            if (const auto read = readOf(request))
                ++times[*read];
        }
        std::printf("reads the launch sent in its first 5 s after the figure: %lld, of them sent more than once: ",
                    qlonglong(times.size()));
        QStringList repeated;
        for (auto it = times.cbegin(); it != times.cend(); ++it) {
            if (it.value() > 1)
                repeated << u"%1 (%2 times)"_s.arg(it.key()).arg(it.value());
        }
        std::printf("%s\n", repeated.isEmpty() ? "none" : qPrintable(repeated.join(u", "_s)));
    });
    return reads;
}

struct Figures
{
    std::vector<double> figure, ready, plainReads, plainLoaded;
};

// Rounds of the launch and the plain page app in turn, each round starting with the other.
Figures runRounds(int rounds, const QJsonArray &reads)
{
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        std::optional<QList<double>> launch, plain;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0)
                launch = childMilliseconds("--launch");
            else
                plain = childMilliseconds("--plain", reads);
        }
        if (!launch || !plain) {
            std::printf("round %d: a child process failed\n", round + 1);
            continue;
        }
        figures.figure.push_back(launch->at(0));
        figures.ready.push_back(launch->at(1));
        figures.plainReads.push_back(plain->at(0));
        figures.plainLoaded.push_back(plain->at(1));
        std::printf("round %d: launch %.0f ms (ready %.0f ms), plain page %.0f ms (loaded %.0f ms)\n", round + 1,
                    launch->at(0), launch->at(1), plain->at(0), plain->at(1));
        std::fflush(stdout);
    }
    return figures;
}

// Rounds of the launch with its pages exposed and not exposed, in turn, each round starting
// with the other; the first figure and the account page ready of each.
int runScreenReaderRounds(int rounds)
{
    std::vector<double> exposed, hidden, exposedReady, hiddenReady;
    for (int round = 0; round < rounds; ++round) {
        std::optional<QList<double>> on, off;
        for (int turn = 0; turn < 2; ++turn) {
            const bool hide = (turn + round) % 2 == 1;
            if (hide)
                childExtras.insert(QString::fromLatin1(pagesHiddenVariable), u"1"_s);
            else
                childExtras.remove(QString::fromLatin1(pagesHiddenVariable));
            (hide ? off : on) = childMilliseconds("--launch");
        }
        if (!on || !off) {
            std::printf("round %d: a child process failed\n", round + 1);
            continue;
        }
        exposed.push_back(on->at(0));
        exposedReady.push_back(on->at(1));
        hidden.push_back(off->at(0));
        hiddenReady.push_back(off->at(1));
        std::printf("round %d: pages exposed %.0f ms (ready %.0f ms), not exposed %.0f ms (ready %.0f ms)\n", round + 1,
                    on->at(0), on->at(1), off->at(0), off->at(1));
        std::fflush(stdout);
    }
    std::printf("\nwith a screen reader, from the spawn, medians of %d rounds:\n", rounds);
    bench::printSpread("launch to the first tray figure, web pages exposed", exposed, "ms", 0);
    bench::printSpread("launch to the first tray figure, web pages not exposed", hidden, "ms", 0);
    bench::printSpread("launch to the account page ready, web pages exposed", exposedReady, "ms", 0);
    bench::printSpread("launch to the account page ready, web pages not exposed", hiddenReady, "ms", 0);
    bench::printSpread("  exposed against not exposed, first figure, round by round",
                       bench::pairedRatios(exposed, hidden), "", 3);
    bench::printSpread("  exposed against not exposed, page ready, round by round",
                       bench::pairedRatios(exposedReady, hiddenReady), "", 3);
    return exposed.empty() ? 1 : 0;
}

void printFigures(const char *setting, int rounds, const Figures &f)
{
    std::printf("\n%s, from the spawn, medians of %d rounds:\n", setting, rounds);
    bench::printSpread("launch to the first tray figure", f.figure, "ms", 0);
    bench::printSpread("launch to the account page ready for the figure's reads", f.ready, "ms", 0);
    bench::printSpread("plain page app loaded, then the same reads", f.plainReads, "ms", 0);
    bench::printSpread("plain page app loaded", f.plainLoaded, "ms", 0);
    const auto ratio = [](const std::vector<double> &a, const std::vector<double> &b) {
        return b.empty() ? 0.0 : bench::spreadOf(a).median / bench::spreadOf(b).median;
    };
    std::printf("%s: launch to the first tray figure against the plain page app's load and reads: %.3f\n", setting,
                ratio(f.figure, f.plainReads));
    bench::printSpread("  the same, round by round", bench::pairedRatios(f.figure, f.plainReads), "", 3);
    std::printf("%s: launch to the account page ready against the plain page app loaded: %.3f\n", setting,
                ratio(f.ready, f.plainLoaded));
    bench::printSpread("  the same, round by round", bench::pairedRatios(f.ready, f.plainLoaded), "", 3);
}

} // namespace

int main(int argc, char **argv)
{
    const bool screenReader = argc > 1 && std::strcmp(argv[1], "--screen-reader") == 0;
    if (screenReader) {
        --argc;
        ++argv;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    bench::setPageEnvironment();
    QCoreApplication app(argc, argv);

    test::XvfbDisplay display;
    const bool withDesktop = bench::startDesktop(display);
    if (!withDesktop)
        std::printf("no X server with openbox and trayer could be started: headless only\n");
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

    if (screenReader) {
        if (!withDesktop)
            return 1;
        test::AccessibilityBus bus;
        const QString failed = bus.start();
        test::ScreenReader reader(bus);
        const QString notListening = failed.isEmpty() ? reader.start() : failed;
        if (!notListening.isEmpty()) {
            std::fprintf(stderr, "LaunchBench: no accessibility bus: %s\n", qPrintable(notListening));
            return 1;
        }
        childExtras = bus.environment(QProcessEnvironment());
        childExtras.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        desktop = &display;
        // The first launch warms the disk's cache.
        childMilliseconds("--launch");
        return runScreenReaderRounds(rounds);
    }

    // A first launch finds the reads, and warms the disk's cache for both kinds.
    desktop = withDesktop ? &display : nullptr;
    const QJsonArray reads = launchReads(service);
    std::printf("the plain page app's reads, as the launch made them before its figure (%lld):\n",
                qlonglong(reads.size()));
    for (const QJsonValue &read : reads)
        std::printf("  %s\n", qPrintable(read.toString()));
    childMilliseconds("--plain", reads);

    // What users have first: a desktop with a window manager and a tray host; then headless.
    Figures onDesktop;
    if (withDesktop) {
        std::printf("\nwith a desktop (Xvfb, openbox, trayer):\n");
        onDesktop = runRounds(rounds, reads);
    }
    desktop = nullptr;
    std::printf("\nheadless (offscreen, no tray host):\n");
    const Figures headless = runRounds(rounds, reads);
    if (withDesktop)
        printFigures("with a desktop", rounds, onDesktop);
    printFigures("headless", rounds, headless);
    return (withDesktop && onDesktop.figure.empty()) || headless.figure.empty() ? 1 : 0;
}
