/*
 * Checks how C++ values become Lua values and back: lua::push writes one, lua::check reads one,
 * and eval runs an expression and reads its result as the requested type. A value of the wrong
 * kind raises lua::ArgError. Byte arrays take up much of the cases, since scripts index and change
 * them through a handle and mistakes there surface as Lua errors.
 */
#include "platform/lua/Convert.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/lua/LuaTestState.h"

namespace {

using luatest::LuaTestState;

// Expects push to leave exactly one value on the stack. The result is held in a C++ object before
// the pop, because Lua may collect a value once it is off the stack.
template <class T>
T roundTrip(lua_State* L, const T& value) {
    lua::push(L, value);
    T back = lua::check<T>(L, -1);
    lua_pop(L, 1);
    return back;
}

TEST(ConversionTest, SixtyFourBitIntegersRoundTripAsFfiValues) {
    LuaTestState t;
    // The shift binds tighter than the or, so the last value is 2^53 + 1, the smallest positive
    // integer a double cannot hold; passing through an ordinary Lua number would change it.
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max(), std::int64_t{1} << 53 | 1}) {
        EXPECT_EQ(roundTrip(t.L(), v), v);
    }
    EXPECT_EQ(roundTrip(t.L(), std::numeric_limits<std::uint64_t>::max()), std::numeric_limits<std::uint64_t>::max());
    lua::push(t.L(), std::int64_t{9007199254740993});
    lua_setglobal(t.L(), "big");
    EXPECT_EQ(t.eval<std::string>("tostring(big + 1LL)"), "9007199254740994LL");
    EXPECT_EQ(t.eval<std::int64_t>("1LL"), 1);
    EXPECT_EQ(t.eval<std::int64_t>("-5"), -5) << "numbers are accepted";
    EXPECT_EQ(t.eval<std::uint64_t>("0xFFFFFFFFFFFFFFFFULL"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_THROW(t.eval<std::int64_t>("'x'"), lua::ArgError);
}

TEST(ConversionTest, StringRules) {
    LuaTestState t;
    struct Case {
        const char* expression;
        const char* text;
    };
    for (const Case& c : {Case{"'abc'", "abc"}, Case{"12", "12"}, Case{"1.5", "1.5"}, Case{"nil", ""}}) {
        EXPECT_EQ(t.eval<std::string>(c.expression), c.text) << c.expression;
    }
    for (const char* bad : {"true", "{}", "print"}) {
        // ADD_FAILURE is reached only if eval returned without throwing.
        try {
            t.eval<std::string>(bad);
            ADD_FAILURE() << bad;
        } catch (const lua::ArgError& e) {
            // rfind with position 0 looks at the start only, so this is a prefix test that leaves
            // the named type open.
            EXPECT_EQ(std::string(e.what()).rfind("string expected, got ", 0), 0u) << e.what();
        }
    }
    // An optional keeps nil apart from the empty string, which a plain std::string does not.
    EXPECT_FALSE(t.eval<std::optional<std::string>>("nil").has_value());
    // The explicit length of 3 matters, as a string built from the bare literal would end at the
    // zero byte.
    EXPECT_EQ(roundTrip(t.L(), std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(ConversionTest, NumbersBooleansAndSmallIntegers) {
    LuaTestState t;
    EXPECT_EQ(roundTrip(t.L(), std::int16_t{-300}), -300);
    EXPECT_EQ(roundTrip(t.L(), std::int32_t{-70000}), -70000);
    EXPECT_EQ(t.eval<int>("'42'"), 42) << "numeric strings pass as numbers";
    // 1e9 is beyond the type and becomes 32767, its largest value.
    EXPECT_EQ(t.eval<std::int16_t>("1e9"), std::numeric_limits<std::int16_t>::max()) << "held to the range";
    // Not a number has no integer counterpart and is read as 0.
    EXPECT_EQ(t.eval<int>("0/0"), 0);
    EXPECT_TRUE(t.eval<bool>("true"));
    EXPECT_FALSE(t.eval<bool>("nil"));
    // Stricter than Lua's own truth rule, under which 1 counts as true.
    EXPECT_THROW(t.eval<bool>("1"), lua::ArgError);
    EXPECT_THROW(t.eval<double>("{}"), lua::ArgError);
}

TEST(ConversionTest, RawBytesAreStringsAndByteArraysAreHandles) {
    LuaTestState t;
    lua::push(t.L(), lua::RawBytes{std::string("\x01\x00\xff", 3)});
    EXPECT_EQ(lua_type(t.L(), -1), LUA_TSTRING);
    // All three bytes count, the zero in the middle included.
    EXPECT_EQ(lua_objlen(t.L(), -1), 3u);
    lua_pop(t.L(), 1);

    // Handles index from 0, unlike Lua tables, so arr[2] is the last of three bytes. Writing 65 to
    // arr[0] puts an A at the front of the text read back below.
    lua::push(t.L(), std::vector<std::uint8_t>{1, 2, 255});
    lua_setglobal(t.L(), "arr");
    EXPECT_EQ(t.eval<int>("arr.Length"), 3);
    EXPECT_EQ(t.eval<int>("arr[2]"), 255);
    EXPECT_EQ(t.eval<std::string>("tostring(arr)"), "System.Byte[]");
    t.run("arr[0] = 65");
    EXPECT_EQ(t.eval<std::string>("arr:ToLuaString()"), std::string("A\x02\xff"));
    EXPECT_NE(t.errorOf("return arr[3]").find("outside the byte array"), std::string::npos);
    EXPECT_EQ(t.eval<std::vector<std::uint8_t>>("arr"), (std::vector<std::uint8_t>{65, 2, 255}));
    // A Lua string also passes where bytes are expected, one element per character.
    EXPECT_EQ(t.eval<std::vector<std::uint8_t>>("'hi'"), (std::vector<std::uint8_t>{'h', 'i'}));
    EXPECT_EQ(t.eval<int>("System.ByteArray.New(4).Length"), 4);
}

// Sizes, indexes and byte values outside what a byte array holds are errors, never clamped or
// wrapped; the array is left as it was.
TEST(ConversionTest, ByteArraysRefuseSizesIndexesAndValuesOutOfRange) {
    LuaTestState t;
    // New fills the array with zeros, so its content is 0, 7, 0, which must still be there after
    // the refused writes.
    t.run("arr = System.ByteArray.New(3) arr[1] = 7");
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"System.ByteArray.New(1e12)", "System.ByteArray.New: size 1000000000000 is out of range (0 to 2147483647)"},
        {"System.ByteArray.New(-1)", "System.ByteArray.New: size -1 is out of range (0 to 2147483647)"},
        {"System.ByteArray.New(2.5)", "System.ByteArray.New: size 2.5 is not a whole number"},
        {"System.ByteArray.New(0/0)", "System.ByteArray.New: size nan is not a whole number"},
        {"arr[0] = 300", "byte value 300 is out of range (0 to 255)"},
        {"arr[0] = -1", "byte value -1 is out of range (0 to 255)"},
        {"arr[0] = 1.5", "byte value 1.5 is not a whole number"},
        {"arr[1.5] = 1", "index 1.5 of a byte array is not a whole number"},
        {"arr[3] = 1", "index 3 is outside the byte array (length 3)"},
        {"arr[-1] = 1", "index -1 is outside the byte array (length 3)"},
        {"return arr[1e10]", "index 10000000000 is outside the byte array (length 3)"},
        {"return arr[0.5]", "index 0.5 of a byte array is not a whole number"},
    };
    for (const auto& c : cases) EXPECT_EQ(t.errorOf(c.script), c.error) << c.script;
    EXPECT_EQ(t.eval<std::string>("arr:ToLuaString()"), std::string("\0\x07\0", 3));
    // The ends of the allowed range, 0 and 255, are both accepted.
    t.run("arr[2] = 255 arr[0] = 0");
    EXPECT_EQ(t.eval<int>("arr[2]"), 255);
    EXPECT_EQ(t.eval<int>("System.ByteArray.New(0).Length"), 0);
}

TEST(ConversionTest, ListsAndValueTypes) {
    LuaTestState t;
    EXPECT_EQ(roundTrip(t.L(), std::vector<std::string>{"a", "b"}), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(t.eval<std::vector<int>>("{3, 4}"), (std::vector<int>{3, 4}));
    EXPECT_EQ(roundTrip(t.L(), engine::Vector3{1, 2, 3}), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(roundTrip(t.L(), engine::Color{0.5f, 0.25f, 1, 0}), (engine::Color{0.5f, 0.25f, 1, 0}));
    EXPECT_EQ(roundTrip(t.L(), engine::Rect{1, 2, 3, 4}), (engine::Rect{1, 2, 3, 4}));
    // Lua multiplies before it adds: (1, 2, 3) + (2, 2, 2) = (3, 4, 5).
    EXPECT_EQ(t.eval<engine::Vector3>("Vector3.New(1, 2, 3) + Vector3.New(1, 1, 1) * 2"), (engine::Vector3{3, 4, 5}));
    EXPECT_EQ(t.eval<engine::Vector2>("Vector2.New(4, 2) / 2"), (engine::Vector2{2, 1}));
    lua::push(t.L(), engine::Vector3{1, 0, 0});
    lua_setglobal(t.L(), "v");
    // A pushed vector has the Vector3 class table as its metatable, so it compares and calculates
    // like one made in a script.
    EXPECT_TRUE(t.eval<bool>("getmetatable(v) == Vector3 and v == Vector3.New(1, 0, 0)"));
    // Three components were given; the fourth, alpha, defaults to 1.
    EXPECT_EQ(t.eval<std::string>("tostring(Color.New(1, 0, 0))"), "(1.00, 0.00, 0.00, 1.00)");
    // A quarter turn about y carries the z axis onto the x axis; the tolerance allows for rounding
    // in the rotation.
    const engine::Vector3 rotated = t.eval<engine::Vector3>("Quaternion.Euler(0, 90, 0) * Vector3.New(0, 0, 1)");
    EXPECT_NEAR(rotated.x, 1, 1e-5);
    EXPECT_NEAR(rotated.z, 0, 1e-5);
    EXPECT_THROW(t.eval<engine::Vector3>("3"), lua::ArgError);
}

} // namespace
