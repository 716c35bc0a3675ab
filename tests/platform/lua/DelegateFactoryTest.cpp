#include "platform/lua/DelegateFactory.h"

#include <gtest/gtest.h>

#include "LuaTestState.h"
#include "platform/lua/DelegateKinds.h"

namespace {

using luatest::LuaTestState;
using Unregistered = engine::Delegate<void(int), struct UnregisteredTag>;

class DelegateFactoryTest : public ::testing::Test {
protected:
    DelegateFactoryTest() {
        lua::DelegateFactory::Init(t.state());
        t.run("trace = '' function f(a) trace = trace .. 'f' .. tostring(a) end "
              "function g(a) trace = trace .. 'g' .. tostring(a) end");
    }
    LuaTestState t;
};

TEST_F(DelegateFactoryTest, AFunctionAskedTwiceSharesOneReference) {
    auto f = t.state().getFunction("f");
    auto a = lua::DelegateFactory::CreateDelegate<lua::kinds::Action_int>(f);
    auto b = t.eval<lua::kinds::Action_int>("f");
    ASSERT_EQ(a.parts().size(), 1u);
    EXPECT_EQ(a.parts()[0].target, b.parts()[0].target);
    (a + b)(1);
    EXPECT_EQ(t.eval<std::string>("trace"), "f1f1");
}

TEST_F(DelegateFactoryTest, RemoveDelegateDropsEveryPartCallingTheFunction) {
    auto f = t.state().getFunction("f");
    auto g = t.state().getFunction("g");
    lua::kinds::Action_int combined = t.eval<lua::kinds::Action_int>("f") + t.eval<lua::kinds::Action_int>("g") +
                                      lua::DelegateFactory::CreateDelegate<lua::kinds::Action_int>(f, t.eval<lua::LuaTable>("{}"));
    EXPECT_EQ(lua::DelegateFactory::RemoveDelegate(combined, f), 2u);
    combined(2);
    EXPECT_EQ(t.eval<std::string>("trace"), "g2");
}

TEST_F(DelegateFactoryTest, UnregisteredKindIsReported) {
    auto f = t.state().getFunction("f");
    try {
        lua::DelegateFactory::CreateDelegate<Unregistered>(f);
        FAIL() << "no error";
    } catch (const lua::Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Delegate ", 0), 0u);
        EXPECT_NE(std::string(e.what()).find(" not register"), std::string::npos) << e.what();
    }
    try {
        lua::DelegateFactory::CreateDelegate(t.L(), "System.Nope", 1);
        FAIL() << "no error";
    } catch (const lua::Error& e) {
        EXPECT_STREQ(e.what(), "Delegate System.Nope not register");
    }
}

TEST_F(DelegateFactoryTest, KindsAreBuiltAndCombinedFromLua) {
    t.run("local obj = { n = 'me' } "
          "local cb = System.Action_int(f) + System.Action_int(function(self, a) trace = trace .. self.n .. a end, obj) "
          "cb(3) cb = cb - f cb(4)");
    EXPECT_EQ(t.eval<std::string>("trace"), "f3me3me4");
    EXPECT_EQ(t.eval<bool>("System.Predicate_int(function(v) return v > 2 end)(3)"), true);
    EXPECT_EQ(t.eval<std::string>("tostring(System.Action(print))"), "Action");
    auto predicate = t.eval<lua::kinds::Predicate_int>("System.Predicate_int(function(v) return v % 2 == 0 end)");
    EXPECT_TRUE(predicate(4));
    EXPECT_FALSE(predicate(5));
}

TEST_F(DelegateFactoryTest, AllStandardKindsAreRegistered) {
    const char* names[] = {"System.Action", "System.Action_int", "System.Predicate_int", "System.Comparison_int",
                           "System.Func_int_int", "System.Func_bool", "System.Action_PendingOperation",
                           "Engine.Events.EventAction", "Engine.Application.LogCallback", "Tween.TweenCallback",
                           "Tween.Core.Getter_Vector3", "Tween.Core.Setter_RectOffset", "Tween.Core.Getter_ulong"};
    for (const char* name : names) EXPECT_NE(t.state().runtime().delegateKind(name), nullptr) << name;
}

} // namespace
