// A console reporter that also keeps each run's real time (the median of its repetitions
// when it is repeated), so a benchmark program can print the ratios between its own runs.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kivo::bench {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            // With repetitions, the median of a run's repetitions stands for it.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            // In seconds, whatever unit the run prints in.
            m_seconds[run.run_name.str()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    // A run's real time per iteration in seconds; 0 when it did not run.
    double seconds(const std::string &name) const
    {
        const auto found = m_seconds.find(name);
        return found == m_seconds.end() ? 0 : found->second;
    }

    // "top / bottom" with both times, or why it cannot be given.
    void printRatio(const std::string &label, const std::string &top, const std::string &bottom) const
    {
        const double a = seconds(top);
        const double b = seconds(bottom);
        if (a <= 0 || b <= 0) {
            std::printf("%s: not measured\n", label.c_str());
            return;
        }
        std::printf("%s: %.3f (%s %.3f ms / %s %.3f ms)\n", label.c_str(), a / b, top.c_str(), a * 1e3, bottom.c_str(),
                    b * 1e3);
    }

private:
    std::map<std::string, double> m_seconds;
};

// The median of a set of measurements and how far they spread: the quartiles and the
// extremes. Runs on a shared machine drift; the spread says how far one figure carries.
struct Spread
{
    double median = 0;
    double lowQuartile = 0;
    double highQuartile = 0;
    double low = 0;
    double high = 0;
    std::size_t count = 0;
};

inline double quantile(const std::vector<double> &sorted, double q)
{
    if (sorted.empty())
        return 0;
    const double at = q * double(sorted.size() - 1);
    const auto below = std::size_t(at);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - double(below));
}

inline Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    Spread spread;
    spread.count = values.size();
    if (values.empty())
        return spread;
    spread.median = quantile(values, 0.5);
    spread.lowQuartile = quantile(values, 0.25);
    spread.highQuartile = quantile(values, 0.75);
    spread.low = values.front();
    spread.high = values.back();
    return spread;
}

// "label: median (quartiles q1-q3, all low-high, n)" with the figures' unit.
inline void printSpread(const char *label, const std::vector<double> &values, const char *unit, int decimals = 1)
{
    const Spread s = spreadOf(values);
    if (s.count == 0) {
        std::printf("%s: not measured\n", label);
        return;
    }
    std::printf("%s: %.*f%s%s (quartiles %.*f-%.*f, all %.*f-%.*f, n=%zu)\n", label, decimals, s.median,
                *unit ? " " : "", unit, decimals, s.lowQuartile, decimals, s.highQuartile, decimals, s.low, decimals,
                s.high, s.count);
}

// The ratios of paired measurements, a[i] / b[i]: taken side by side, so a drift of the
// machine's speed touches both halves of each.
inline std::vector<double> pairedRatios(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (b[i] > 0)
            ratios.push_back(a[i] / b[i]);
    }
    return ratios;
}

} // namespace kivo::bench
