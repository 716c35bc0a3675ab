/*
 * Turns the command-line words into a TestOptions. parse first separates folders from options,
 * then hands the options to a table that pairs each with a setter. A setter returns an empty
 * string on success or the message for the user, and those that check a value store it only after
 * it has passed.
 */
#include "testkit/TestOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/OptionTable.h"

namespace testkit {

namespace {

using Table = core::OptionTable<TestOptions>;

std::string setSize(TestOptions& o, const std::string& v) {
    const auto x = v.find('x');
    int w = 0;
    int h = 0;
    // The number must fill the whole text: from_chars stops at the first character that does not
    // fit, and empty or overflowing text gives an error code. "1280x720x2" fails because its
    // second part is "720x2".
    const auto whole = [](const std::string& text, int& out) {
        const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    };
    // The test for a missing 'x' has to come first: npos + 1 wraps to 0, so the later substr would
    // read the whole value as the height.
    if (x == std::string::npos || !whole(v.substr(0, x), w) || !whole(v.substr(x + 1), h) || w < 1 || h < 1 ||
        w > 8192 || h > 8192) {
        return "--size needs WIDTHxHEIGHT in pixels (1 to 8192), not '" + v + "'";
    }
    o.width = w;
    o.height = h;
    return {};
}

std::string setFixedDelta(TestOptions& o, const std::string& v) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // strtod also accepts "inf" and "nan", which isfinite rejects. A value such as "0.5s" fails
    // because `end` stops before the 's'.
    if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(d) || d <= 0 || d > 1) {
        return "--fixed-delta needs a positive number of seconds up to 1, not '" + v + "'";
    }
    o.fixedDelta = d;
    return {};
}

std::string setMaxFrames(TestOptions& o, const std::string& v) {
    long n = 0;
    const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // Refuses "12k", where reading stops early, and numbers too large for a long.
    if (ec != std::errc() || p != v.data() + v.size() || n < 1)
        return "--max-frames needs a whole number from 1, not '" + v + "'";
    o.maxFrames = n;
    return {};
}

const Table& table() {
    // Built on the first call and kept, so parsing and the help text use the same table.
    static const Table t("gameclient test", {
        {"--filter", "TEXT", "run only the tests whose name holds TEXT (several: any of them)",
         [](TestOptions& o, const std::string& v) {
             o.filters.push_back(v);
             return std::string();
         }},
        {"--tap", nullptr, "write TAP (version 13) on standard output instead of the readable report",
         Table::flag(&TestOptions::tap)},
        {"--junit", "FILE.xml", "also write the results as JUnit XML", Table::text(&TestOptions::junitFile)},
        {"--update-goldens", nullptr, "write the screens that expectScreenshot sees as the golden pictures",
         Table::flag(&TestOptions::updateGoldens)},
        {"--size", "WxH", "the screen in pixels (default 1280x720)", setSize},
        {"--fixed-delta", "SECONDS", "the game time of a frame (default 1/60)", setFixedDelta},
        {"--max-frames", "N", "frames a test may run before it fails (default 36000)", setMaxFrames},
        {"--app-resources", "DIR", "the packed application resources the game reads",
         Table::text(&TestOptions::appResourcesDir)},
        {"--verbose", nullptr, "show the game's log as it is written", Table::flag(&TestOptions::verbose)},
        {"--help", nullptr, "print this help and exit", Table::flag(&TestOptions::help)},
    });
    return t;
}

// Must name exactly the options of the table above that take a value. If one is missing here,
// parse takes its value for a test folder.
bool takesValue(const std::string& word) {
    for (const char* name : {"--filter", "--junit", "--size", "--fixed-delta", "--max-frames", "--app-resources"}) {
        if (word == name) return true;
    }
    return false;
}

} // namespace

std::optional<TestOptions> TestOptions::parse(const std::vector<std::string>& args, std::string& error) {
    TestOptions o;
    std::vector<std::string> options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].empty() || args[i][0] != '-') {
            o.dirs.push_back(args[i]);
            continue;
        }
        options.push_back(args[i]);
        // The next word is taken as the value even if it starts with '-'. So "tap --size 800x600
        // --tap" gives the folder "tap" and the options "--size", "800x600" and "--tap". An option
        // at the very end goes to the table without a value.
        if (takesValue(args[i]) && i + 1 < args.size()) options.push_back(args[++i]);
    }
    if (!table().parse(options, o, error)) return std::nullopt;
    // Only without any folder does the current one stand in.
    if (o.dirs.empty()) o.dirs.push_back(".");
    return o;
}

std::string TestOptions::helpText() {
    return table().usage() + " [DIR...]\n\n"
           "Runs the tests of a game: every *_test.lua below each DIR (a game's source tree, the default \".\",\n"
           "or a folder inside its lua/), each test in a fresh state of the game, headless, on fixed steps.\n"
           "The tree is built once per run, as --source builds it (docs/testing-games.md).\n"
           "Exit status: 0 when every test passed; 1 when one failed; 2 for a bad command line, no tests, or a\n"
           "tree that does not build.\n\n" +
           table().optionLines(26);
}

} // namespace testkit
