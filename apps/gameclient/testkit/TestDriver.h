#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/desktop/InputScript.h"
#include "testkit/TestResult.h"

namespace lua {
class Binder;
}

namespace testkit {

class FixtureProcess;
class GameSession;

// Where a test's files are: the game's tree, the test file (its path under lua/), and whether
// goldens are written rather than checked.
struct TestPlace {
    std::string sourceDir;
    std::string file;  // "tap/Game_test.lua"
    bool updateGoldens = false;
};

// The C++ side of one running test, as the kit's Lua side sees it (`TestDriver`): the frame
// count, where an object is on the screen, input fed as an input file's lines, pictures against
// goldens, the sound of frames, the game's log, fixtures, and what went wrong.
class TestDriver {
public:
    explicit TestDriver(TestPlace place);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    static void bind(lua::Binder& binder);

    void attach(GameSession& session) { session_ = &session; }
    TestResult& result() { return result_; }
    // An error line the game logged: a problem unless a test allowed it.
    void noteErrorLine(const std::string& line, const std::string& trace);

    // ---- for the Lua side ----
    void Record(const std::string& kind, const std::string& place, const std::string& message,
                const std::string& traceback);
    long Frame() const;
    // The centre of the active object at `path` on the screen, in pixels from its top-left corner;
    // throws naming the path when there is none or it has no rectangle.
    std::tuple<double, double> Center(const std::string& path) const;
    // One input-file action, handled as the next frame starts.
    void Input(const std::string& line);
    // "" when the screen matches the golden `name`, else why not.
    std::string Screenshot(const std::string& name, int tolerance, double share);
    // The peak and RMS of the sound rendered in frames `from` to `to`.
    std::tuple<double, double> Sound(long from, long to) const;
    std::vector<std::string> LogLines() const { return result_.log; }
    void AllowErrors(const std::string& text) { allowed_.push_back(text); }
    int StartCommand(const std::string& name, const std::vector<std::string>& words, const std::string& folder);
    std::tuple<std::string, bool> CommandOutput(int id, double waitSeconds);
    double WallClock() const;
    // "" when the replay plays back as recorded, else where it went apart.
    std::string Replay(const std::string& file);

private:
    std::string goldenPath(const std::string& name) const;
    std::string folder() const;

    TestPlace place_;
    GameSession* session_ = nullptr;
    TestResult result_;
    desktop::InputScript::Reader input_;
    int inputLines_ = 0;
    std::vector<std::string> allowed_;
    std::vector<std::unique_ptr<FixtureProcess>> fixtures_;
    double startedAt_;
};

} // namespace testkit
