/*
 * Carries out what a test's Lua code asks of the running game and gathers what went wrong. bind
 * makes the methods callable from Lua; Center, Input, Screenshot, Sound and Replay then work on
 * the attached session, so attach must come before them, while Frame gives 0 without one. Problems
 * reach the one result_ by two ways: Record for what the Lua side reports, and noteErrorLine for
 * errors in the game's log.
 */
#include "testkit/TestDriver.h"

#include <chrono>
#include <regex>
#include <stdexcept>

#include "platform/desktop/InputReplay.h"
#include "platform/desktop/Picture.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "platform/lua/ClassBinder.h"
#include "platform/ui/UiTransform.h"
#include "testkit/FixtureProcess.h"
#include "testkit/GameSession.h"
#include "testkit/GoldenPicture.h"
#include "testkit/ReplayCheck.h"

namespace testkit {

namespace {

// Seconds on a clock that never goes back. Its zero point has no meaning, so only differences
// between two calls are useful.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A kind other than "error" or "timeout" counts as a failure, so an unknown word still fails the
// test.
Problem::Kind kindOf(const std::string& kind) {
    if (kind == "error") return Problem::Kind::Error;
    if (kind == "timeout") return Problem::Kind::Timeout;
    return Problem::Kind::Failure;
}

// A golden's name becomes a file name: nothing that leaves its folder.
bool usableName(const std::string& name) {
    static const std::regex pattern("[A-Za-z0-9_][A-Za-z0-9_.-]*");
    // The pattern already excludes slashes and a leading dot or hyphen. The second check also
    // refuses names such as "a..b", which the pattern would accept.
    return std::regex_match(name, pattern) && name.find("..") == std::string::npos;
}

} // namespace

TestDriver::TestDriver(TestPlace place)
    : place_(std::move(place)), input_("the test's input"), startedAt_(now()) {}

// Defined here because the header only declares FixtureProcess, and the unique_ptrs in fixtures_
// need the complete type to delete it.
TestDriver::~TestDriver() = default;

void TestDriver::bind(lua::Binder& binder) {
    lua::ClassBinder<TestDriver>(binder, "TestDriver")
        .function("Record", &TestDriver::Record)
        .function("Frame", &TestDriver::Frame)
        .function("Center", &TestDriver::Center)
        .function("Input", &TestDriver::Input)
        .function("Screenshot", &TestDriver::Screenshot)
        .function("Sound", &TestDriver::Sound)
        .function("LogLines", &TestDriver::LogLines)
        .function("AllowErrors", &TestDriver::AllowErrors)
        .function("StartCommand", &TestDriver::StartCommand)
        .function("CommandOutput", &TestDriver::CommandOutput)
        .function("WallClock", &TestDriver::WallClock)
        .function("Replay", &TestDriver::Replay);
}

void TestDriver::noteErrorLine(const std::string& line, const std::string& trace) {
    // A substring is enough to allow a line. Lines logged before AllowErrors was called have
    // already been recorded and stay problems.
    for (const std::string& text : allowed_) {
        if (line.find(text) != std::string::npos) return;
    }
    result_.problems.push_back({Problem::Kind::Error, "", "the game logged an error: " + line, trace});
}

void TestDriver::Record(const std::string& kind, const std::string& place, const std::string& message,
                        const std::string& traceback) {
    result_.problems.push_back({kindOf(kind), place, message, traceback});
}

long TestDriver::Frame() const { return session_ ? session_->frames() : 0; }

std::tuple<double, double> TestDriver::Center(const std::string& path) const {
    engine::GameObject* object = session_->engine().find(path);
    if (!object) throw std::runtime_error("no active object at " + path);
    const auto* rect = dynamic_cast<const ui::UiTransform*>(object->transform());
    if (!rect) throw std::runtime_error(path + " is no UI object (it has no rectangle on the screen)");
    // A screen-space canvas's world units are screen pixels, y up from the lower-left corner.
    const auto corners = rect->worldCorners();
    // The midpoint of two opposite corners is the centre. With corners (100, 600) and (300, 700)
    // on a screen 720 high, it is (200, 650), returned as (200, 70) once y is counted from the
    // top.
    const double x = (corners[0].x + corners[2].x) / 2;
    const double y = (corners[0].y + corners[2].y) / 2;
    return {x, session_->engine().screen().height() - y};
}

void TestDriver::Input(const std::string& line) {
    // The reader expects the frame number in front of the action, so after 41 frames the line is
    // prefixed with "42 ". The second argument numbers the calls, from 1, like the lines of a
    // file.
    const long frame = Frame() + 1;
    const std::vector<desktop::InputAction> actions = input_.read(std::to_string(frame) + " " + line, ++inputLines_);
    // A line that reads without an error but holds no action is refused, so a test cannot go on
    // believing it sent input.
    if (actions.empty()) throw std::runtime_error("input: no action in '" + line + "'");
    input::InputService& input = input::InputService::of(session_->engine());
    for (const desktop::InputAction& action : actions) {
        desktop::InputReplay::feed(action, input, session_->engine().screen().height());
    }
}

std::string TestDriver::folder() const {
    // For "tap/Game_test.lua" this gives lua/tap inside the game's tree; a file directly under
    // lua/ gives lua itself.
    const auto slash = place_.file.rfind('/');
    return place_.sourceDir + "/lua" + (slash == std::string::npos ? "" : "/" + place_.file.substr(0, slash));
}

std::string TestDriver::goldenPath(const std::string& name) const {
    const auto slash = place_.file.rfind('/');
    std::string stem = slash == std::string::npos ? place_.file : place_.file.substr(slash + 1);
    if (stem.ends_with(".lua")) stem.resize(stem.size() - 4);
    // Golden "start" of "tap/Game_test.lua" becomes lua/tap/goldens/Game_test/start.png. The
    // folder per test file lets two files use the same golden name.
    return folder() + "/goldens/" + stem + "/" + name + ".png";
}

std::string TestDriver::Screenshot(const std::string& name, int tolerance, double share) {
    if (!usableName(name))
        throw std::runtime_error("a golden's name is letters, digits, '_', '-' and '.', not '" + name + "'");
    const GoldenPicture golden(goldenPath(name));
    const desktop::Picture picture = session_->picture();
    // In update mode the picture is stored without a comparison, and the empty answer makes the
    // check pass.
    if (place_.updateGoldens) {
        golden.write(picture);
        return {};
    }
    // Files are named as they are in the game's tree.
    std::string why = golden.check(picture, tolerance, share);
    const std::string root = place_.sourceDir + "/";
    // After an erase the search resumes at the same position, since the text behind it has moved
    // up.
    for (auto at = why.find(root); at != std::string::npos; at = why.find(root, at)) why.erase(at, root.size());
    return why;
}

std::tuple<double, double> TestDriver::Sound(long from, long to) const {
    const SoundMeter::Level level = session_->sound().between(from, to);
    return {level.peak, level.rms};
}

int TestDriver::StartCommand(const std::string& name, const std::vector<std::string>& words,
                             const std::string& folder) {
    std::string where = folder.empty() ? this->folder() : folder;
    // A relative folder is taken from the test file's folder, not from the process's working
    // directory; an absolute one is used unchanged.
    if (!where.empty() && where.front() != '/') where = this->folder() + "/" + where;
    fixtures_.push_back(std::make_unique<FixtureProcess>(name, words, where));
    // The id is the position plus one. Fixtures are only ever appended, so an id stays valid as
    // long as the driver lives.
    return static_cast<int>(fixtures_.size());
}

std::tuple<std::string, bool> TestDriver::CommandOutput(int id, double waitSeconds) {
    if (id < 1 || id > static_cast<int>(fixtures_.size())) throw std::runtime_error("no such fixture");
    FixtureProcess& fixture = *fixtures_[static_cast<std::size_t>(id - 1)];
    // The wait passed on is kept within 0 to 1 second: -3 becomes 0 and 5 becomes 1. A longer wait
    // takes repeated calls.
    fixture.read(waitSeconds < 0 ? 0 : waitSeconds > 1 ? 1 : waitSeconds);
    return {fixture.output(), fixture.running()};
}

// Counts from the driver's construction, so the game's start-up is included.
double TestDriver::WallClock() const { return now() - startedAt_; }

std::string TestDriver::Replay(const std::string& file) {
    const std::string path = !file.empty() && file.front() == '/' ? file : folder() + "/" + file;
    // Plays with the setup of the running session, so both use the same settings.
    return ReplayCheck::play(session_->setup(), path);
}

} // namespace testkit
