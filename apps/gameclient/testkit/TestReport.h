#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "testkit/TestResult.h"

namespace testkit {

// The results of a run as people and tools read them: readable text (a line per test, the
// problems of each failed one with their places and tracebacks, and the log's last lines), TAP
// version 13, and JUnit XML (a suite per test file).
class TestReport {
public:
    // As each test ends.
    static void textLine(std::ostream& out, const TestResult& result);
    static void textSummary(std::ostream& out, const std::vector<TestResult>& results, double seconds);
    static void tapLine(std::ostream& out, const TestResult& result, std::size_t number);
    static void tapPlan(std::ostream& out, std::size_t count);
    static std::string junit(const std::vector<TestResult>& results, double seconds);

    // Lines of the game's log shown under a failed test.
    static constexpr std::size_t kLogLinesShown = 20;
};

} // namespace testkit
