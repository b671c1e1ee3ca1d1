// Idle memory of the client against a plain Qt page app (bench/plain) that
// keeps one hidden page of the same origin loaded with the same session: the
// client whose window was never shown, and the client whose window was opened,
// showed its first section's data and was closed to the tray. The client runs
// in the client's side of the benchmark (bench/client), a program with the
// client's libraries only, as the plain app has only its own. Anonymous and
// file-backed memory are given apart: Pss_Anon, Pss_File and Pss_Shmem from
// /proc/PID/smaps_rollup, summed over the process tree (the process and its web
// engine processes), so a page shared within the tree counts once. The CPU time
// the tree used over a stretch of its idling is given beside: a waiting process
// should use none. Every kind runs as a fresh process with a home of its own
// and a saved session; the kinds take turns round by round. The window and the
// tray want a desktop: the benchmark starts its own X server with openbox and
// trayer. The stand-in of the service runs in this process on port 443 of a
// private network namespace, so run it from the source folder after a build as
//   scripts/in-private-net build-rel/bench/IdleMemoryBench [rounds]
#include "workspaces/DesktopStore.h"

#include "BenchClient.h"
#include "BenchPage.h"
#include "BenchRatios.h"
#include "StandInService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;

// How long a child lets its engine processes settle before it says it is idle.
constexpr int settleMs = 8000;

// Counting.

// The fields of /proc/PID/stat after the process's name, from its state on;
// none when the process is gone.
QList<QByteArray> statFields(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The name may hold blanks and parentheses: the fields start after the last
    // ')'.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

std::vector<pid_t> processTree(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1)
            children.emplace(pid_t(fields[1].toInt()), pid);
    }
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [from, to] = children.equal_range(tree[i]);
        for (auto it = from; it != to; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

struct Memory
{
    double anonymous = 0; // MiB
    double file = 0;
    double shared = 0;
    int processes = 0;

    double total() const { return anonymous + file + shared; }
};

// The tree's proportional set, by kind. (The kernel's files say they are empty:
// read them to the end.)
Memory treeMemory(pid_t root)
{
    Memory memory;
    for (const pid_t pid : processTree(root)) {
        QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        ++memory.processes;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() < 2)
                continue;
            const double mib = words[1].toDouble() / 1024.0;
            if (words[0] == "Pss_Anon:")
                memory.anonymous += mib;
            else if (words[0] == "Pss_File:")
                memory.file += mib;
            else if (words[0] == "Pss_Shmem:")
                memory.shared += mib;
        }
    }
    return memory;
}

// User and system CPU seconds the tree has used so far.
double treeCPUSeconds(pid_t root)
{
    double ticks = 0;
    for (const pid_t pid : processTree(root)) {
        const QList<QByteArray> fields = statFields(pid);
        // utime and stime, the 14th and 15th fields of the line.
        if (fields.size() > 12)
            ticks += fields[11].toDouble() + fields[12].toDouble();
    }
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

std::string sessionToken;
QString savedStore;
const test::XvfbDisplay *desktop = nullptr;
// How long the tree's idle CPU time is counted.
constexpr int cpuWindowMs = 10000;

struct Measure
{
    Memory memory;
    double cpuSeconds = 0;
};

std::optional<Measure> measure(const char *kind)
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    const QDir root(home.path());
    QProcessEnvironment environment = bench::childEnvironment(root, sessionToken, desktop);
    environment.insert(QString::fromLatin1(bench::settleVariable), QString::number(settleMs));
    root.mkpath(u"home/data"_s);
    QFile::copy(savedStore, root.filePath(u"home/data/desktop.json"_s));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const bool plain = std::strcmp(kind, "--plain") == 0;
    child.start(plain ? bench::plainPageProgram() : bench::clientChildProgram(),
                {QString::fromLatin1(plain ? "--idle" : kind)});
    std::optional<Measure> result;
    if (child.waitForStarted(10000)) {
        while (child.state() == QProcess::Running && !child.canReadLine())
            child.waitForReadyRead(120000);
        if (child.readLine().trimmed() == "idle") {
            const auto pid = pid_t(child.processId());
            Measure measured;
            measured.memory = treeMemory(pid);
            const double before = treeCPUSeconds(pid);
            bench::waitUntil([] { return false; }, cpuWindowMs);
            measured.cpuSeconds = treeCPUSeconds(pid) - before;
            result = measured;
        }
    }
    child.closeWriteChannel();
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    if (result)
        std::printf("  %-13s anonymous %6.1f MiB, file %6.1f MiB, shared %5.1f "
                    "MiB, total %6.1f MiB over %d "
                    "processes; %.2f CPU s in %d s idle\n",
                    kind + 2, result->memory.anonymous, result->memory.file, result->memory.shared,
                    result->memory.total(), result->memory.processes, result->cpuSeconds, cpuWindowMs / 1000);
    else
        std::printf("  %-13s failed\n", kind + 2);
    std::fflush(stdout);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bench::setPageEnvironment();
    QCoreApplication app(argc, argv);

    test::XvfbDisplay display;
    if (!bench::startDesktop(display)) {
        std::fprintf(stderr, "IdleMemoryBench: no X server with openbox and trayer "
                             "could be started\n");
        return 1;
    }
    desktop = &display;
    test::StandInService service;
    if (!bench::startStandIn(service, "IdleMemoryBench"))
        return 1;
    sessionToken = service.openSession();
    QTemporaryDir storeFolder;
    try {
        DesktopStore first(storeFolder.path());
    } catch (...) {
        std::fprintf(stderr, "IdleMemoryBench: could not make the client's file\n");
        return 1;
    }
    savedStore = QDir(storeFolder.path()).filePath(u"desktop.json"_s);

    const std::vector<const char *> kinds{"--plain", "--never-shown", "--closed"};
    std::map<std::string, std::vector<Measure>> results;
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d\n", round + 1);
        // The kinds take turns, each round starting with the next one.
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const char *kind = kinds[(i + std::size_t(round)) % kinds.size()];
            if (const auto measured = measure(kind))
                results[kind].push_back(*measured);
        }
    }
    if (results["--plain"].empty()) {
        std::printf("the plain page app was not measured\n");
        return 1;
    }
    const auto figures = [&](const char *kind, double (*of)(const Measure &)) {
        std::vector<double> values;
        for (const Measure &measured : results[kind])
            values.push_back(of(measured));
        return values;
    };
    const std::vector<std::pair<const char *, double (*)(const Measure &)>> parts{
        {"anonymous", [](const Measure &m) { return m.memory.anonymous; }},
        {"file-backed", [](const Measure &m) { return m.memory.file; }},
        {"shared memory", [](const Measure &m) { return m.memory.shared; }},
        {"total", [](const Measure &m) { return m.memory.total(); }},
    };
    std::printf("\nmedians of %d rounds (quartiles, extremes), proportional set "
                "summed over the process tree:\n",
                rounds);
    for (const char *kind : kinds) {
        if (results[kind].empty()) {
            std::printf("%s: not measured\n", kind + 2);
            continue;
        }
        for (const auto &[part, of] : parts)
            bench::printSpread(qPrintable(u"%1, %2"_s.arg(QString::fromLatin1(kind + 2), QString::fromLatin1(part))),
                               figures(kind, of), "MiB");
        bench::printSpread(
            qPrintable(u"%1, CPU seconds in %2 s idle"_s.arg(QString::fromLatin1(kind + 2)).arg(cpuWindowMs / 1000)),
            figures(kind, [](const Measure &m) { return m.cpuSeconds; }), "s", 2);
    }
    std::printf("\nagainst the plain page app, ratio of medians (round by round: "
                "median, extremes):\n");
    for (const char *kind : {"--never-shown", "--closed"}) {
        for (const auto &[part, of] : parts) {
            const std::vector<double> ours = figures(kind, of);
            const std::vector<double> plain = figures("--plain", of);
            if (ours.empty() || bench::spreadOf(plain).median <= 0)
                continue;
            const bench::Spread paired = bench::spreadOf(bench::pairedRatios(ours, plain));
            std::printf(
                "%s, %s%s: %.3f (%.3f, %.3f-%.3f)\n", kind + 2, part,
                std::strcmp(part, "anonymous") == 0 && std::strcmp(kind, "--closed") == 0 ? " (goal: at most 1.10)"
                                                                                          : "",
                bench::spreadOf(ours).median / bench::spreadOf(plain).median, paired.median, paired.low, paired.high);
        }
    }
    return 0;
}
