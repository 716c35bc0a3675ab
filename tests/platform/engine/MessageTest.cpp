/*
 * Checks the work an engine does in a frame besides component updates: delivering messages sent
 * from other threads, running frame pumps, and running hooks tied to a stage of the frame. The
 * hook tests write into one call list, whose order shows where each hook ran and when adding or
 * removing one takes effect.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/ScriptComponent.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Accepts a single method name and returns false for others, which leads to the "no receiver" log
// line. The thread id records where the delivery took place.
class Receiver : public ScriptComponent {
public:
    std::vector<std::pair<std::string, std::string>> got;
    std::thread::id thread;
    bool receiveMessage(const std::string& method, const std::string& arg) override {
        if (method != "OnSdkMessage") return false;
        got.emplace_back(method, arg);
        thread = std::this_thread::get_id();
        return true;
    }
};

TEST(MessageTest, MessagesFromOtherThreadsArriveOnTheMainThreadInOrder) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx;
    auto* r = fx.engine().createObject("ExternalInterface")->addComponent<Receiver>();
    std::thread sender([&] {
        fx.engine().sendMessage("ExternalInterface", "OnSdkMessage", "first");
        fx.engine().sendMessage("ExternalInterface", "OnSdkMessage", "");
        fx.engine().sendMessage("ExternalInterface", "Unknown", "x");
        fx.engine().sendMessage("Nobody", "OnSdkMessage", "y");
    });
    // Joining first means all four messages have been sent before the check, so an empty list
    // shows that sending only queues them.
    sender.join();
    EXPECT_TRUE(r->got.empty()) << "delivery waits for the next frame";
    fx.frame();
    // Two of the four arrive, the one with an empty argument among them; the unknown method and
    // the unknown object leave only a log line each.
    ASSERT_EQ(r->got.size(), 2u);
    EXPECT_EQ(r->got[0].second, "first");
    EXPECT_EQ(r->got[1].second, "");
    EXPECT_EQ(r->thread, std::this_thread::get_id());
    EXPECT_TRUE(log.contains("Unknown has no receiver"));
    EXPECT_TRUE(log.contains("no object named 'Nobody'"));
}

TEST(MessageTest, FramePumpsRunEveryFrameUntilRemoved) {
    testsupport::EngineFixture fx;
    int runs = 0;
    const auto id = fx.engine().addFramePump([&] { ++runs; });
    fx.frames(3);
    fx.engine().removeFramePump(id);
    fx.frames(2);
    EXPECT_EQ(runs, 3);
}

} // namespace

namespace {

// The pointer must be set before the first frame, since both handlers write through it.
class StageRecorder : public ScriptComponent {
public:
    std::vector<std::string>* calls = nullptr;
    void update() override { calls->push_back("update"); }
    void afterUpdate() override { calls->push_back("afterUpdate"); }
};

TEST(FrameHookTest, HooksRunAtTheirStageInTheOrderTheyWereAdded) {
    testsupport::EngineFixture fx;
    std::vector<std::string> calls;
    fx.engine().createObject("r")->addComponent<StageRecorder>()->calls = &calls;
    // The stages are registered out of order, so the sequence below must come from the stage; only
    // the two AfterUpdate hooks depend on the order of adding. They run between the components'
    // update and afterUpdate.
    fx.engine().addFrameHook(FrameStage::EndOfFrame, [&] { calls.push_back("end"); });
    fx.engine().addFrameHook(FrameStage::AfterUpdate, [&] { calls.push_back("after1"); });
    fx.engine().addFrameHook(FrameStage::AfterUpdate, [&] { calls.push_back("after2"); });
    fx.engine().addFrameHook(FrameStage::Start, [&] { calls.push_back("start"); });
    fx.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "after1", "after2", "afterUpdate", "end"}));
}

TEST(FrameHookTest, AHookAddedWhileHooksRunWaitsForTheNextFrameAndARemovedOneStopsAtOnce) {
    testsupport::EngineFixture fx;
    std::vector<std::string> calls;
    // Captured by reference and filled in after the first hook is registered, so the hook reads
    // the real id once a frame runs.
    std::size_t second = 0;
    fx.engine().addFrameHook(FrameStage::AfterUpdate, [&] {
        calls.push_back("first");
        fx.engine().removeFrameHook(second);
        // The list has one entry only on the hook's first run, so a single hook is added. On the
        // second frame it already has two.
        if (calls.size() == 1) fx.engine().addFrameHook(FrameStage::AfterUpdate, [&] { calls.push_back("added"); });
    });
    second = fx.engine().addFrameHook(FrameStage::AfterUpdate, [&] { calls.push_back("second"); });
    fx.frame();
    // The second hook was due in this same frame but is removed before its turn, and the added one
    // does not run yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    fx.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(FrameHookTest, AHookThatRemovesItselfFinishesItsRunSafely) {
    testsupport::EngineFixture fx;
    int runs = 0;
    std::size_t id = 0;
    // The hook owns its text and reads it after removing itself, so the callable must stay alive
    // until it returns. A total of 100 after three frames means exactly one run.
    id = fx.engine().addFrameHook(FrameStage::EndOfFrame, [&, text = std::string(100, 'x')] {
        fx.engine().removeFrameHook(id);
        runs += static_cast<int>(text.size());
    });
    fx.frames(3);
    EXPECT_EQ(runs, 100);
}

} // namespace
