/*
 * Prints how much slower or faster one benchmark is than another, after the normal console table.
 * Pairs collect in a static list that run() reads only once the benchmarks have finished, so they
 * must be declared before it. While the library runs, a reporter stores times by name in
 * nanoseconds, and run() then looks up both sides of each pair.
 */
#include "RatioSummary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// Brings times to one scale, since benchmarks may report in different units: 2.5 with kMillisecond
// becomes 2,500,000.
double toNanoseconds(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kSecond: return value * 1e9;
        case benchmark::kMillisecond: return value * 1e6;
        case benchmark::kMicrosecond: return value * 1e3;
        case benchmark::kNanosecond: break;
    }
    return value;
}

// The console output as usual, and each benchmark's time kept by name: the median of repeated
// runs wins over the single runs it summarises.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // The run name carries no aggregate suffix, so a median and its single runs share one
            // key.
            const std::string name = run.run_name.str();
            const double ns = toNanoseconds(run.GetAdjustedRealTime(), run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[name] = ns;
            } else {
                // Under repetition each run overwrites the one before, so the last stays; it
                // counts only when no median was reported.
                singles_[name] = ns;
            }
        }
    }
    // Nanoseconds per iteration, or a negative value when the benchmark did not run.
    double timeOf(const std::string& name) const {
        if (auto it = medians_.find(name); it != medians_.end()) return it->second;
        if (auto it = singles_.find(name); it != singles_.end()) return it->second;
        return -1;
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
};

std::string formatTime(double ns) {
    char text[32];
    if (ns >= 1e6) {
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    } else if (ns >= 1e3) {
        std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.1f ns", ns);
    }
    return text;
}

} // namespace

std::vector<RatioSummary::Pair>& RatioSummary::pairs() {
    // A function-local static is built on first use, so it exists whenever compare() is first
    // called.
    static std::vector<Pair> declared;
    return declared;
}

void RatioSummary::compare(std::string shipped, std::string baseline, std::string goal, double shippedUnits,
                           double baselineUnits) {
    pairs().push_back({std::move(shipped), std::move(baseline), std::move(goal), shippedUnits, baselineUnits});
}

int RatioSummary::run(int argc, char** argv) {
    // Initialize removes the flags it knows from argv, so whatever is left is unrecognized and
    // ends the run before any benchmark starts.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool header = false;
    for (const Pair& pair : pairs()) {
        const double shipped = reporter.timeOf(pair.shipped);
        const double baseline = reporter.timeOf(pair.baseline);
        // Skips pairs with a missing or failed side; a zero baseline is skipped too, as it would
        // be the divisor.
        if (shipped < 0 || baseline <= 0) continue;
        if (!header) {
            std::printf("\nRatios (shipped path over its baseline, per unit of work, this run):\n");
            header = true;
        }
        // With 600 shipped units, 1,200,000 ns becomes 2,000 ns each; over a one-unit baseline of
        // 1,000 ns that prints 2.00x.
        const double perShipped = shipped / pair.shippedUnits;
        const double perBaseline = baseline / pair.baselineUnits;
        std::printf("  %-58s %10s  over %-44s %10s  = %6.2fx%s%s\n", pair.shipped.c_str(),
                    formatTime(perShipped).c_str(), pair.baseline.c_str(), formatTime(perBaseline).c_str(),
                    perShipped / perBaseline, pair.goal.empty() ? "" : "  goal ", pair.goal.c_str());
    }
    return 0;
}
