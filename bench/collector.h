// The benchmarks' reporter: the console's table as usual, and the median of
// every benchmark (or its one run without repetitions) kept by name, in ns,
// for the figures printed after it.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

class Collector : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    Collector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    std::map<std::string, double> ns;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") ns[name] = nanoseconds(run);
            } else if (!ns.count(name)) {
                ns[name] = nanoseconds(run);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static double nanoseconds(const Run& run) {
        return run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
};
