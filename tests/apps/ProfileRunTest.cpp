// The profiler and the frame statistics as a game team meets them: the real runner with
// --profile and --stats on a game's source tree, the trace read back as the viewers read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/ChildProcess.h"
#include "platform/engine/FileSystem.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;
using nlohmann::json;

// A real client runs a small scripted game for kFrames frames, and the fixture turns the trace it
// leaves into a sorted list of timed events. The tests then work on that list and on the captured
// output: one checks the nesting and the frame numbers, one the scope names and their parents, one
// the periodic statistics lines. The frame count ties them together, since 40 frames at one report
// every 10 must give exactly four reports.
constexpr int kFrames = 40;

// A beat listener with a sample of its own, a coroutine waiting frame by frame, a callback.
constexpr const char* kMain = R"(local Rules = require "game.Rules"
local function think()
    LuaProfiler.BeginSample("think")
    Rules.score(3)
    LuaProfiler.EndSample()
end
function Main()
    UpdateBeat:Add(think)
    coroutine.start(function()
        while true do coroutine.step() end
    end)
end
)";

// One complete event of the trace, with the end worked out as ts + dur. The frame is -1 when the
// event carries no frame number in its args.
struct Event {
    std::string name;
    std::string category;
    double start;
    double end;
    long frame;
};

class ProfileRunTest : public ::testing::Test {
protected:
    // Runs anew for each test, so each has its own directory and its own client process. A
    // constructor cannot use ASSERT macros, so the exit status is kept for the tests to assert
    // first.
    ProfileRunTest() {
        game.write("lua/Main.lua", kMain);
        game.write("lua/game/Rules.lua", "local Rules = {}\nfunction Rules.score(n) return n * 2 end\nreturn Rules\n");
        ChildProcess run({GAMECLIENT_EXE, "--source", game.path(), "--fixed-delta", "0.016", "--frames",
                          std::to_string(kFrames), "--profile", game.file("trace.json"), "--stats", "10", "--jvm",
                          "none"});
        status = run.waitForExit(60s);
        output = run.output();
        const json doc = json::parse(engine::FileSystem::readFile(game.file("trace.json")));
        for (const json& e : doc) {
            // Only "X" events carry a duration, and the at("dur") below would throw on an event
            // without one.
            if (e.at("ph") != "X") continue;
            EXPECT_EQ(e.at("pid"), 1);
            EXPECT_EQ(e.at("tid"), 1);
            const double ts = e.at("ts");
            const long frame = e.contains("args") ? e["args"].value("frame", -1L) : -1L;
            events.push_back({e.at("name"), e.at("cat"), ts, ts + e.at("dur").get<double>(), frame});
        }
        // At equal starts the longer event goes first, so an outer scope precedes what it holds:
        // 0-16 comes before 0-5. The stack walk in the nesting test relies on this order.
        std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.start != b.start ? a.start < b.start : a.end > b.end;
        });
    }
    // The events named `name` and the frame scope each lies in.
    std::vector<const Event*> named(const std::string& name) const {
        // The pointers lead into events, so they hold only while that vector is unchanged.
        std::vector<const Event*> found;
        for (const Event& e : events) {
            if (e.name == name) found.push_back(&e);
        }
        return found;
    }
    // Shared edges count as inside, as a child may start or end at the same instant as its parent.
    static bool inside(const Event& inner, const Event& outer) {
        return inner.start >= outer.start && inner.end <= outer.end;
    }
    // The innermost event around `e`, or nullptr.
    const Event* parentOf(const Event& e) const {
        const Event* parent = nullptr;
        for (const Event& other : events) {
            // Each better candidate must lie inside the last one, so the search narrows: for 4-5
            // within 0-16, 2-9 and 3-6, it ends at 3-6. The event itself is skipped by address, so
            // `e` must be an element of events, not a copy.
            if (&other != &e && inside(e, other) && (!parent || inside(other, *parent))) parent = &other;
        }
        return parent;
    }

    testsupport::TempDir game;
    std::optional<int> status;
    std::string output;
    std::vector<Event> events;
};

// Complete events of one track must nest: an event that starts inside another ends inside it.
TEST_F(ProfileRunTest, TheTraceIsOneFrameScopePerFrameAndEveryScopeNestsInsideOne) {
    ASSERT_EQ(status, 0) << output;
    std::vector<long> frames;
    for (const Event& e : events) {
        if (e.category == "frame") {
            EXPECT_EQ(e.name, "frame " + std::to_string(e.frame));
            frames.push_back(e.frame);
        }
    }
    std::vector<long> expected(kFrames);
    for (int i = 0; i < kFrames; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
    // The events are in start order, so this equality also catches a missing, repeated or
    // misplaced frame.
    EXPECT_EQ(frames, expected);
    // Holds the scopes still open when `e` starts, outermost first. One that ends exactly at that
    // start is popped, so 2-9 followed by 9-12 are siblings, not an overlap.
    std::vector<const Event*> open;
    for (const Event& e : events) {
        while (!open.empty() && open.back()->end <= e.start) open.pop_back();
        if (!open.empty()) {
            EXPECT_TRUE(inside(e, *open.back())) << e.name << " overlaps " << open.back()->name;
        }
        if (e.category != "frame") {
            ASSERT_FALSE(open.empty()) << e.name << " lies in no frame";
            EXPECT_EQ(open.front()->category, "frame") << e.name;
        }
        open.push_back(&e);
    }
    EXPECT_NE(
        output.find("profile: " + std::to_string(events.size()) + " scopes written to " + game.file("trace.json")),
        std::string::npos)
        << output;
}

TEST_F(ProfileRunTest, ScopesAreNamedByWhatRanAndLuaByItsFunctionsFileAndLine) {
    ASSERT_EQ(status, 0) << output;
    // The numbers in the Lua names are lines of kMain, counted from its `local Rules` line: think
    // starts at 2, Main at 7 and the coroutine's function at 9. Adding or removing a line there
    // shifts them.
    for (const char* name : {"engine step", "UpdateBeat", "LateUpdateBeat", "FixedUpdateBeat", "collection step",
                             "net pump", "http pump", "audio mix", "tweens", "asset data", "lua/Main.lua:7"}) {
        EXPECT_FALSE(named(name).empty()) << name;
    }
    // The listener inside its beat, the script's sample inside the listener, a module's function in it.
    const auto think = named("think");
    // Allows up to six frames without a sample, and guards the front() below against an empty
    // list.
    ASSERT_GE(think.size(), static_cast<std::size_t>(kFrames - 6));
    const Event* listener = parentOf(*think.front());
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->name, "lua/Main.lua:2");
    EXPECT_EQ(parentOf(*listener)->name, "UpdateBeat");
    EXPECT_EQ(think.front()->category, "script");
    const auto resumed = named("resume lua/Main.lua:9");
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed.front()->category, "coroutine");
}

TEST_F(ProfileRunTest, StatisticsComeEveryNFramesWithTheirFigures) {
    ASSERT_EQ(status, 0) << output;
    // Groups 1 and 2 are the frame range and group 4 the object count. A line that departs from
    // this format is not matched, so its range is absent from the final comparison.
    const std::regex line(
        R"(INFO stats: frames (\d+)-(\d+): frame \d+\.\d\d ms median, \d+\.\d\d ms worst; Lua (\d+\.\d) MB; )"
        R"(draw calls -; objects (\d+); sounds \d+; tweens \d+)");
    std::vector<std::string> ranges;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
        ranges.push_back((*it)[1].str() + "-" + (*it)[2].str());
        EXPECT_GT(std::stoi((*it)[4].str()), 0);
    }
    EXPECT_EQ(ranges, (std::vector<std::string>{"1-10", "11-20", "21-30", "31-40"})) << output;
}

} // namespace
