/*
 * Binds small C++ classes to Lua and checks, from scripts, how overloads are chosen, how members
 * and base classes are reached, and who owns an object. The fixture binds Counter, Special and
 * Probe while it is constructed, so each test has them in a Lua state of its own. Probe is a
 * component that dies with its GameObject while Lua may still hold a handle to it. Counter and
 * Special are plain objects that handles can own, and a count of live instances shows when they
 * are freed.
 */
#include "platform/lua/ClassBinder.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/EngineBindings.h"

namespace {

using luatest::LuaTestState;

// Number of Counter objects alive, Special ones included. It is shared by the tests of the
// process, so a test notes the value at its start and compares against that.
int liveCounters = 0;

// A plain class with overloads, defaults, properties and statics.
struct Counter {
    Counter() { ++liveCounters; }
    explicit Counter(int start) : value(start) { ++liveCounters; }
    // Copies must count too, since the destructor takes one off for each object. Declaring this
    // constructor also suppresses the implicit move, so a move ends up here and is counted.
    Counter(const Counter& other) : value(other.value), label(other.label) { ++liveCounters; }
    ~Counter() { --liveCounters; }
    int value = 0;
    std::string label;
    int add(int a, int b) { return value += a + b; }
    std::string describe(const std::string& prefix) const { return prefix + std::to_string(value); }
    static int staticValue;
    std::string toString() const { return "Counter(" + std::to_string(value) + ")"; }
};
int Counter::staticValue = 5;

// Adds no constructor taking a number, and only the default one is bound, which is why
// Special.New(1) is refused although Counter.New(1) works.
struct Special : Counter {
    int extra() const { return value * 2; }
};

// A component with a string property.
class Probe : public engine::ScriptComponent {
public:
    std::string typeName() const override { return "Probe"; }
    std::string note;
    // A nil callback arrives as an empty LuaFunction, hence the test before the call. The note is
    // stored first, so C++ can read it whether or not a callback was given.
    void send(const std::string& url, lua::LuaFunction callback) {
        note = url;
        if (callback) callback.call(url);
    }
};

class ClassBinderTest : public ::testing::Test {
protected:
    ClassBinderTest() {
        lua::Binder binder(t.state());
        // The overloads of pick need both stages of the choice: two take one argument and differ
        // only in its type, the third is told apart by its count. The label property gets a getter
        // and no setter, which makes it read-only in Lua.
        lua::ClassBinder<Counter>(binder, "Counter")
            .constructor(lua::ctor<Counter>(), lua::ctor<Counter, int>())
            .function("add", &Counter::add)
            .function("describe", &Counter::describe)
            .function("pick", [](Counter&, int) { return std::string("int"); },
                      [](Counter&, const std::string&) { return std::string("string"); },
                      [](Counter&, int, int) { return std::string("two"); })
            .property("value", &Counter::value)
            .property("label", [](Counter& c) { return c.label; })
            .staticProperty("staticValue", [] { return Counter::staticValue; }, [](int v) { Counter::staticValue = v; })
            .staticFunction("Twice", [](int v) { return v * 2; });
        // Naming the base lets Special handles use Counter's functions and properties, and lets a
        // Special pass where a Counter is expected.
        lua::ClassBinder<Special>(binder, "Special", lua::base<Counter>())
            .constructor(lua::ctor<Special>())
            .function("extra", &Special::extra);
        // Classes bound between beginModule and endModule are reached through the Engine table, as
        // in Engine.GameObject; Counter and Special above are globals.
        binder.beginModule("Engine");
        lua::EngineBindings::Register(binder);
        lua::ClassBinder<Probe>(binder, "Probe", lua::base<engine::ScriptComponent>())
            .function("send", &Probe::send)
            .property("note", &Probe::note);
        binder.endModule();
    }

    // As a member it is constructed before the constructor body runs, which needs the state for
    // its binder.
    LuaTestState t;
};

TEST_F(ClassBinderTest, ErrorMessagesOfTheFamily) {
    auto* object = t.engine().createObject("host");
    object->addComponent<Probe>();
    t.run("probe = Engine.GameObject.Find('host'):GetComponent('Probe')");
    struct Case {
        const char* script;
        const char* message;
    };
    // For method calls the object counts as argument 1, so probe:send('x') is reported as '2'
    // arguments and a bad url as #2; New has no object and counts from 1. When a single candidate
    // fits the count, the message names the bad argument, as for Counter.New('x'). When several
    // do, as for pick(true), or none of several does, it names the method as a whole.
    const Case cases[] = {
        {"probe:send('x')", "no overload for method takes '2' arguments"},
        {"probe:send('x', print, 3)", "no overload for method takes '4' arguments"},
        {"probe.send(nil, 'x', nil)", "bad argument #1 to 'send' (Probe expected, got nil)"},
        {"probe.send(Counter.New(), 'x', nil)", "bad argument #1 to 'send' (Probe expected, got Counter)"},
        {"probe:send(true, nil)", "bad argument #2 to 'send' (string expected, got boolean)"},
        {"probe:send({}, nil)", "bad argument #2 to 'send' (string expected, got table)"},
        {"probe:send(print, nil)", "bad argument #2 to 'send' (string expected, got function)"},
        {"probe:send(Counter.New(), nil)", "bad argument #2 to 'send' (string expected, got Counter)"},
        {"probe:send('x', 1)", "bad argument #3 to 'send' (function expected, got number)"},
        {"Counter.New():pick(true)", "invalid arguments to method: Counter.pick"},
        {"Counter.New():pick()", "invalid arguments to method: Counter.pick"},
        {"Counter.New(1, 2)", "invalid arguments to ctor method: Counter.New"},
        {"Counter.New('x')", "bad argument #1 to 'New' (number expected, got string)"},
        {"Special.New(1)", "invalid arguments to ctor method: Special.New"},
        {"local c = Counter.New() c.missing = 1", "field or property missing does not exist in Counter"},
        {"local c = Counter.New() c.label = 'x'", "property label of Counter is read-only"},
    };
    for (const Case& c : cases) {
        // A failed call must leave the Lua stack at its old height, or repeated errors would fill
        // it with leftovers.
        const int top = lua_gettop(t.L());
        const std::string error = t.errorOf(c.script);
        // Searched for rather than compared whole, so the error may carry more text around the
        // message.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << " -> " << error;
        EXPECT_EQ(lua_gettop(t.L()), top) << c.script;
    }
}

TEST_F(ClassBinderTest, StringArgumentsTakeNumbersAsTextAndNilAsAbsent) {
    auto* probe = t.engine().createObject("host")->addComponent<Probe>();
    t.run("probe = Engine.GameObject.Find('host'):GetComponent('Probe')");
    t.run("probe:send(12.5, nil)");
    EXPECT_EQ(probe->note, "12.5");
    // The first nil becomes an empty string and replaces the "12.5" left by the previous call; the
    // second means no callback.
    t.run("probe:send(nil, nil)");
    EXPECT_EQ(probe->note, "");
    t.run("probe:send('u', function(url) seen = url end)");
    EXPECT_EQ(t.eval<std::string>("seen"), "u");
}

TEST_F(ClassBinderTest, OverloadsAreChosenByCountThenType) {
    struct Case {
        const char* call;
        const char* result;
    };
    // Each script makes a fresh Counter, so only the arguments decide the result.
    for (const Case& c : {Case{"c:pick(1)", "int"}, Case{"c:pick('s')", "string"}, Case{"c:pick(1, 2)", "two"}}) {
        t.run(std::string("c = Counter.New() r = ") + c.call);
        EXPECT_EQ(t.eval<std::string>("r"), c.result) << c.call;
    }
    EXPECT_EQ(t.eval<int>("Counter.New(4).value"), 4);
    EXPECT_EQ(t.eval<int>("Counter.New().value"), 0);
}

TEST_F(ClassBinderTest, PropertiesStaticsAndInheritance) {
    // The assignment goes through to the C++ member: 10 replaces the starting 1, and add brings it
    // to 10 + 1 + 2 = 13.
    t.run("c = Counter.New(1) c.value = 10 c:add(1, 2)");
    EXPECT_EQ(t.eval<int>("c.value"), 13);
    EXPECT_EQ(t.eval<std::string>("c:describe('v=')"), "v=13");
    EXPECT_EQ(t.eval<std::string>("tostring(c)"), "Counter(13)");
    EXPECT_EQ(t.eval<int>("Counter.staticValue"), 5);
    // Assigning to the class table calls the bound setter, so the C++ static itself changes.
    t.run("Counter.staticValue = 8");
    EXPECT_EQ(Counter::staticValue, 8);
    EXPECT_EQ(t.eval<int>("Counter.Twice(21)"), 42);
    // value and add come from Counter, extra from Special: 3 + 1 + 0 = 4, and extra doubles it to
    // 8.
    t.run("s = Special.New() s.value = 3 s:add(1, 0)");
    EXPECT_EQ(t.eval<int>("s:extra()"), 8);
    EXPECT_EQ(t.eval<std::string>("s:describe('')"), "4");
    // A Special passes where a Counter is expected, not the other way round.
    EXPECT_NE(t.errorOf("Special.extra(Counter.New())").find("Special expected, got Counter"), std::string::npos);
}

TEST_F(ClassBinderTest, PropertyOfAHandleWhoseObjectIsGoneReadsAsNilIndex) {
    auto* object = t.engine().createObject("host");
    object->addComponent<Probe>();
    t.run("probe = Engine.GameObject.Find('host'):GetComponent('Probe')");
    // The component goes with its object while the global probe keeps its handle. From then on
    // property access reports a nil index, a method call reports a destroyed Probe, and IsNull and
    // tostring treat the handle as null.
    t.engine().destroyImmediate(object);
    EXPECT_EQ(t.errorOf("return probe.note"), "attempt to index note on a nil value");
    EXPECT_EQ(t.errorOf("probe.note = 'x'"), "attempt to index note on a nil value");
    EXPECT_TRUE(t.eval<bool>("IsNull(probe)"));
    EXPECT_EQ(t.eval<std::string>("tostring(probe)"), "null");
    EXPECT_EQ(t.errorOf("probe:send('x', nil)"), "bad argument #1 to 'send' (Probe expected, got destroyed Probe)");
}

TEST_F(ClassBinderTest, TwoHandlesOfOneComponentAreEqual) {
    auto* object = t.engine().createObject("host");
    object->addComponent<Probe>();
    // With a second Probe on the object, equality below also shows that GetComponent picks the
    // same one both times.
    object->addComponent<Probe>();
    t.run(
        "local go = Engine.GameObject.Find('host') a = go:GetComponent('Probe') b = "
        "Engine.GameObject.Find('host'):GetComponent('Probe')");
    EXPECT_TRUE(t.eval<bool>("a == b"));
    EXPECT_FALSE(t.eval<bool>("IsNull(a)"));
    EXPECT_TRUE(t.eval<bool>("a.gameObject == b.gameObject"));
    EXPECT_TRUE(t.eval<bool>("a.gameObject ~= a.transform"));
    EXPECT_EQ(t.eval<std::string>("tostring(a)"), "host (Probe)");
}

TEST_F(ClassBinderTest, ComponentPushedAsItsBaseFindsItsMostDerivedClass) {
    auto* probe = t.engine().createObject("host")->addComponent<Probe>();
    // The cast drops the static type, so push has to find Probe from the object itself; send would
    // otherwise be missing in the script below.
    lua::push(t.L(), static_cast<engine::Component*>(probe));
    lua_setglobal(t.L(), "p");
    t.run("p:send('via base', nil)");
    EXPECT_EQ(probe->note, "via base");
    EXPECT_TRUE(t.eval<bool>("p.enabled"));
}

// A plain object handed to Lua several times is one value, shown through the most derived class
// it was handed as, and owned once a push owned it.
TEST_F(ClassBinderTest, PlainObjectHandedOverTwiceIsOneValue) {
    // Taken before the shared object is made, so the final comparison covers its whole life.
    const int before = liveCounters;
    auto special = std::make_shared<Special>();
    special->value = 4;
    // A raw pointer gives Lua no ownership, and this object is shown as the class it was pushed
    // as, so extra is not there yet.
    lua::push(t.L(), static_cast<Counter*>(special.get()));
    lua_setglobal(t.L(), "asBase");
    EXPECT_TRUE(t.eval<bool>("asBase.extra == nil"));
    // The same object pushed as Special raises the existing value to the derived class; asBase
    // gains extra as well, giving 4 * 2 = 8.
    lua::push(t.L(), special.get());
    lua_setglobal(t.L(), "asSpecial");
    // Pushing a shared_ptr makes the one existing value an owner, whichever global it is reached
    // through.
    lua::push(t.L(), std::static_pointer_cast<Counter>(special));
    lua_setglobal(t.L(), "shared");
    EXPECT_TRUE(t.eval<bool>("asBase == asSpecial and rawequal(asSpecial, shared) and ({[asBase] = 1})[shared] == 1"));
    EXPECT_EQ(t.eval<int>("asBase:extra()"), 8);
    // Drops the C++ owner, so from here only Lua keeps the object alive.
    special.reset();
    t.run("asSpecial, shared = nil, nil collectgarbage()");
    EXPECT_EQ(t.eval<int>("asBase.value"), 4) << "the handle shares the object since it was handed over owned";
    t.run("asBase = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(liveCounters, before);
    // Equality goes by object and not by content: two Counters both holding 1 differ.
    EXPECT_FALSE(t.eval<bool>("Counter.New(1) == Counter.New(1)"));
}

TEST_F(ClassBinderTest, PlainObjectsMadeByNewAreFreedWhenCollected) {
    const int before = liveCounters;
    // The list is local and becomes garbage when the script ends, while keep is a global. That
    // makes 50 + 1 objects now and one after collection.
    t.run("local list = {} for i = 1, 50 do list[i] = Counter.New(i) end keep = Counter.New(7)");
    EXPECT_EQ(liveCounters, before + 51);
    t.run("collectgarbage() collectgarbage()");
    EXPECT_EQ(liveCounters, before + 1);
    // The comma expression first pushes the global and then yields -1, the index at which check
    // finds it. The pop that follows balances that push.
    auto kept = lua::check<std::shared_ptr<Counter>>(t.L(), (lua_getglobal(t.L(), "keep"), -1));
    lua_pop(t.L(), 1);
    t.run("keep = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(kept->value, 7) << "a shared_ptr taken from a handle keeps the object";
    kept.reset();
    EXPECT_EQ(liveCounters, before);
}

TEST_F(ClassBinderTest, LazyClassesAreBoundOnFirstRequire) {
    {
        // The binder is gone when this block ends, before the first require; the registered
        // function is therefore handed a binder of its own.
        lua::Binder binder(t.state());
        binder.beginModule("Engine");
        binder.lazyClass("Lazy", [](lua::Binder& b) {
            struct Lazy {};
            lua::ClassBinder<Lazy>(b, "Lazy").staticFunction("Answer", [] { return 42; });
        });
    }
    // Nothing is bound until require asks for the class by its full dotted name; afterwards it is
    // found in the Engine table too.
    EXPECT_TRUE(t.eval<bool>("Engine.Lazy == nil"));
    EXPECT_EQ(t.eval<int>("require('Engine.Lazy').Answer()"), 42);
    EXPECT_EQ(t.eval<int>("Engine.Lazy.Answer()"), 42);
}

TEST_F(ClassBinderTest, UnknownMembersGiveTheOrdinaryLuaErrors) {
    auto* object = t.engine().createObject("host");
    object->addComponent<Probe>();
    t.run("probe = Engine.GameObject.Find('host'):GetComponent('Probe')");
    // Reading an unknown member gives nil, whereas assigning one is an error, as the table of
    // messages above shows for Counter.
    EXPECT_TRUE(t.eval<bool>("probe.NoSuchMember == nil"));
    EXPECT_NE(t.errorOf("probe:NoSuchMember()").find("attempt to call method 'NoSuchMember'"), std::string::npos);
}

} // namespace
