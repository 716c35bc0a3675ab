#pragma once
#include <string>
#include <vector>

// Ratios between benchmarks of one run of one binary, printed after Google Benchmark's own table.
//
// A benchmark binary declares its pairs (the shipped path and its raw baseline) before it runs:
//
//     int main(int argc, char** argv) {
//         RatioSummary::compare("BM_CallLuaFunc", "BM_RawCallByName", "<= 1.3");
//         return RatioSummary::run(argc, argv);
//     }
//
// Each ratio is the shipped benchmark's real time per unit of work over the baseline's, taken from
// the same run: the median when the benchmarks are repeated (--benchmark_repetitions=5), else the
// single measurement. Work per iteration defaults to one unit; pass the counts when the two do
// different amounts of work per iteration (600 packets against one frame, say).
class RatioSummary {
public:
    struct Pair {
        std::string shipped;
        std::string baseline;
        std::string goal;  // shown beside the ratio, e.g. "<= 1.3"; may be empty
        double shippedUnits = 1;
        double baselineUnits = 1;
    };

    static void compare(std::string shipped, std::string baseline, std::string goal = {}, double shippedUnits = 1,
                        double baselineUnits = 1);
    // Runs the benchmarks the command line selects, then prints the declared ratios whose two
    // benchmarks both ran. Returns the process's exit status.
    static int run(int argc, char** argv);

private:
    static std::vector<Pair>& pairs();
};
