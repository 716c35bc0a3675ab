/*
 * Turns finished test results into readable text, TAP and JUnit XML. The line writers take one
 * result at a time and write straight to the caller's stream, while the text summary and the XML
 * need the whole list. The writers keep no state between calls, so the caller supplies test
 * numbers, counts and the run's total time. Problem texts and tracebacks go through shared helpers
 * that indent them for text and TAP or escape them for XML.
 */
#include "testkit/TestReport.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace testkit {

namespace {

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

// Every line of `text` after `indent`.
std::string indented(const std::string& text, const std::string& indent) {
    // Splitting with getline means a final newline adds no blank line, and empty text gives no
    // output at all.
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out += indent + line + "\n";
    return out;
}

// Strips newlines and spaces from the front only, so the first traceback line starts at the
// caller's indent; indentation of later lines stays as it was.
std::string traceOf(const Problem& p) {
    std::string trace = p.traceback;
    while (!trace.empty() && (trace.front() == '\n' || trace.front() == ' ')) trace.erase(trace.begin());
    return trace;
}

std::string xml(const std::string& text) {
    std::string out;
    // The unsigned type matters: bytes of multi-byte UTF-8 characters are 0x80 and up, and as
    // negative chars they would pass the `c < 0x20` test and become question marks.
    for (const unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // XML 1.0 has no place for other control characters.
            if (c < 0x20 && c != '\n' && c != '\t' && c != '\r') {
                out += "?";
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

} // namespace

void TestReport::textLine(std::ostream& out, const TestResult& r) {
    out << (r.passed() ? "PASS " : "FAIL ") << r.title() << " (" << r.frames << " frames, " << seconds(r.seconds)
        << " s)\n";
    if (r.passed()) return;
    for (const Problem& p : r.problems) {
        out << indented(p.text(), "    ");
        if (!p.traceback.empty()) out << indented(traceOf(p), "      ");
    }
    if (!r.log.empty()) {
        // With 25 logged lines `from` is 5, so the last 20 are shown; with 20 or fewer it is 0 and
        // the heading says nothing of a cut.
        const std::size_t from = r.log.size() > kLogLinesShown ? r.log.size() - kLogLinesShown : 0;
        out << "    the game's log" << (from ? " (its last " + std::to_string(kLogLinesShown) + " lines)" : "")
            << ":\n";
        for (std::size_t i = from; i < r.log.size(); ++i) out << indented(r.log[i], "      | ");
    }
}

void TestReport::textSummary(std::ostream& out, const std::vector<TestResult>& results, double s) {
    std::size_t failed = 0;
    // A bool adds as 0 or 1, so this counts the tests that did not pass.
    for (const TestResult& r : results) failed += !r.passed();
    out << results.size() << (results.size() == 1 ? " test: " : " tests: ") << results.size() - failed << " passed, "
        << failed << " failed (" << seconds(s) << " s)\n";
    if (failed == 0) return;
    out << "failed:\n";
    for (const TestResult& r : results) {
        if (!r.passed()) out << "  " << r.title() << "\n";
    }
}

void TestReport::tapLine(std::ostream& out, const TestResult& r, std::size_t number) {
    out << (r.passed() ? "ok " : "not ok ") << number << " - " << r.title() << "\n";
    if (r.passed()) return;
    out << "  ---\n  problems:\n";
    for (const Problem& p : r.problems) {
        // The text after `- |` is a YAML literal block, so each line of the message and the
        // traceback needs the same six-space indent to stay inside it.
        out << "    - |\n" << indented(p.text(), "      ");
        if (!p.traceback.empty()) out << indented(traceOf(p), "      ");
    }
    out << "  frames: " << r.frames << "\n  ...\n";
}

void TestReport::tapPlan(std::ostream& out, std::size_t count) { out << "1.." << count << "\n"; }

std::string TestReport::junit(const std::vector<TestResult>& results, double s) {
    std::map<std::string, std::vector<const TestResult*>> byFile;
    // The map sorts by file name; this list keeps the order in which files first appear in the
    // results, and the suites are written in that order.
    std::vector<std::string> order;
    for (const TestResult& r : results) {
        if (!byFile.contains(r.file)) order.push_back(r.file);
        byFile[r.file].push_back(&r);
    }
    std::size_t failures = 0;
    std::size_t errors = 0;
    for (const TestResult& r : results) {
        // A test counts once, and an error outranks a failure: one with both a failed expectation
        // and a Lua error adds to `errors` only. The counts per suite below follow the same rule,
        // so they add up to these totals.
        if (r.errored()) {
            ++errors;
        } else if (!r.passed()) {
            ++failures;
        }
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<testsuites name=\"gameclient test\" tests=\"" << results.size() << "\" failures=\"" << failures
        << "\" errors=\"" << errors << "\" time=\"" << seconds(s) << "\">\n";
    for (const std::string& file : order) {
        const auto& list = byFile[file];
        std::size_t f = 0;
        std::size_t e = 0;
        double time = 0;
        for (const TestResult* r : list) {
            e += r->errored();
            f += !r->passed() && !r->errored();
            time += r->seconds;
        }
        out << "  <testsuite name=\"" << xml(file) << "\" tests=\"" << list.size() << "\" failures=\"" << f
            << "\" errors=\"" << e << "\" time=\"" << seconds(time) << "\">\n";
        for (const TestResult* r : list) {
            // A file that did not load has no test name, so its path stands in for it.
            out << "    <testcase classname=\"" << xml(file) << "\" name=\"" << xml(r->name.empty() ? file : r->name)
                << "\" time=\"" << seconds(r->seconds) << "\"";
            if (r->passed()) {
                out << "/>\n";
                continue;
            }
            out << ">\n";
            const char* element = r->errored() ? "error" : "failure";
            std::string body;
            for (const Problem& p : r->problems) {
                body += p.text() + "\n";
                if (!p.traceback.empty()) body += traceOf(p) + "\n";
            }
            // `front()` is valid here because passed tests, the ones without problems, have
            // already been skipped. The message and the `timeout` type come from the first problem
            // alone, while the body holds them all.
            out << "      <" << element << " message=\"" << xml(r->problems.front().text()) << "\" type=\""
                << (r->problems.front().kind == Problem::Kind::Timeout ? "timeout" : element) << "\">" << xml(body)
                << "</" << element << ">\n";
            std::string log;
            for (const std::string& line : r->log) log += line + "\n";
            out << "      <system-out>" << xml(log) << "</system-out>\n";
            out << "    </testcase>\n";
        }
        out << "  </testsuite>\n";
    }
    out << "</testsuites>\n";
    return out.str();
}

} // namespace testkit
