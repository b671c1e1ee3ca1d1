// Idle memory of the client against a process that only keeps a bare hidden page of the
// same origin loaded on the same browser store: the client whose window was never shown,
// and the client whose window was opened, showed its first section's data and was closed
// to the tray. Each physical page is counted once over the whole process tree (the
// process and its web engine processes), from /proc/PID/pagemap, which gives the frame
// numbers only to root. Every kind runs as a fresh process with a home of its own and a
// saved session; the kinds take turns round by round. A real window system with a tray
// host is what the client closes to, so run it from the source folder after a build as
//   scripts/in-private-net xvfb-run -a -s "-screen 0 1920x1080x24"
//     sh -c 'trayer --edge top & exec build/bench/IdleMemoryBench [rounds]'
#include "BuildSettings.h"
#include "alerts/SystemAlertNotifier.h"
#include "app/ui/DesktopWindow.h"
#include "app/ui/DesktopWindowController.h"
#include "app/ui/KivoApplication.h"
#include "kit/ui/Theme.h"
#include "menubar/ui/MenuBarTray.h"
#include "platform/AutostartLoginItem.h"
#include "platform/Defaults.h"
#include "platform/JsonFileDefaults.h"
#include "platform/NotificationService.h"
#include "platform/PlatformSeams.h"
#include "platform/ui/DesktopUrlOpener.h"
#include "platform/ui/TrayStatusItem.h"
#include "workspaces/DesktopStore.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/web/WorkspaceStorage.h"

#include "BenchClient.h"
#include "BenchPage.h"
#include "BenchRatios.h"
#include "StandInService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/select.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;

using bench::saveSession;
using bench::sessionVariable;
using bench::showsFigure;

// How long a child lets its engine processes settle before it says it is idle.
constexpr int settleMs = 8000;

// Idles on the event loop for a while, as the client does in the tray.
void idle(int milliseconds)
{
    bench::waitUntil([] { return false; }, milliseconds);
}

// Says it is idle, then idles until the parent has counted and closes our input.
void reportIdleAndWait()
{
    std::printf("idle\n");
    std::fflush(stdout);
    // The parent writes nothing; the end of the input is the end of the count.
    while (true) {
        idle(200);
        fd_set set;
        FD_ZERO(&set);
        FD_SET(0, &set);
        timeval none{0, 0};
        if (::select(1, &set, nullptr, nullptr, &none) > 0)
            break;
    }
}

int runChild(const char *kind, int argc, char **argv)
{
    bench::setPageEnvironment();
    QApplication::setApplicationName(u"kivo-ads"_s);
    QApplication::setDesktopFileName(u"com.pelorin.desktop"_s);
    QApplication app(argc, argv);
    const QString data = QDir::home().filePath(u"data"_s);
    int status = 1;
    if (std::strcmp(kind, "--bare") == 0) {
        saveSession();
        auto page =
            std::make_unique<QWebEnginePage>(WorkspaceStorage::persistent(WorkspaceStorage::pelorinAccountID()));
        bool loaded = false;
        QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
        page->load(QUrl(QString::fromLatin1(build::webOrigin) + u"/api/v1/health"_s));
        if (bench::waitUntil([&] { return loaded; })) {
            idle(settleMs);
            reportIdleAndWait();
            status = 0;
        }
        page.reset();
    } else if (std::strcmp(kind, "--never-shown") == 0) {
        // What launch makes behind the window, the window itself left unshown.
        applyTheme(app);
        saveSession();
        NotificationService notifications;
        JsonFileDefaults defaults(JsonFileDefaults::standardPath());
        Preferences preferences(defaults);
        SystemAlertNotifier notifier(notifications, preferences);
        AutostartLoginItem loginItem;
        DesktopUrlOpener urlOpener;
        auto controller = std::make_unique<DesktopWindowController>(
            std::make_unique<DesktopStore>(data),
            PlatformSeams{loginItem, urlOpener, preferences, notifications, defaults}, notifier, nullptr);
        if (bench::waitUntil([&] { return !controller->model().account().brands().isEmpty(); })) {
            idle(settleMs);
            reportIdleAndWait();
            status = 0;
        }
        controller.reset();
    } else {
        applyTheme(app);
        saveSession();
        KivoApplication::Options options;
        options.dataDirectory = data;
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
    WorkspaceStorage::releaseAll();
    return status;
}

// Counting.

std::vector<pid_t> processTree(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        FILE *stat = std::fopen(u"/proc/%1/stat"_s.arg(pid).toLocal8Bit().constData(), "r");
        if (!stat)
            continue;
        char text[4096];
        const std::size_t length = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        const QByteArray line(text, qsizetype(length));
        // The name may hold blanks and parentheses: the fields start after the last ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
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

struct Count
{
    std::unordered_set<quint64> frames;
    quint64 swappedPages = 0;
    bool framesHidden = false;
};

// Adds the frames of every resident page of the process. Mappings with nothing resident
// (the engine reserves terabytes of address space) are skipped by their smaps line.
void countProcess(pid_t pid, Count &count)
{
    // Read to the end, not by size: the kernel's files say they are empty.
    FILE *smaps = std::fopen(u"/proc/%1/smaps"_s.arg(pid).toLocal8Bit().constData(), "r");
    const int pagemap = ::open(u"/proc/%1/pagemap"_s.arg(pid).toLocal8Bit().constData(), O_RDONLY);
    if (pagemap < 0 || !smaps) {
        if (pagemap >= 0)
            ::close(pagemap);
        if (smaps)
            std::fclose(smaps);
        return;
    }
    quint64 start = 0;
    quint64 end = 0;
    std::vector<quint64> entries(65536);
    const quint64 page = quint64(::sysconf(_SC_PAGESIZE));
    char line[1024];
    while (std::fgets(line, sizeof line, smaps)) {
        unsigned long long from = 0;
        unsigned long long to = 0;
        unsigned long long kilobytes = 0;
        if (std::sscanf(line, "%llx-%llx ", &from, &to) == 2) {
            start = from;
            end = to;
            continue;
        }
        // Mappings with nothing resident (the engine reserves terabytes) are skipped.
        if (std::sscanf(line, "Rss: %llu kB", &kilobytes) != 1 || kilobytes == 0)
            continue;
        for (quint64 at = start; at < end;) {
            const quint64 pages = std::min<quint64>(entries.size(), (end - at) / page);
            const ssize_t read = ::pread(pagemap, entries.data(), pages * 8, off_t(at / page * 8));
            if (read <= 0)
                break;
            for (ssize_t i = 0; i < read / 8; ++i) {
                const quint64 entry = entries[std::size_t(i)];
                if (entry & (quint64(1) << 63)) {
                    const quint64 frame = entry & ((quint64(1) << 55) - 1);
                    if (frame == 0)
                        count.framesHidden = true;
                    else
                        count.frames.insert(frame);
                } else if (entry & (quint64(1) << 62)) {
                    ++count.swappedPages;
                }
            }
            at += quint64(read / 8) * page;
        }
    }
    std::fclose(smaps);
    ::close(pagemap);
}

// The tree's memory in MiB, each physical page once; none when the frames are hidden.
std::optional<double> treeMiB(pid_t root, int &processes)
{
    Count count;
    const std::vector<pid_t> tree = processTree(root);
    processes = int(tree.size());
    for (const pid_t pid : tree)
        countProcess(pid, count);
    if (count.framesHidden)
        return std::nullopt;
    const double page = double(::sysconf(_SC_PAGESIZE));
    return double(count.frames.size() + count.swappedPages) * page / (1024.0 * 1024.0);
}

QString self;
std::string sessionToken;
QString savedStore;

std::optional<double> measure(const char *kind)
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    const QDir root(home.path());
    QProcessEnvironment environment = bench::childEnvironment(root, sessionToken);
    root.mkpath(u"home/data"_s);
    QFile::copy(savedStore, root.filePath(u"home/data/desktop.json"_s));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QString::fromLatin1(kind)});
    std::optional<double> mib;
    int processes = 0;
    if (child.waitForStarted(10000)) {
        while (child.state() == QProcess::Running && !child.canReadLine())
            child.waitForReadyRead(120000);
        if (child.readLine().trimmed() == "idle")
            mib = treeMiB(pid_t(child.processId()), processes);
    }
    child.closeWriteChannel();
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    if (mib)
        std::printf("  %-13s %7.1f MiB over %d processes\n", kind + 2, *mib, processes);
    else
        std::printf("  %-13s failed\n", kind + 2);
    std::fflush(stdout);
    return mib;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strncmp(argv[1], "--", 2) == 0)
        return runChild(argv[1], argc, argv);

    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // The window system given, not the offscreen one the page benchmarks default to.
    if (qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    bench::setPageEnvironment();
    QCoreApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();
    if (::geteuid() != 0) {
        std::fprintf(stderr,
                     "IdleMemoryBench: counting each page once needs the frame numbers, which only root sees\n");
        return 1;
    }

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

    const std::vector<const char *> kinds{"--bare", "--never-shown", "--closed"};
    std::map<std::string, std::vector<double>> results;
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d\n", round + 1);
        // The kinds take turns, each round starting with the next one.
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const char *kind = kinds[(i + std::size_t(round)) % kinds.size()];
            if (const auto mib = measure(kind))
                results[kind].push_back(*mib);
        }
    }
    if (results["--bare"].empty()) {
        std::printf("no bare page measured\n");
        return 1;
    }
    const bench::Spread bare = bench::spreadOf(results["--bare"]);
    std::printf("\nmedian (lowest-highest) of %d rounds, each physical page once over the process tree:\n", rounds);
    for (const char *kind : kinds) {
        if (results[kind].empty()) {
            std::printf("%-13s not measured\n", kind + 2);
            continue;
        }
        const bench::Spread s = bench::spreadOf(results[kind]);
        std::printf("%-13s %7.1f MiB (%.1f-%.1f)  %.3f x bare (%.3f-%.3f)\n", kind + 2, s.median, s.low, s.high,
                    s.median / bare.median, s.low / bare.high, s.high / bare.low);
    }
    return 0;
}
