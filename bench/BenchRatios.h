// A console reporter that also keeps each run's real time (the median of its repetitions
// when it is repeated), so a benchmark program can print the ratios between its own runs.
#pragma once

#include <benchmark/benchmark.h>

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

} // namespace kivo::bench
