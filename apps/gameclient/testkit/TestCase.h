#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testkit/GameSession.h"
#include "testkit/TestDriver.h"
#include "testkit/TestResult.h"

namespace testkit {

// What one fresh run of a test file gave: the file's test names (known once it loaded) and the
// result of the test it ran, when that one was chosen.
struct TestOutcome {
    std::vector<std::string> names;
    std::optional<TestResult> result;
};

// Runs one test of a file in a fresh state of the game: a new engine and script state, the kit and
// the test file loaded before the game's Main, the file's beforeMain functions, then the test's
// body, frame by frame, until it ends or `maxFrames` frames have run. An error line the game logs
// meanwhile fails the test, unless the test allowed it.
class TestCase {
public:
    using Chooser = std::function<bool(const std::string& name)>;

    // `index`: which of the file's tests (in the order the file defines them); it runs when
    // `chosen(name)` says so. `base` gives everything of the run but its persistent folder (a
    // fresh one under `scratchDir`) and the hook.
    static TestOutcome run(const GameSetup& base, const TestPlace& place, std::size_t index, const Chooser& chosen,
                           long maxFrames, const std::string& scratchDir);

    // Frames the start-up may take before the game's Main has been called.
    static constexpr long kStartFrames = 600;
    // What math.random is seeded with in every test (ReplayRecorder::seedScripts).
    static constexpr unsigned kSeed = 1;
};

} // namespace testkit
