// The cost of the long lists on screen: the Brain decision log at 25, 100 and 200 rows
// (the most it shows), the "Show more" step that reaches 200, the alerts list at 25
// to 4,000 alerts (changed, one changed, unchanged, built the first time), and one more
// turn of the Ask conversation at 10 and 60 turns, each in a shown window (offscreen),
// layout and clean-up included; the first build to the window's last frame of it.
// Each size is timed by itself and the program prints how the time grows as the rows
// double, so a quadratic list stands out. Run it as
//   QT_QPA_PLATFORM=offscreen build/bench/ListRebuildBench
#include "alerts/ui/AlertsContent.h"
#include "insights/ui/AskContentView.h"
#include "kit/ui/Theme.h"
#include "ledger/ui/DecisionLogView.h"

#include "BenchRatios.h"
#include "FrameWait.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kivo;

// Layout, queued shows and deferred deletions: what the window does before it can paint.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window as the section shows it: the view in a scroll area at the window's width.
template<typename View>
struct Shown
{
    Shown()
    {
        area.setWidgetResizable(true);
        area.setWidget(view);
        area.resize(1040, 710);
        area.show();
        settle();
    }

    QScrollArea area;
    View *view = new View;
};

BrainLedger::Row decision(int n, int variant)
{
    BrainLedger::Row row;
    row.id = u"d-%1-%2"_s.arg(variant).arg(n);
    row.kind = n % 2 ? u"autopilot"_s : u"suggestion"_s;
    row.source = u"test"_s;
    row.day = u"2025-03-09"_s;
    row.action = n % 3 ? u"cut"_s : u"scale"_s;
    row.campaignID = QString::number(120330 + n);
    row.campaignName = u"Summer sale %1"_s.arg(n);
    row.reason = u"Lost money 5 of the last 7 days at 2.1× breakeven cost per order."_s;
    row.budgetFrom = 1000;
    row.budgetTo = 800 + variant;
    row.what = n % 4 ? u"carried_out"_s : u"kept"_s;
    row.how = u"meta"_s;
    return row;
}

BrainLedger::Page decisionPage(int rows, int variant, qint64 total = 400)
{
    BrainLedger::Page page;
    page.from = u"2024-06-01"_s;
    page.to = u"2025-03-09"_s;
    page.total = total;
    page.whatCounts = {{u"carried_out"_s, total}};
    for (int n = 0; n < rows; ++n)
        page.rows.append(decision(n, variant));
    return page;
}

BrainLedger::Cash cash()
{
    return [](double amount) { return u"₹%1"_s.arg(amount, 0, 'f', 0); };
}

// A new page of the same length on every pass, as a change of filters or days brings.
void decisionLog(benchmark::State &state)
{
    const int rows = int(state.range(0));
    Shown<DecisionLogView> window;
    const BrainLedger::Page pages[] = {decisionPage(rows, 0), decisionPage(rows, 1)};
    // Once untimed, so the first pass pays for no style or font set-up.
    window.view->setState(pages[1], false, false, {}, rows, cash());
    settle();
    int pass = 0;
    for (auto _ : state) {
        window.view->setState(pages[pass++ % 2], false, false, {}, rows, cash());
        settle();
    }
    state.counters["per_row"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The click that reaches 200 rows: the row count grows while the read runs, then the
// longer page arrives.
void decisionLogShowMore(benchmark::State &state)
{
    Shown<DecisionLogView> window;
    const BrainLedger::Page before = decisionPage(175, 0);
    const BrainLedger::Page after = decisionPage(200, 0);
    for (auto _ : state) {
        state.PauseTiming();
        window.view->setState(before, false, false, {}, 175, cash());
        settle();
        state.ResumeTiming();
        window.view->setState(before, false, true, {}, 200, cash());
        settle();
        window.view->setState(after, false, false, {}, 200, cash());
        settle();
    }
}

AlertsContent::State alertsState(int count, int variant, const QDateTime &now)
{
    AlertsList list;
    list.storageReady = true;
    for (int n = 0; n < count; ++n) {
        AlertItem alert;
        alert.id = u"a-%1"_s.arg(n);
        alert.kind = u"spend_spike"_s;
        alert.severity = AlertItem::Severity(n % 3);
        alert.title = u"Spend on Summer sale %1 rose 40% today"_s.arg(n);
        alert.body = u"It spent ₹12,400 by noon against ₹8,900 on a usual day."_s;
        alert.actionPath = u"/dashboard/ads"_s;
        alert.day = u"2025-03-09"_s;
        alert.createdAt = now.addSecs(-600 * n);
        alert.read = (n + variant) % 2;
        list.alerts.append(alert);
    }
    list.unread = count / 2;
    AlertsContent::State state;
    state.list = list;
    state.now = now;
    return state;
}

// A changed list on every pass: every row's read flag turns.
void alertsChanged(benchmark::State &state)
{
    const int count = int(state.range(0));
    Shown<AlertsContent> window;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const AlertsContent::State states[] = {alertsState(count, 0, now), alertsState(count, 1, now)};
    window.view->setState(states[1]);
    settle();
    int pass = 0;
    for (auto _ : state) {
        window.view->setState(states[pass++ % 2]);
        settle();
    }
    state.counters["per_row"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One alert among many changed on every pass (read, then unread again), as a refresh
// after the alert was opened elsewhere brings.
void alertsOneChanged(benchmark::State &state)
{
    const int count = int(state.range(0));
    Shown<AlertsContent> window;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    AlertsContent::State states[] = {alertsState(count, 0, now), alertsState(count, 0, now)};
    AlertItem &changed = states[1].list->alerts[count / 2];
    changed.read = !changed.read;
    window.view->setState(states[1]);
    settle();
    int pass = 0;
    for (auto _ : state) {
        window.view->setState(states[pass++ % 2]);
        settle();
    }
}

// The list built for the first time on a shown screen, to the last frame that draws it.
void alertsFirstBuild(benchmark::State &state)
{
    const int count = int(state.range(0));
    const AlertsContent::State shown = alertsState(count, 0, QDateTime::currentDateTimeUtc());
    double settled = 0;
    for (auto _ : state) {
        auto window = std::make_unique<Shown<AlertsContent>>();
        bench::FrameWatch frames;
        const double started = bench::monotonicMs();
        window->view->setState(shown);
        // The earlier stop: what the loop hands out at once, before the window's frames.
        settle();
        settled += bench::monotonicMs() - started;
        const auto ends = frames.waitForLastFrame([] { return true; }, 200);
        if (!ends) {
            state.SkipWithError("the list was never drawn");
            break;
        }
        state.SetIterationTime((ends->lastFrame - started) / 1000);
        window.reset();
        settle();
    }
    state.counters["settled_ms"] = benchmark::Counter(settled, benchmark::Counter::kAvgIterations);
    state.counters["per_row"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A refresh that found the same alerts: the screen is redrawn twice (the alerts and the
// shell both change), a second later each time.
void alertsUnchanged(benchmark::State &state)
{
    const int count = int(state.range(0));
    Shown<AlertsContent> window;
    AlertsContent::State shown = alertsState(count, 0, QDateTime::currentDateTimeUtc());
    window.view->setState(shown);
    settle();
    for (auto _ : state) {
        for (int redraw = 0; redraw < 2; ++redraw) {
            shown.now = shown.now.addSecs(1);
            window.view->setState(shown);
        }
        settle();
    }
}

AskDisplay conversation(int turns)
{
    AskDisplay content;
    content.connection = AskKivoAI::Connection{true, u"Kivo AI"_s, std::nullopt};
    for (int n = 0; n < turns; ++n) {
        if (n % 2 == 0) {
            content.turns.append({AskKivoAI::Role::user,
                                  u"Which campaigns lost money after returns in week %1?"_s.arg(n), std::nullopt,
                                  std::nullopt});
        } else {
            content.turns.append({AskKivoAI::Role::assistant,
                                  u"Two campaigns lost money after returns:\n- Summer sale %1, ₹4,200 after ₹1,900 "
                                  u"of returns\n- Winter winners, ₹800\nCut Summer sale's budget by a fifth."_s.arg(n),
                                  u"Kivo AI"_s, QStringList{u"Why Summer sale?"_s, u"What should I cut?"_s}});
        }
    }
    return content;
}

// One more turn at the end of a conversation already on screen, as a question or an
// answer brings.
void askOneMoreTurn(benchmark::State &state)
{
    const int turns = int(state.range(0));
    const AskDisplay before = conversation(turns);
    const AskDisplay after = conversation(turns + 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Shown<AskContentView>>();
        window->view->setContent(before);
        settle();
        state.ResumeTiming();
        window->view->setContent(after);
        settle();
        state.PauseTiming();
        window.reset();
        settle();
        state.ResumeTiming();
    }
}

BENCHMARK(decisionLog)->Arg(25)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decisionLogShowMore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(alertsChanged)
    ->Arg(25)
    ->Arg(100)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(alertsUnchanged)->Arg(200)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(alertsOneChanged)->Arg(40)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(alertsFirstBuild)->Arg(200)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(askOneMoreTurn)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyTheme(app);

    kivo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Linear lists take about twice as long for twice the rows (4 times from 25 to 100).
    reporter.printRatio("decision log, 100 rows against 25 (linear: 4)", "decisionLog/100/real_time",
                        "decisionLog/25/real_time");
    reporter.printRatio("decision log, 200 rows against 100 (linear: 2)", "decisionLog/200/real_time",
                        "decisionLog/100/real_time");
    reporter.printRatio("alerts, 200 against 100 (linear: 2)", "alertsChanged/200/real_time",
                        "alertsChanged/100/real_time");
    reporter.printRatio("alerts, 4000 against 200 (linear: 20)", "alertsChanged/4000/real_time",
                        "alertsChanged/200/real_time");
    reporter.printRatio("alerts, 4000 against 2000 (linear: 2)", "alertsChanged/4000/real_time",
                        "alertsChanged/2000/real_time");
    reporter.printRatio("alerts, first build, 4000 against 2000 (linear: 2)", "alertsFirstBuild/4000/manual_time",
                        "alertsFirstBuild/2000/manual_time");
    reporter.printRatio("alerts, first build, 4000 against 200 (linear: 20)", "alertsFirstBuild/4000/manual_time",
                        "alertsFirstBuild/200/manual_time");
    // A change that costs its own row alone costs the same in a long list as in a short one.
    reporter.printRatio("alerts, one changed, 4000 against 40 (flat: 1)", "alertsOneChanged/4000/real_time",
                        "alertsOneChanged/40/real_time");
    reporter.printRatio("ask, one more turn, 60 turns against 10 (flat: 1)",
                        "askOneMoreTurn/60/iterations:10/real_time", "askOneMoreTurn/10/iterations:10/real_time");
    benchmark::Shutdown();
    return 0;
}
