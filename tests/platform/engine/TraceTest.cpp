/*
 * Checks the recording of nested time scopes, their export to a JSON file and the holding of real
 * time. A Trace keeps a stack of open scopes; closing one turns it, and whatever is still open
 * inside it, into finished events, which takeEvents hands over and clears. Events therefore come
 * out in the order they ended, inner before outer, and the tests rely on that when they index
 * them. An engine step is traced the same way, and TraceFile writes such events as a document that
 * the test parses again.
 */
#include "platform/engine/Trace.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/engine/TraceFile.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

std::vector<std::string> namesOf(const std::vector<Trace::Event>& events) {
    std::vector<std::string> names;
    for (const Trace::Event& e : events) names.emplace_back(e.name);
    return names;
}

bool inside(const Trace::Event& inner, const Trace::Event& outer) {
    // Both ends are inclusive, so an event counts as inside itself, and scopes that share a clock
    // reading still nest. With an outer event from 100 to 150, an inner one starting at 120 and
    // lasting 30 is just inside.
    return inner.startNs >= outer.startNs && inner.startNs + inner.durationNs <= outer.startNs + outer.durationNs;
}

TEST(TraceTest, OffItRecordsNothingAndScopesCostOnlyTheFlag) {
    Trace trace;
    { const TraceScope scope(trace, "engine", "work"); }
    // Opened while tracing is off, the sample is not kept, so there is nothing for closeScript to
    // close.
    trace.openScript("script");
    EXPECT_FALSE(trace.closeScript());
    EXPECT_TRUE(trace.takeEvents().empty());
    EXPECT_EQ(trace.openCount(), 0u);
}

// Closing a scope closes what was opened inside it and is still open: a script's sample left open,
// a scope whose end an error skipped. Events come out inner first, each within its parent.
TEST(TraceTest, ScopesNestAndAnOuterEndClosesWhatIsStillOpenInside) {
    Trace trace;
    trace.start();
    {
        const TraceScope outer(trace, "engine", "outer");
        trace.openScript("left open");
        // Opened by hand instead of with a TraceScope: open returns the handle that close needs,
        // so the scope can end in the middle of the block.
        const std::size_t inner = trace.open("lua", "inner");
        trace.openScript("sample");
        // Closes the innermost open scope, "sample", which a script opened. "left open" lies
        // further down, below "inner", and stays open.
        EXPECT_TRUE(trace.closeScript());
        trace.close(inner);
        // The framework's scope on top: a script cannot close it.
        const TraceScope framework(trace, "engine", "framework");
        EXPECT_FALSE(trace.closeScript());
    }
    const std::vector<Trace::Event> events = trace.takeEvents();
    // "sample" and "inner" were closed by hand. At the end of the block the locals go in reverse
    // order: first "framework", then "outer", which closes "left open" before itself.
    ASSERT_EQ(namesOf(events), (std::vector<std::string>{"sample", "inner", "framework", "left open", "outer"}));
    for (const Trace::Event& e : events) EXPECT_TRUE(inside(e, events.back())) << e.name;
    EXPECT_TRUE(inside(events[0], events[1]));
    EXPECT_EQ(std::string(events[0].category), Trace::ScriptCategory);
    EXPECT_EQ(trace.openCount(), 0u);
    EXPECT_TRUE(trace.takeEvents().empty());
}

TEST(TraceTest, StopClosesTheOpenScopesAndTheirOwnersEndQuietly) {
    Trace trace;
    trace.start();
    {
        const TraceScope frame(trace, "frame", "frame 1");
        // Ends "frame 1" while its TraceScope is still alive. When that object is destroyed
        // afterwards it must not add a second event, so a single name is expected below.
        trace.stop();
        EXPECT_EQ(trace.openCount(), 0u);
    }
    EXPECT_EQ(namesOf(trace.takeEvents()), (std::vector<std::string>{"frame 1"}));
}

TEST(TraceTest, InternedNamesAreKeptOnceAndStay) {
    Trace trace;
    const char* first = trace.intern("Main.lua:12");
    // A thousand more names make the store grow; the first pointer must survive that.
    for (int i = 0; i < 1000; ++i) trace.intern("name " + std::to_string(i));
    // The text is put together anew, so an equal pointer shows that names are matched by content
    // and not by address.
    EXPECT_EQ(trace.intern(std::string("Main.lua:") + "12"), first);
    EXPECT_EQ(std::string(first), "Main.lua:12");
}

class Stepper : public ScriptComponent {};

// One step of the engine: the step around its stages, each stage inside it.
TEST(TraceTest, AnEngineStepIsAScopeAroundItsStages) {
    testsupport::EngineFixture fx(0.05); // long enough for a fixed step
    fx.engine().createObject("host")->addComponent<Stepper>();
    fx.engine().trace().start();
    fx.frame();
    const std::vector<Trace::Event> events = fx.engine().trace().takeEvents();
    ASSERT_FALSE(events.empty());
    // The step closes after its stages, so it is the last event.
    EXPECT_EQ(std::string(events.back().name), "engine step");
    // Each stage is looked up by name and checked to lie within the step; their order among
    // themselves is not checked.
    for (const char* stage : {"frame start", "fixed step", "update", "tasks", "late update", "end of frame"}) {
        const auto it = std::find_if(events.begin(), events.end(),
                                     [&](const Trace::Event& e) { return e.name == std::string(stage); });
        ASSERT_NE(it, events.end()) << stage;
        EXPECT_TRUE(inside(*it, events.back())) << stage;
    }
}

TEST(TraceTest, TheFileIsATraceEventDocumentOfCompleteEventsInMicroseconds) {
    testsupport::TempDir dir;
    Trace trace;
    trace.start();
    {
        // The third argument is the frame number, which the file gives as args.frame. The scope
        // inside passes none, so its event must have no args. Its name holds quotes and a newline
        // to test the escaping.
        const std::size_t frame = trace.open("frame", "frame 7", 7);
        { const TraceScope scope(trace, "lua", trace.intern("say \"hi\"\n")); }
        trace.close(frame);
    }
    {
        // The block destroys the TraceFile before the document is read back and parsed as a whole.
        TraceFile file(dir.file("trace.json"));
        file.write(trace.takeEvents());
        EXPECT_EQ(file.eventCount(), 2u);
    }
    const auto events = nlohmann::json::parse(FileSystem::readFile(dir.file("trace.json")));
    ASSERT_TRUE(events.is_array());
    std::vector<nlohmann::json> complete;
    for (const auto& e : events) {
        // In the trace event format "X" marks a complete event, one with a start and a duration.
        // Other entries, such as the thread's name, are left out of the count.
        if (e.at("ph") == "X") complete.push_back(e);
    }
    ASSERT_EQ(complete.size(), 2u);
    EXPECT_EQ(complete[0].at("name"), "say \"hi\"\n");
    EXPECT_EQ(complete[1].at("name"), "frame 7");
    EXPECT_EQ(complete[1].at("args").at("frame"), 7);
    EXPECT_FALSE(complete[0].contains("args"));
    for (const auto& e : complete) {
        EXPECT_EQ(e.at("pid"), 1);
        EXPECT_EQ(e.at("tid"), 1);
        EXPECT_TRUE(e.at("ts").is_number());
        EXPECT_GE(e.at("dur").get<double>(), 0);
    }
    // The frame comes second in the file because it ended last, yet it started first.
    EXPECT_LE(complete[1].at("ts").get<double>(), complete[0].at("ts").get<double>());
    // The thread's track is named for the viewers.
    EXPECT_NE(std::find_if(events.begin(), events.end(), [](const auto& e) { return e.at("name") == "thread_name"; }),
              events.end());
}

TEST(TraceTest, HeldRealTimeStandsStillUntilTheLastRelease) {
    Time time;
    // Holds are counted: after two of them, the first release must leave the clock standing.
    time.holdRealTime();
    time.holdRealTime();
    const double heldAt = time.realTime();
    // Wall-clock time must pass for the hold to show: that is what is measured, not a wait for
    // another thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    time.releaseRealTime();
    EXPECT_TRUE(time.realTimeHeld());
    EXPECT_LT(time.realTime() - heldAt, 0.01);
    time.releaseRealTime();
    EXPECT_FALSE(time.realTimeHeld());
    // The clock goes on from the value it was held at. The 30 ms slept during the hold would show
    // here as a jump of about 0.03.
    const double released = time.realTime();
    EXPECT_LT(released - heldAt, 0.01) << "the time held never counts";
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // A sleep of 30 ms must show as at least 25 ms, which leaves a little room for clock
    // differences.
    EXPECT_GE(time.realTime() - released, 0.025);
    time.releaseRealTime(); // one release too many changes nothing
    EXPECT_FALSE(time.realTimeHeld());
}

} // namespace
