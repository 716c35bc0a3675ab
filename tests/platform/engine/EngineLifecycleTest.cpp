/*
 * Checks when the engine calls a component's handlers and in which order, how destruction and
 * errors are handled, and how objects are found. Recorder components write each call into a list
 * that belongs to the test, and the tests compare that list after stepping frames by hand. Tests
 * often clear the list after the setup, so that only the calls in question are compared. The list
 * has to live longer than the engine, because teardown still calls handlers.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ScriptComponent.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Records every handler call as "<name>.<handler>".
class Recorder : public ScriptComponent {
public:
    // Keeps a reference to the list, so the list must outlive the component; the tag tells apart
    // recorders that share a list.
    Recorder(std::vector<std::string>& calls, std::string tag) : calls_(calls), tag_(std::move(tag)) {}
    void onCreate() override { note("onCreate"); }
    void onActivate() override { note("onActivate"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void afterUpdate() override { note("afterUpdate"); }
    void fixedStep() override { note("fixedStep"); }
    void onDeactivate() override { note("onDeactivate"); }
    void onDestroy() override { note("onDestroy"); }
    // The flag picks the word, so that a call with the wrong value shows up as a different entry.
    void onFocusChanged(bool f) override { note(f ? "focus" : "unfocus"); }
    void onPauseChanged(bool p) override { note(p ? "pause" : "resume"); }
    void onQuit() override { note("quit"); }

private:
    void note(const std::string& what) { calls_.push_back(tag_ + "." + what); }
    std::vector<std::string>& calls_;
    std::string tag_;
};

// Fails in its first handler and records the two that must not follow, so an empty list means that
// neither was called.
class FailsToAwake : public ScriptComponent {
public:
    explicit FailsToAwake(std::vector<std::string>& calls) : calls_(calls) {}
    void onCreate() override { throw std::runtime_error("onCreate failed"); }
    void onActivate() override { calls_.push_back("onActivate"); }
    void start() override { calls_.push_back("start"); }

private:
    std::vector<std::string>& calls_;
};

// Throws on each update, which gives exactly one error a frame.
class Thrower : public ScriptComponent {
public:
    void update() override { throw std::runtime_error("boom in update"); }
};

class EngineLifecycleTest : public ::testing::Test {
protected:
    std::vector<std::string> calls;  // outlives the engine, whose teardown still records
    // Members are destroyed in reverse order, so the capture is still there for messages logged
    // while the engine shuts down.
    testsupport::LogCapture log;
    // A frame of 0.02 s is as long as one fixed step, so each frame brings a single fixedStep.
    testsupport::EngineFixture fx{0.02};
};

TEST_F(EngineLifecycleTest, CreationEnableStartThenFramesInOrder) {
    GameObject* go = fx.engine().createObject("a");
    go->addComponent<Recorder>(calls, "r");
    // Creation and enable run inside addComponent; start waits for the first frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.onCreate", "r.onActivate"}));
    fx.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.onCreate", "r.onActivate", "r.start", "r.fixedStep", "r.update",
                                               "r.afterUpdate"}));
}

TEST_F(EngineLifecycleTest, DestroyTakesEffectAtEndOfFrame) {
    GameObject* go = fx.engine().createObject("a");
    auto* r = go->addComponent<Recorder>(calls, "r");
    // A Ref reads as null once its target is gone. The raw pointer can't tell, so it is not used
    // after the destruction.
    Ref<Recorder> handle(r);
    fx.frame();
    calls.clear();
    fx.engine().destroy(go);
    EXPECT_TRUE(handle != nullptr) << "destroy waits for the end of the frame";
    // The object still gets this whole frame, and only then is it deactivated and destroyed, in
    // that order.
    fx.frame();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"r.fixedStep", "r.update", "r.afterUpdate", "r.onDeactivate", "r.onDestroy"}));
    EXPECT_TRUE(handle == nullptr);
    EXPECT_EQ(fx.engine().find("a"), nullptr);
}

TEST_F(EngineLifecycleTest, DestroyImmediateAndDelayedDestroy) {
    GameObject* a = fx.engine().createObject("a");
    GameObject* b = fx.engine().createObject("b");
    Ref<GameObject> ra(a), rb(b);
    fx.engine().destroyImmediate(a);
    EXPECT_TRUE(ra == nullptr);
    fx.engine().destroy(b, 0.1);
    // The delay of 0.1 s is checked at 0.08 and 0.12 s. The frame at 0.1 s itself is passed over,
    // as sums of 0.02 need not hit it exactly.
    fx.frames(4);  // 0.08 s
    EXPECT_TRUE(rb != nullptr);
    fx.frames(2);
    EXPECT_TRUE(rb == nullptr);
}

TEST_F(EngineLifecycleTest, InactiveObjectDefersCreationUntilActivated) {
    GameObject* go = fx.engine().createObject("a");
    go->setActive(false);
    // Adding to an inactive object attaches the component but calls nothing; onCreate and
    // onActivate then run inside setActive(true), without waiting for a frame.
    go->addComponent<Recorder>(calls, "r");
    fx.frame();
    EXPECT_TRUE(calls.empty());
    go->setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.onCreate", "r.onActivate"}));
    go->setActive(false);
    EXPECT_EQ(calls.back(), "r.onDeactivate");
}

TEST_F(EngineLifecycleTest, ParentDeactivationReachesChildren) {
    GameObject* parent = fx.engine().createObject("p");
    GameObject* child = fx.engine().createObject("c");
    child->transform()->setParent(parent->transform());
    child->addComponent<Recorder>(calls, "c");
    calls.clear();
    parent->setActive(false);
    // active() is the object's own switch and activeInTree() also counts its parents. The child's
    // own switch is untouched, so it comes back by itself when the parent does.
    EXPECT_FALSE(child->activeInTree());
    EXPECT_TRUE(child->active());
    EXPECT_EQ(calls, (std::vector<std::string>{"c.onDeactivate"}));
    parent->setActive(true);
    EXPECT_EQ(calls.back(), "c.onActivate");
}

TEST_F(EngineLifecycleTest, DisabledComponentGetsNoFrames) {
    GameObject* go = fx.engine().createObject("a");
    auto* r = go->addComponent<Recorder>(calls, "r");
    r->setEnabled(false);
    EXPECT_EQ(calls.back(), "r.onDeactivate") << "switching a component off deactivates it";
    calls.clear();
    // Switching off what is already off must not deactivate it a second time.
    r->setEnabled(false);
    go->setActive(false);
    fx.frame();
    go->setActive(true);
    EXPECT_TRUE(calls.empty()) << "a disabled component hears nothing of its object's activity";
    r->setEnabled(true);
    // No frame ran before the component was disabled, so its start is still owed and comes with
    // the first frame in which it is enabled.
    fx.frame();
    EXPECT_EQ(calls.front(), "r.onActivate");
    EXPECT_EQ(calls[1], "r.start");
}

TEST_F(EngineLifecycleTest, CreationErrorReachesWhoAddedTheComponent) {
    GameObject* go = fx.engine().createObject("a");
    // The exception passes straight out of addComponent to the caller; it is not swallowed as an
    // error in a frame handler is.
    EXPECT_THROW(go->addComponent<FailsToAwake>(calls), std::runtime_error);
    EXPECT_NE(go->getComponent<FailsToAwake>(), nullptr) << "the component stays attached";
    fx.frame();
    EXPECT_TRUE(calls.empty()) << "a component whose creation failed is not enabled or started";
}

// An error that comes every frame is logged once, counted always, and summarised every few
// seconds of frame time; at the engine's end what is still owed is said too, so that the log
// accounts for every error.
TEST_F(EngineLifecycleTest, ErrorInHandlerIsLoggedOnceThenCounted) {
    GameObject* thrower = fx.engine().createObject("t");
    thrower->addComponent<Thrower>();
    fx.frames(2);
    EXPECT_EQ(fx.engine().errorCount(), 2u);
    EXPECT_EQ(log.count("boom in update"), 1u);
    // Adds up the repeats that the summaries claim. rfind with position 0 matches only at the
    // beginning of a message, and stoul reads the number and stops at the text after it.
    const auto repeatsLogged = [&] {
        std::size_t sum = 0;
        for (const std::string& m : log.messages()) {
            const std::string start = "boom in update \xE2\x80\xA6 repeated ";
            if (m.rfind(start, 0) == 0) sum += std::stoul(m.substr(start.size()));
        }
        return sum;
    };
    // With the two frames before, this makes 247 frames. Ten more reach 5.14 s, so the first
    // summary falls between the two checks.
    fx.frames(245);  // 4.94 s at 50 frames a second
    EXPECT_EQ(log.countContaining("repeated"), 0u);
    fx.frames(10);
    EXPECT_EQ(log.countContaining("repeated"), 1u) << "about 5 s after it was logged";
    const std::size_t summarisedBefore = repeatsLogged();
    fx.frames(10);
    EXPECT_EQ(repeatsLogged(), summarisedBefore) << "the next summary waits another 5 s";
    // The count is read before the restart, as the new engine keeps its own.
    const std::size_t errors = fx.engine().errorCount();
    // Removing the thrower stops new errors, so the number just read is final.
    fx.engine().destroyImmediate(thrower);
    fx.restartEngine();
    // The one full message and the summarised repeats must make up the total: 267 frames give 267
    // errors, so the summaries claim 266.
    EXPECT_EQ(1 + repeatsLogged(), errors) << "the owed repeats were said at the end";
    EXPECT_EQ(log.count("boom in update"), 1u);
}

TEST(EngineFixedStepTest, FixedStepsFollowAccumulatedTime) {
    std::vector<std::string> c;
    // Declared after the list, so the engine goes first and its teardown still has a list to write
    // to. The first frame of 0.05 s fits two steps and leaves 0.01 s; with that the second fits
    // three.
    testsupport::EngineFixture f(0.05);
    f.engine().createObject("a")->addComponent<Recorder>(c, "r");
    f.frames(2);  // 0.1 s of game time at 0.02 s per step: 5 steps
    EXPECT_EQ(std::count(c.begin(), c.end(), "r.fixedStep"), 5);
}

TEST_F(EngineLifecycleTest, ApplicationEventsReachActiveBehaviours) {
    GameObject* go = fx.engine().createObject("a");
    go->addComponent<Recorder>(calls, "r");
    fx.frame();
    calls.clear();
    fx.engine().setPaused(true);
    fx.engine().setFocus(false);
    // The quit is heard before deactivation and destruction, while the objects still exist.
    fx.engine().shutdown();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.pause", "r.unfocus", "r.quit", "r.onDeactivate", "r.onDestroy"}));
    EXPECT_EQ(fx.engine().objectCount(), 0u);
}

TEST_F(EngineLifecycleTest, DestroyedComponentHandleReadsMissing) {
    GameObject* go = fx.engine().createObject("a");
    auto* r = go->addComponent<Recorder>(calls, "r");
    Ref<Recorder> first(r), second(go->getComponent<Recorder>());
    EXPECT_TRUE(first == second);
    // Destroys the component alone: both handles to it read null, while its object lives on.
    fx.engine().destroyImmediate(r);
    EXPECT_TRUE(first == nullptr);
    EXPECT_EQ(go->getComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(go) != nullptr);
}

TEST_F(EngineLifecycleTest, FindByNameAndPath) {
    GameObject* canvas = fx.engine().createObject("Canvas");
    GameObject* layer = fx.engine().createObject("layer2");
    layer->transform()->setParent(canvas->transform());
    EXPECT_EQ(fx.engine().find("layer2"), layer);
    EXPECT_EQ(fx.engine().find("Canvas/layer2"), layer);
    // A transform searches below itself and returns a transform, where the engine's find returns
    // an object; in both, no match is a null pointer and not an error.
    EXPECT_EQ(canvas->transform()->find("layer2"), layer->transform());
    EXPECT_EQ(canvas->transform()->find("nope"), nullptr);
    layer->setActive(false);
    EXPECT_EQ(fx.engine().find("layer2"), nullptr) << "find sees active objects only";
}

// Held hooks are the work of a held frame loop (a debugger's stop): frames never run them, and one
// that fails is reported like a frame hook that fails, the others still running.
TEST(HeldHookTest, HeldHooksRunOnlyWhenAskedAndNotAfterTheyAreRemoved) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx;
    std::vector<std::string> ran;
    // The returned id is the only way used here to name a hook for removal.
    const std::size_t first = fx.engine().addHeldHook([&] { ran.push_back("first"); });
    fx.engine().addHeldHook([&] { throw std::runtime_error("a held hook failed"); });
    fx.engine().addHeldHook([&] { ran.push_back("last"); });
    // Three ordinary frames must leave the list empty.
    fx.frames(3);
    EXPECT_TRUE(ran.empty());
    fx.engine().runHeldHooks();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
    // One run gives one error, and the hook after the failing one has still run.
    EXPECT_EQ(fx.engine().errorCount(), 1u);
    fx.engine().removeHeldHook(first);
    fx.engine().runHeldHooks();
    // The second run adds only "last": the removed hook is gone, and a hook that failed before
    // doesn't keep the later one from running.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "last", "last"}));
}

} // namespace
