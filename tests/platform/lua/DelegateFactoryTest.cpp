/*
 * Checks delegates that wrap Lua functions: how they are made from C++ and from scripts, joined,
 * reduced and called, and which errors wrong use gives. A delegate is a list of parts run in
 * order, each with a target. A kind has to be registered with the factory before a function can
 * become a delegate of that kind. The functions f and g of the fixture append to the global trace,
 * so one string shows which parts ran, in what order and with what argument.
 */
#include "platform/lua/DelegateFactory.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"
#include "platform/lua/Binder.h"
#include "platform/lua/DelegateKinds.h"

namespace {

using luatest::LuaTestState;
using Unregistered = engine::Delegate<void(int), struct UnregisteredTag>;
// A kind of a layer above, registered as a layer registers its own.
using Vector3Getter = engine::Delegate<engine::Vector3(), struct Vector3GetterTag>;

class DelegateFactoryTest : public ::testing::Test {
protected:
    DelegateFactoryTest() {
        lua::DelegateFactory::Init(t.state());
        lua::Binder binder(t.state());
        // The dotted path becomes nested tables, so scripts reach this kind as
        // Layer.Core.Getter_Vector3.
        lua::DelegateFactory::RegisterAt<Vector3Getter>(binder, "Layer.Core", "Getter_Vector3");
        t.run("trace = '' function f(a) trace = trace .. 'f' .. tostring(a) end "
              "function g(a) trace = trace .. 'g' .. tostring(a) end");
    }
    LuaTestState t;
};

TEST_F(DelegateFactoryTest, AFunctionAskedTwiceSharesOneReference) {
    auto f = t.state().getFunction("f");
    // Two routes to the same result: an explicit call of the factory, and the conversion eval
    // performs for the requested type.
    auto a = lua::DelegateFactory::CreateDelegate<lua::kinds::Action_int>(f);
    auto b = t.eval<lua::kinds::Action_int>("f");
    ASSERT_EQ(a.parts().size(), 1u);
    // Both delegates refer to f through one shared target, which is what lets parts be compared
    // when one is removed.
    EXPECT_EQ(a.parts()[0].target, b.parts()[0].target);
    (a + b)(1);
    // A shared target does not merge parts: each of the two still calls f.
    EXPECT_EQ(t.eval<std::string>("trace"), "f1f1");
}

TEST_F(DelegateFactoryTest, RemoveDelegateDropsEveryPartCallingTheFunction) {
    auto f = t.state().getFunction("f");
    auto g = t.state().getFunction("g");
    // The third part is f bound to a table, so it differs from the first in its self. Removal goes
    // by the function alone, hence 2 parts are dropped and only g is left.
    lua::kinds::Action_int combined =
        t.eval<lua::kinds::Action_int>("f") + t.eval<lua::kinds::Action_int>("g") +
        lua::DelegateFactory::CreateDelegate<lua::kinds::Action_int>(f, t.eval<lua::LuaTable>("{}"));
    EXPECT_EQ(lua::DelegateFactory::RemoveDelegate(combined, f), 2u);
    combined(2);
    EXPECT_EQ(t.eval<std::string>("trace"), "g2");
}

TEST_F(DelegateFactoryTest, UnregisteredKindIsReported) {
    auto f = t.state().getFunction("f");
    try {
        // FAIL is reached only if nothing was thrown. Here the text is checked at its start and
        // for its ending words, leaving the spelling of the kind's name open; the lookup by name
        // below fixes the whole message.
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
    // cb(3) runs f and then the function bound to obj, which receives it as self, giving f3 and
    // me3. Subtracting the plain function f leaves the bound part, so cb(4) adds me4.
    t.run(
        "local obj = { n = 'me' } "
        "local cb = System.Action_int(f) + System.Action_int(function(self, a) trace = trace .. self.n .. a end, obj) "
        "cb(3) cb = cb - f cb(4)");
    EXPECT_EQ(t.eval<std::string>("trace"), "f3me3me4");
    EXPECT_EQ(t.eval<bool>("System.Predicate_int(function(v) return v > 2 end)(3)"), true);
    EXPECT_EQ(t.eval<std::string>("tostring(System.Action(print))"), "Action");
    auto predicate = t.eval<lua::kinds::Predicate_int>("System.Predicate_int(function(v) return v % 2 == 0 end)");
    EXPECT_TRUE(predicate(4));
    EXPECT_FALSE(predicate(5));
}

TEST_F(DelegateFactoryTest, KindsCombineWithFunctionsAndCallbacksOnEitherSide) {
    // Subtraction drops each part calling the function: f, g, f less f leaves g3. Adding or
    // subtracting nil changes nothing, and neither does subtracting a function that is not in the
    // list. In the last case b runs f twice while a still runs it once, so adding builds a new
    // delegate and leaves its operands as they were.
    const std::pair<const char*, const char*> cases[] = {
        {"(System.Action_int(f) + g)(1)", "f1g1"},
        {"(f + System.Action_int(g))(2)", "f2g2"},
        {"local a = System.Action_int(f) + g + f; (a - System.Action_int(f))(3)", "g3"},
        {"local a = System.Action_int(f) + g; (a - nil)(4)", "f4g4"},
        {"local a = System.Action_int(f); (a + nil)(5); (a - g)(5)", "f5f5"},
        {"local a = System.Action_int(f) local b = a + a b(6) a(6)", "f6f6f6"},
    };
    for (const auto& [script, trace] : cases) {
        // Cleared for each case, since the functions only ever append.
        t.run("trace = ''");
        t.run(script);
        EXPECT_EQ(t.eval<std::string>("trace"), trace) << script;
    }
    EXPECT_EQ(t.eval<int>("System.Func_int_int(function(v) return v * 2 end)(21)"), 42);
    EXPECT_EQ(t.eval<int>("(System.Func_int_int(function(v) return v end) + function(v) return v + 1 end)(1)"), 2)
        << "the last part gives the result";
    // The kind of the upper layer works in both directions: called from Lua, and converted to a
    // C++ delegate that returns a Vector3.
    EXPECT_EQ(t.eval<double>("Layer.Core.Getter_Vector3(function() return Vector3.New(1, 2, 3) end)().y"), 2);
    auto getter = t.eval<Vector3Getter>("function() return Vector3.New(4, 5, 6) end");
    EXPECT_EQ(getter().z, 6);
}

TEST_F(DelegateFactoryTest, WrongUseFromLuaNamesTheKindAndTheOperation) {
    // A call counts the delegate itself as argument 1, so (1, 2) is reported as '3' arguments and
    // 'x' as #2. Building one does not, so f is #1 there. For operators the number tells the side,
    // #1 being the left operand, and #-1 stands for the value the Lua function returned.
    const std::pair<const char*, const char*> cases[] = {
        {"System.Action(1)", "bad argument #1 to 'New' (function expected, got number)"},
        {"System.Action(f, 3)", "bad argument #2 to 'New' (table expected, got number)"},
        {"System.Action()", "invalid arguments to ctor method: Action.New"},
        {"System.Action(f, {}, 3)", "invalid arguments to ctor method: Action.New"},
        {"System.Action_int(f)(1, 2)", "no overload for method takes '3' arguments"},
        {"System.Action_int(f)('x')", "bad argument #2 to '__call' (number expected, got string)"},
        {"local a = System.Action(f) + 1", "bad argument #2 to '__add' (System.Action expected, got number)"},
        {"local a = 1 + System.Action(f)", "bad argument #1 to '__add' (System.Action expected, got number)"},
        {"local a = System.Action(f) + System.Action_int(f)",
         "bad argument #2 to '__add' (System.Action expected, got Action_int)"},
        {"local a = System.Action(f) - 1", "invalid arguments to method: Action.__sub"},
        {"local a = System.Action(f) - System.Action_int(f)", "invalid arguments to method: Action.__sub"},
        {"System.Func_int_int(function() return 'x' end)(1)",
         "bad argument #-1 to '__call' (number expected, got string)"},
    };
    for (const auto& [script, message] : cases) EXPECT_EQ(t.errorOf(script), message) << script;
}

TEST_F(DelegateFactoryTest, TheRuntimesOwnKindsAreRegistered) {
    const char* names[] = {"System.Action", "System.Action_int", "System.Predicate_int", "System.Comparison_int",
                           "System.Func_int_int", "System.Func_bool", "System.Action_PendingOperation",
                           "Engine.Application.LogCallback", "Engine.Application.LowMemoryCallback",
                           "Engine.Application.AdvertisingIdHandler", "Engine.Camera.CameraCallback"};
    // Looked up by the full dotted name, as scripts write it; a kind that is not registered gives
    // null.
    for (const char* name : names) EXPECT_NE(t.state().runtime().delegateKind(name), nullptr) << name;
}

} // namespace
