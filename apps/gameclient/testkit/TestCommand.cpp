/*
 * Turns the command line into games with their test files, runs them one after another and derives
 * the exit status from the collected results. A file is run again for each test index, because
 * TestCase::run executes at most one test in a fresh state and gives the test names only once the
 * file has loaded. The results of all games gather in a single Run, which the summary, the JUnit
 * file and the exit status read.
 */
#include "testkit/TestCommand.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "SourceRun.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/SdlLibraries.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "testkit/TestCase.h"
#include "testkit/TestFiles.h"
#include "testkit/TestOptions.h"
#include "testkit/TestReport.h"

namespace testkit {

namespace {

namespace fs = std::filesystem;

int badUsage(const std::string& reason) {
    std::cerr << "gameclient test: " << reason << "\n(see gameclient test --help)\n";
    return 2;
}

// The log goes to standard error only with --verbose; the tests' own lines stay readable.
class QuietLog {
public:
    // The earlier console setting is kept so that the destructor restores it on every return from
    // the command.
    explicit QuietLog(bool verbose) : was_(engine::Log::console()) { engine::Log::setConsole(verbose); }
    ~QuietLog() { engine::Log::setConsole(was_); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    bool was_;
};

class ScratchRoot {
public:
    ScratchRoot() {
        // mkdtemp replaces the six X's in place, so afterwards `pattern` holds the name of the new
        // folder, unique to this process.
        std::string pattern = (fs::temp_directory_path() / "gameclient-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no folder can be made for the tests' runs");
        path_ = pattern;
    }
    ~ScratchRoot() {
        std::error_code ec;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        fs::remove_all(path_, ec);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The games and their test files, several folders of one game merged.
std::map<std::string, std::vector<std::string>> gamesOf(const TestOptions& options) {
    std::map<std::string, std::vector<std::string>> games;
    for (const std::string& dir : options.dirs) {
        TestFiles found = TestFiles::find(dir);
        // Folders of one tree share the key: "game" and "game/lua/tap" both land under the root of
        // game. The check below drops files found twice, so overlapping arguments do not run a
        // test twice.
        auto& files = games[found.sourceDir];
        for (std::string& f : found.files) {
            if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(std::move(f));
        }
    }
    return games;
}

class Run {
public:
    explicit Run(const TestOptions& options) : options_(options) {}

    void game(const std::string& sourceDir, const std::vector<std::string>& files, const std::string& scratch) {
        // One build serves all files of the game. An exception from here leaves this method and
        // ends the command with status 2.
        const SourceRun built(sourceDir);
        GameSetup base;
        base.sourceDir = sourceDir;
        base.builtinDir = built.builtinDir();
        base.appResourcesDir = options_.appResourcesDir.empty() ? "" : fs::absolute(options_.appResourcesDir).string();
        base.width = options_.width;
        base.height = options_.height;
        base.fixedDelta = options_.fixedDelta;
        base.fonts = fonts();
        for (const std::string& file : files) this->file(base, file, scratch);
    }

    void file(const GameSetup& base, const std::string& file, const std::string& scratch) {
        TestPlace place{base.sourceDir, file, options_.updateGoldens};
        // Filters are matched against this prefix plus the test's name, as in
        // "lua/tap/Game_test.lua: scores", so a filter can pick a whole file or a single test.
        const std::string title = "lua/" + file + ": ";
        const auto chosen = [&](const std::string& name) { return picked(title + name); };
        // The loop has no bound of its own, since the number of tests is unknown until a run has
        // loaded the file. With tests a, b and c and only c chosen, indices 0 and 1 load the file
        // but give no result, and index 2 runs c.
        for (std::size_t index = 0;; ++index) {
            TestOutcome outcome = TestCase::run(base, place, index, chosen, options_.maxFrames,
                                                scratch + "/" + std::to_string(++runs_));
            if (outcome.result) report(std::move(*outcome.result));
            // A file that did not load, or whose tests are done (or none is chosen), ends here.
            bool more = false;
            for (std::size_t next = index + 1; next < outcome.names.size(); ++next)
                more = more || chosen(outcome.names[next]);
            if (!more) break;
        }
    }

    // Without filters everything is picked; otherwise one matching filter is enough. The match is
    // a plain, case-sensitive substring search.
    bool picked(const std::string& title) const {
        if (options_.filters.empty()) return true;
        for (const std::string& f : options_.filters) {
            if (title.find(f) != std::string::npos) return true;
        }
        return false;
    }

    void report(TestResult result) {
        // Stored before it is printed, so the size of the list is the test's TAP number, counted
        // from 1 across all games.
        results_.push_back(std::move(result));
        if (options_.tap) {
            TestReport::tapLine(std::cout, results_.back(), results_.size());
        } else {
            TestReport::textLine(std::cout, results_.back());
        }
        // Shows each result as its test ends, even when standard output is a pipe and would be
        // buffered.
        std::cout.flush();
    }

    const std::vector<TestResult>& results() const { return results_; }

private:
    std::shared_ptr<desktop::FontLibrary> fonts() {
        // Created for the first game and shared by later ones. The SDL libraries are required
        // before the font library is constructed.
        if (!fonts_) {
            desktop::SdlLibraries::require();
            fonts_ = std::make_shared<desktop::FontLibrary>();
        }
        return fonts_;
    }

    const TestOptions& options_;
    std::vector<TestResult> results_;
    std::shared_ptr<desktop::FontLibrary> fonts_;
    // Counts runs over all files and games. It names the scratch folder of a run, as the test
    // index alone would repeat from file to file.
    long runs_ = 0;
};

} // namespace

int TestCommand::run(const std::vector<std::string>& args) {
    std::string error;
    const auto options = TestOptions::parse(args, error);
    if (!options) return badUsage(error);
    if (options->help) {
        std::cout << TestOptions::helpText();
        return 0;
    }
    std::map<std::string, std::vector<std::string>> games;
    try {
        games = gamesOf(*options);
    } catch (const std::exception& e) {
        return badUsage(e.what());
    }
    std::size_t files = 0;
    for (const auto& [dir, list] : games) files += list.size();
    if (files == 0) return badUsage("no test files (*_test.lua) below the folders given");

    const auto start = std::chrono::steady_clock::now();
    const QuietLog quiet(options->verbose);
    // Declared before `run` and the loop, so the folder outlasts every test and is removed on each
    // return below.
    const ScratchRoot scratch;
    Run run(*options);
    if (options->tap) std::cout << "TAP version 13\n";
    for (const auto& [dir, list] : games) {
        if (!options->tap) {
            std::cout << "gameclient test: " << list.size() << (list.size() == 1 ? " file" : " files") << " of " << dir
                      << "\n";
        }
        try {
            run.game(dir, list, scratch.path());
        } catch (const std::exception& e) {
            // Ends the whole command: later games do not run, and neither the summary nor the
            // JUnit file is written.
            std::cerr << "gameclient test: " << e.what() << "\n";
            return 2;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (options->tap) {
        // The plan comes last, which TAP permits, because the number of tests is known only after
        // the files have run.
        TestReport::tapPlan(std::cout, run.results().size());
    } else {
        TestReport::textSummary(std::cout, run.results(), seconds);
    }
    // Written before the exit status is decided, so failed tests still reach the JUnit file.
    if (!options->junitFile.empty()) {
        try {
            engine::FileSystem::writeFileAtomic(options->junitFile, TestReport::junit(run.results(), seconds));
        } catch (const std::exception& e) {
            std::cerr << "gameclient test: the JUnit file '" << options->junitFile
                      << "' cannot be written: " << e.what() << "\n";
            return 2;
        }
    }
    for (const TestResult& r : run.results()) {
        if (!r.passed()) return 1;
    }
    // Reached with no results only when the files loaded but the filters picked nothing: a file
    // that fails to load leaves a failed result, which returns 1 above.
    return run.results().empty() ? badUsage("no test matched --filter") : 0;
}

} // namespace testkit
