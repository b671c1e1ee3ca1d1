// A business switch as the merchant makes it: from the click on another business in the
// sidebar's list to the window's last frame of it (no layout or paint work the switch
// queued left), against Home's own reads made one after another, each awaited before the
// next as Home makes them, by a bare page of the same session in the same process (a
// plain `runJavaScript` answering through a web channel object; nothing of the
// client's). The earlier stop, Home's store holding the new figures, is given beside it.
// The client runs whole, on a desktop of the benchmark's own (Xvfb, openbox, trayer); the
// switches go back and forth between two businesses, and the kinds take turns switch by
// switch. The stand-in of the service runs
// in this process on port 443 of a private network namespace, so run it from the source
// folder after a build as
//   scripts/in-private-net build-rel/bench/SwitchBench [switches]
#include "BuildSettings.h"
#include "app/ShellModel.h"
#include "app/ui/DesktopWindow.h"
#include "app/ui/DesktopWindowController.h"
#include "app/ui/KivoApplication.h"
#include "home/HomeSnapshot.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/Theme.h"
#include "session/PelorinAccount.h"
#include "shell/ui/AppShellView.h"
#include "shell/ui/BusinessSwitcher.h"
#include "shell/ui/SidebarView.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/web/WorkspaceStorage.h"

#include "BareReplies.h"
#include "BenchClient.h"
#include "BenchPage.h"
#include "BenchRatios.h"
#include "FrameWait.h"
#include "StandInService.h"
#include "Timing.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;

// The reads a switch made, as paths under /api/v1 with their queries, in order.
QJsonArray readsSince(test::StandInService &service, std::size_t from)
{
    QJsonArray reads;
    const auto requests = service.requests();
    for (std::size_t i = from; i < requests.size(); ++i) {
        const QString path = QString::fromStdString(requests[i].path);
        if (requests[i].method != "GET" || !path.startsWith(u"/api/v1/"_s))
            continue;
        reads.append(path.mid(7)
                     + (requests[i].query.empty() ? QString() : u'?' + QString::fromStdString(requests[i].query)));
    }
    return reads;
}

// Where a switch ended, in milliseconds after the click.
struct SwitchEnds
{
    // Home's store holds the new business's figures and the loop is about to sleep.
    double figures = 0;
    // The last layout or paint in the window after the click.
    double lastFrame = 0;
};

// The frames of the window's own widgets: the switcher's list is a window of its own.
bench::FrameWatch framesOf(QWidget *window)
{
    return bench::FrameWatch([window](QObject *receiver) {
        if (auto *widget = qobject_cast<QWidget *>(receiver))
            return widget->window() == window;
        return receiver == static_cast<QObject *>(window->windowHandle());
    });
}

// Clicks the business in the sidebar's list and waits until Home shows its figures and
// the window has drawn all the switch queued; none when it did not end.
std::optional<SwitchEnds> switchTo(DesktopWindowController &window, bench::FrameWatch &frames, const QString &brandID)
{
    BusinessSwitcher *switcher = window.view()->sidebar()->businessSwitcher();
    switcher->setOpen(true);
    if (!bench::waitUntil([&] { return switcher->popup() != nullptr; }, 5000))
        return std::nullopt;
    const QList<Brand> brands = window.model().account().brands();
    RowButton *row = nullptr;
    for (qsizetype i = 0; i < brands.size() && i < switcher->popup()->rows().size(); ++i) {
        if (brands[i].brandID == brandID)
            row = switcher->popup()->rows()[i];
    }
    if (!row)
        return std::nullopt;
    auto *home = window.shell().screenStore<HomeSnapshot>(ShellSection::home);
    frames.restart();
    const double started = kivo::bench::monotonicMs();
    row->click();
    const auto ends = frames.waitForLastFrame([&] {
        return !home->loading() && home->snapshot() && window.shell().business()
               && window.shell().business()->brandID == brandID;
    });
    if (!ends)
        return std::nullopt;
    return SwitchEnds{ends->held - started, ends->lastFrame - started};
}

// The reads Home's store alone makes for the business shown: the yardstick's reads.
std::optional<QJsonArray> homeReads(DesktopWindowController &window, test::StandInService &service)
{
    auto *home = window.shell().screenStore<HomeSnapshot>(ShellSection::home);
    const std::size_t from = service.requests().size();
    auto loading = home->load(window.shell().business()->brandID, window.shell().days());
    if (!bench::waitUntil([&] { return !home->loading(); }) || !home->snapshot())
        return std::nullopt;
    return readsSince(service, from);
}

// The reads one after another on the bare page, each awaited; milliseconds from here,
// and as the page timed them.
std::optional<std::pair<double, double>> bareReads(QWebEnginePage &page, bench::BareReplies &replies,
                                                   const QJsonArray &reads)
{
    static int calls = 0;
    const QString id = u"reads "_s + QString::number(++calls);
    std::optional<QJsonValue> answer;
    const auto connection =
        QObject::connect(&replies, &bench::BareReplies::replied, [&](const QString &from, const QJsonValue &value) {
            if (from == id)
                answer = value;
        });
    const QString script =
        u"(async () => {\n"
        "  const started = performance.now();\n"
        "  for (const path of %1) {\n"
        "    const response = await fetch(%2 + path, { method: \"GET\", credentials: \"include\",\n"
        "      headers: { \"Content-Type\": \"application/json\" }, redirect: \"error\", cache: \"no-store\" });\n"
        "    await response.text();\n"
        "  }\n"
        "  return performance.now() - started;\n"
        "})().then((took) => %3, () => %4);"_s.arg(
            QString::fromUtf8(QJsonDocument(reads).toJson(QJsonDocument::Compact)),
            kivo::bench::jsonLiteral(QString::fromLatin1(build::webOrigin) + u"/api/v1"_s),
            bench::BareReplies::replyWith(kivo::bench::jsonLiteral(id), u"took"_s),
            bench::BareReplies::replyWith(kivo::bench::jsonLiteral(id), u"null"_s));
    const double started = kivo::bench::monotonicMs();
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld);
    const bool came = bench::waitUntil([&] { return answer.has_value(); });
    const double took = kivo::bench::monotonicMs() - started;
    QObject::disconnect(connection);
    if (!came || !answer->isDouble())
        return std::nullopt;
    return std::pair{took, answer->toDouble()};
}

} // namespace

// The benchmark itself, on the desktop its parent started.
int runOnDesktop(int switches, int argc, char **argv)
{
    bench::setPageEnvironment();
    QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = QDir(home.path()).filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, folder.toLocal8Bit());
    }
    QApplication::setApplicationName(u"kivo-ads"_s);
    QApplication::setDesktopFileName(u"com.pelorin.desktop"_s);
    QApplication app(argc, argv);
    applyTheme(app);

    test::StandInService service;
    if (!bench::startStandIn(service, "SwitchBench"))
        return 1;
    // Outlives the client's pages and the bare page.
    WorkspaceStorage storage;
    bench::saveSession(storage.persistent(WorkspaceStorage::pelorinAccountID()),
                       QByteArray::fromStdString(service.openSession()));
    KivoApplication::Options options;
    options.dataDirectory = QDir(home.path()).filePath(u"data"_s);
    options.storage = &storage;
    auto client = std::make_unique<KivoApplication>(options);
    DesktopWindowController *window = nullptr;
    if (client->launch() || !(window = client->desktopWindow())
        || !bench::waitUntil([&] { return window->view() && window->model().account().brands().size() >= 2; })) {
        std::fprintf(stderr, "SwitchBench: the client did not sign in with two businesses\n");
        return 1;
    }
    const QList<Brand> brands = window->model().account().brands();
    // The bare page: the same browser store, so the same session.
    auto page = std::make_unique<QWebEnginePage>(storage.persistent(WorkspaceStorage::pelorinAccountID()));
    auto *replies = new bench::BareReplies(page.get());
    bool loaded = false;
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page->load(QUrl(QString::fromLatin1(build::webOrigin) + u"/api/v1/health"_s));
    if (!bench::waitUntil([&] { return loaded; })) {
        std::fprintf(stderr, "SwitchBench: the bare page did not load\n");
        return 1;
    }
    // Home settles on the first business; a first switch there and back finds the reads.
    bench::waitUntil([] { return false; }, 3000);
    bench::FrameWatch frames = framesOf(window->view()->window());
    QList<QJsonArray> reads;
    for (const Brand &brand : {brands[1], brands[0]}) {
        bench::waitUntil([] { return false; }, 1500);
        const std::size_t from = service.requests().size();
        if (!switchTo(*window, frames, brand.brandID)) {
            std::fprintf(stderr, "SwitchBench: a switch did not end\n");
            return 1;
        }
        bench::waitUntil([] { return false; }, 1500);
        const QJsonArray all = readsSince(service, from);
        const auto own = homeReads(*window, service);
        if (!own) {
            std::fprintf(stderr, "SwitchBench: Home did not load again\n");
            return 1;
        }
        reads.append(*own);
        std::printf("the reads of a switch to %s (%lld), Home's own marked *:\n", qPrintable(brand.brandID),
                    qlonglong(all.size()));
        for (const QJsonValue &read : all)
            std::printf("  %s %s\n", own->contains(read) ? "*" : " ", qPrintable(read.toString()));
    }

    std::vector<double> client_, firstStop, bare, bareInPage;
    for (int i = 0; i < switches; ++i) {
        const int to = (i + 1) % 2;
        // Quiet between switches, as between a merchant's clicks: the tray and the
        // sidebar's own reads settle.
        bench::waitUntil([] { return false; }, 1000);
        std::optional<SwitchEnds> ours;
        std::optional<std::pair<double, double>> theirs;
        if (i % 2) {
            ours = switchTo(*window, frames, brands[to].brandID);
            theirs = bareReads(*page, *replies, reads[to == 1 ? 0 : 1]);
        } else {
            theirs = bareReads(*page, *replies, reads[to == 1 ? 0 : 1]);
            ours = switchTo(*window, frames, brands[to].brandID);
        }
        if (!ours || !theirs) {
            std::printf("switch %d failed\n", i + 1);
            continue;
        }
        client_.push_back(ours->lastFrame);
        firstStop.push_back(ours->figures);
        bare.push_back(theirs->first);
        bareInPage.push_back(theirs->second);
        std::printf("switch %d: last frame %.0f ms (figures held %.0f ms), bare reads %.0f ms (in the page %.0f ms)\n",
                    i + 1, ours->lastFrame, ours->figures, theirs->first, theirs->second);
        std::fflush(stdout);
    }
    std::printf("\n%zu switches, milliseconds:\n", client_.size());
    bench::printSpread("click to the window's last frame of Home's figures", client_, "ms", 0);
    bench::printSpread("click to Home's store holding them (the earlier stop)", firstStop, "ms", 0);
    bench::printSpread("Home's own reads one after another on a bare page, from here", bare, "ms", 0);
    bench::printSpread("the same, timed in the page", bareInPage, "ms", 0);
    if (!bare.empty()) {
        std::printf("a switch to its last frame against Home's own reads (goal: at most 1.5): %.3f\n",
                    bench::spreadOf(client_).median / bench::spreadOf(bare).median);
        bench::printSpread("  the same, switch by switch", bench::pairedRatios(client_, bare), "", 3);
        std::printf("a switch to its figures held against Home's own reads: %.3f\n",
                    bench::spreadOf(firstStop).median / bench::spreadOf(bare).median);
        bench::printSpread("  the same, switch by switch", bench::pairedRatios(firstStop, bare), "", 3);
    }
    page.reset();
    client.reset();
    return client_.empty() ? 1 : 0;
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--on-desktop") == 0)
        return runOnDesktop(std::max(2, std::atoi(argv[2])), argc, argv);
    const int switches = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    // The desktop first; the client connects to it as it starts.
    QCoreApplication app(argc, argv);
    test::XvfbDisplay display;
    if (!bench::startDesktop(display)) {
        std::fprintf(stderr, "SwitchBench: no X server with openbox and trayer could be started\n");
        return 1;
    }
    QProcess run;
    run.setProcessEnvironment(display.environment(QProcessEnvironment::systemEnvironment()));
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), {u"--on-desktop"_s, QString::number(switches)});
    if (!run.waitForFinished(-1))
        return 1;
    return run.exitCode();
}
