#include "core/ScriptHostLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScriptCaller.h"
#include "support/EngineFixture.h"

namespace core {

namespace {

class RecordingCaller : public core::ScriptCaller {
public:
    void CallLuaFunc(const std::string& funcName, const std::vector<core::ScriptValue>&) override { calls.push_back(funcName); }
    std::vector<std::string> calls;
};

TEST(ScriptHostLinkTest, NoCallerWithoutAnEngineOrBeforeAHostIsSet) {
    EXPECT_EQ(core::ScriptHostLink::currentCaller(), nullptr);
    testsupport::EngineFixture fx;
    EXPECT_EQ(core::ScriptHostLink::currentCaller(), nullptr);
}

TEST(ScriptHostLinkTest, AnOlderHostWithdrawingLeavesTheNewerOneSet) {
    testsupport::EngineFixture fx;
    RecordingCaller older, newer;
    auto link = core::ScriptHostLink::of(fx.engine());
    EXPECT_EQ(link, core::ScriptHostLink::of(fx.engine())) << "one link per engine";
    link->setCaller(&older);
    link->setCaller(&newer);
    link->clearCaller(&older);
    ASSERT_EQ(core::ScriptHostLink::currentCaller(), &newer);
    core::ScriptHostLink::currentCaller()->CallLuaFunc("Main", {});
    EXPECT_EQ(newer.calls, std::vector<std::string>{"Main"});
    link->clearCaller(&newer);
    EXPECT_EQ(core::ScriptHostLink::currentCaller(), nullptr);
}

TEST(ScriptHostLinkTest, ANewEngineStartsWithoutTheOldHost) {
    RecordingCaller host;
    testsupport::EngineFixture fx;
    core::ScriptHostLink::of(fx.engine())->setCaller(&host);
    fx.restartEngine();
    EXPECT_EQ(core::ScriptHostLink::currentCaller(), nullptr);
}

} // namespace

} // namespace core
