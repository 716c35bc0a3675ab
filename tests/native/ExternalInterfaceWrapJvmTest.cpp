#include "native/ExternalInterfaceWrap.h"

#include <gtest/gtest.h>

#include "native/ExternalInterface.h"
#include "native/TestJvm.h"
#include "platform/android/GamePlayer.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/Lua.h"
#include "platform/lua/LuaTestState.h"

namespace native {

namespace {

// ExternalInterface bound into a started Lua state over the desktop activity.
class ExternalInterfaceWrapJvmTest : public ::testing::Test {
protected:
    ExternalInterfaceWrapJvmTest() {
        lua::Binder binder(t.state());
        binder.beginModule(lua::EngineBindings::ModuleName);
        lua::EngineBindings::Register(binder);
        binder.endModule();
        // Outside the engine's module, so scripts use the plain global name.
        ExternalInterfaceWrap::Register(binder);
    }
    void SetUp() override { ASSERT_TRUE(testsupport::launchTestActivity()) << "no Java VM could be started"; }

    luatest::LuaTestState t{testsupport::installFrameworkServices};
};

TEST_F(ExternalInterfaceWrapJvmTest, ScriptsCallTheActivityThroughTheInstance) {
    EXPECT_EQ(t.eval<std::string>("ExternalInterface.instance:CallNativeReturnMethod('Echo', '中文')"), "中文");
    EXPECT_TRUE(t.eval<bool>("ExternalInterface.instance:IsAppInstalled('com.example.installed')"));
    EXPECT_FALSE(t.eval<bool>("ExternalInterface.instance:IsAppInstalled('com.example.missing')"));
    t.run("ExternalInterface.instance:CallMethod('Login', '{\"u\":1}')");
    EXPECT_EQ(android::GamePlayer::currentActivity().callString("LastParam", ""),
              R"({"method_name":"Login","method_params":"{\"u\":1}"})");
    // Two reads must compare equal in Lua, so scripts can treat the instance as one object.
    EXPECT_TRUE(t.eval<bool>("ExternalInterface.instance == ExternalInterface.instance"));
}

TEST_F(ExternalInterfaceWrapJvmTest, NativeErrorsBecomeScriptErrors) {
    EXPECT_EQ(t.errorOf("ExternalInterface.instance:CallNativeMethod('Fail', 'boom')"),
              "java.lang.IllegalStateException: boom");
    t.run("ExternalInterface.instance:CallNativeMethod('AnswerNext', 'not json')");
    EXPECT_NE(t.errorOf("ExternalInterface.instance:IsAppInstalled('x')").find("not JSON"), std::string::npos);
    EXPECT_EQ(t.errorOf("ExternalInterface.instance:CallMethod('Login')"),
              "no overload for method takes '2' arguments");
}

} // namespace

} // namespace native
