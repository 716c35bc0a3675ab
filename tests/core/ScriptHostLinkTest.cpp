/*
 * Checks how an engine finds the script host that runs its Lua calls. A link is installed per
 * engine, a host sets itself on it as the caller, and callerOf gives that host or null. The cases
 * follow a link from missing, through set and replaced, to an engine restart.
 */
#include "core/ScriptHostLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScriptCaller.h"
#include "support/EngineFixture.h"

namespace core {

namespace {

// Keeps the function names in call order and ignores the arguments.
class RecordingCaller : public core::ScriptCaller {
public:
    void CallLuaFunc(const std::string& funcName, const std::vector<core::ScriptValue>&) override {
        calls.push_back(funcName);
    }
    std::vector<std::string> calls;
};

void withLink(engine::Engine& e) { ScriptHostLink::install(e); }

TEST(ScriptHostLinkTest, NoCallerWithoutALinkOrBeforeAHostIsSet) {
    testsupport::EngineFixture bare;
    // callerOf answers null without a link, while of throws.
    EXPECT_EQ(ScriptHostLink::callerOf(bare.engine()), nullptr);
    EXPECT_THROW(ScriptHostLink::of(bare.engine()), engine::ServiceMissing) << "asking never makes the link";
    testsupport::EngineFixture fx{withLink};
    EXPECT_EQ(ScriptHostLink::callerOf(fx.engine()), nullptr);
}

TEST(ScriptHostLinkTest, AnOlderHostWithdrawingLeavesTheNewerOneSet) {
    testsupport::EngineFixture fx{withLink};
    RecordingCaller older, newer;
    auto link = core::ScriptHostLink::of(fx.engine());
    EXPECT_EQ(link, core::ScriptHostLink::of(fx.engine())) << "one link per engine";
    link->setCaller(&older);
    link->setCaller(&newer);
    // Clearing takes effect just for the caller that is set, so a late withdrawal by the older
    // host cannot remove the newer one.
    link->clearCaller(&older);
    ASSERT_EQ(ScriptHostLink::callerOf(fx.engine()), &newer);
    ScriptHostLink::callerOf(fx.engine())->CallLuaFunc("Main", {});
    EXPECT_EQ(newer.calls, std::vector<std::string>{"Main"});
    link->clearCaller(&newer);
    EXPECT_EQ(ScriptHostLink::callerOf(fx.engine()), nullptr);
}

TEST(ScriptHostLinkTest, ANewEngineStartsWithoutTheOldHost) {
    RecordingCaller host;
    testsupport::EngineFixture fx{withLink};
    core::ScriptHostLink::of(fx.engine())->setCaller(&host);
    fx.restartEngine();
    EXPECT_EQ(ScriptHostLink::callerOf(fx.engine()), nullptr);
}

} // namespace

} // namespace core
