/*
 * Runs struct.pack, struct.unpack and struct.size inside a real Lua state and compares what comes
 * back as text. One test packs a shared table of cases in Lua and in Python's struct module, which
 * runs once as a child process, and compares the bytes as hex. The others cover the round trip
 * from pack to unpack, strings whose length was read just before them, start offsets and error
 * messages. A test makes its own state, and its chunks go through eval, so a Lua error becomes a
 * string that can be compared like a result.
 */
#include "platform/lualibs/struct/StructLib.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <lua.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A plain Lua state with the standard libraries and struct.
class LuaWithStruct {
public:
    // The unique_ptr closes the state with lua_close. luaopen_struct is called straight from C++
    // and may leave values behind, so the stack is emptied before the first chunk runs.
    LuaWithStruct() : L_(luaL_newstate(), lua_close) {
        luaL_openlibs(L_.get());
        luaopen_struct(L_.get());
        lua_settop(L_.get(), 0);
    }
    // Runs a chunk that returns one string; a Lua error comes back as "error: <message>".
    std::string eval(const std::string& chunk) {
        lua_State* L = L_.get();
        // A chunk that does not compile leaves its message on top of the stack, just as a failed
        // call does, so both kinds of failure are read from index -1.
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            // The text is copied into a std::string before the stack is cleared, because Lua may
            // free a string once nothing refers to it.
            std::string msg = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, 0);
            return msg;
        }
        // lua_isstring also accepts numbers, so a numeric result comes back as its digits. The
        // copy stops at the first zero byte, so packed data has to be turned into hex before it is
        // returned.
        std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not a string>";
        lua_settop(L, 0);
        return out;
    }

private:
    std::unique_ptr<lua_State, void (*)(lua_State*)> L_;
};

// Pastes the values into the chunk as Lua source and turns each packed byte into two hex digits;
// the outer parentheses drop gsub's second result, the count. For '<bBhH' with -1, 255, -2, 65535
// the answer is "fffffeffffff", where -2 gives "feff", low byte first.
std::string hexOfPack(LuaWithStruct& lua, const std::string& format, const std::string& values) {
    return lua.eval("return (struct.pack('" + format + "', " + values +
                    "):gsub('.', function(c) return string.format('%02x', c:byte()) end))");
}

struct Case {
    std::string luaFormat;
    std::string pythonFormat;
    std::string values;  // the same literal list reads in Lua and in Python
};

// The formats differ where the two languages do: Lua's i2, i4 and i8 are Python's h, i and q, and
// c3 is 3s. '!' turns on alignment as '@' does, so "!4<bi" gives one byte, three of padding and
// four of integer. '@' also takes the host's byte order, so those rows agree with '<' only on a
// little-endian machine.
const std::vector<Case> kCases = {
    {"<bBhH", "<bBhH", "-1, 255, -2, 65535"},
    {">bBhH", ">bBhH", "-128, 0, 32767, 1"},
    {"<iI", "<iI", "-123456789, 4000000000"},
    {">i4I4", ">iI", "2147483647, 1"},
    {"<i2I2", "<hH", "-300, 300"},
    {"<i8", "<q", "-1099511627776"},
    {">I8", ">Q", "1099511627776"},
    {"<fd", "<fd", "1.5, -2.25"},
    {">fd", ">fd", "3.0e38, 1e-300"},
    {"<bxh", "<bxh", "1, 2"},
    {"!4<bi", "@bi", "7, 9"},
    {"!8<bd", "@bd", "7, 0.5"},
    {"!<hi", "@hi", "1, 2"},
    {"<c3", "<3s", "'abc'"},
};

// Writes one print statement per case into a script in the test's temporary directory, runs it and
// returns its output, so line n of the result belongs to case n.
std::string pythonHex(const std::vector<Case>& cases) {
    std::ostringstream script;
    script << "import struct\n";
    for (const Case& c : cases) {
        std::string values = c.values;
        for (char& ch : values) if (ch == '\'') ch = '"';
        // Python's 's' takes bytes, not text. The prefix goes before the whole value list, so such
        // a case must have its string as the first value.
        if (c.pythonFormat.find('s') != std::string::npos) values = "b" + values;
        script << "print(struct.pack('" << c.pythonFormat << "', " << values << ").hex())\n";
    }
    const std::string path = std::string(::testing::TempDir()) + "/struct_cross.py";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(script.str().c_str(), f);
    // Closing writes out the buffered script; Python must not start before that.
    std::fclose(f);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("/usr/bin/python3 " + path).c_str(), "r"), ::pclose);
    std::string out;
    // fgets hands over at most 255 characters at a time, and appending joins a longer line again.
    // If the pipe could not be opened, the result is empty and the test reports the missing
    // answer.
    std::array<char, 256> buf{};
    while (pipe && std::fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    return out;
}

TEST(StructLibTest, PackAgreesWithPythonStruct) {
    LuaWithStruct lua;
    std::istringstream expected(pythonHex(kCases));
    for (const Case& c : kCases) {
        std::string line;
        // Stops at the first missing line, since the lines after it would be missing as well.
        ASSERT_TRUE(std::getline(expected, line)) << "python gave no answer for " << c.pythonFormat;
        EXPECT_EQ(hexOfPack(lua, c.luaFormat, c.values), line) << c.luaFormat << " " << c.values;
    }
}

TEST(StructLibTest, UnpackReadsBackWhatPackWrote) {
    LuaWithStruct lua;
    // struct.unpack returns the values followed by the next position, which counts from 1 and so
    // is #packed + 1 after a full read. The fractions used are exact in binary, so they compare
    // equal even after passing through a 4-byte float.
    const std::string chunk = R"(
        local parts = {}
        for _, case in ipairs{
            {'<bBhHiI', {-1, 255, -2, 65535, -123456789, 4000000000}},
            {'>i2I3i8', {-300, 70000, -1099511627776}},
            {'!4<bifd', {7, -9, 1.5, -2.25}},
            {'<s', {'zero-terminated'}},
        } do
            local packed = struct.pack(case[1], unpack(case[2]))
            local out = {struct.unpack(case[1], packed)}
            assert(out[#out] == #packed + 1, 'next position after ' .. case[1])
            for i, v in ipairs(case[2]) do assert(out[i] == v, case[1] .. ' item ' .. i .. ': ' .. tostring(out[i])) end
            parts[#parts + 1] = case[1] .. '=' .. struct.size((case[1]:gsub('s', 'c1')))
        end
        return table.concat(parts, ' ')
    )";
    // '!4<bifd' takes 20: the byte, 3 of padding, 4 for i, 4 for f, then d at offset 12, because
    // '!4' caps its alignment at 4. '<s' has no fixed size, so the chunk swaps the s for c1 and
    // gets 1.
    EXPECT_EQ(lua.eval(chunk), "<bBhHiI=14 >i2I3i8=13 !4<bifd=20 <s=1");
}

TEST(StructLibTest, CountedStringsAndStartOffset) {
    LuaWithStruct lua;
    // The 3 is used up by B, so c0 looks for a string in the next argument, which is number 3
    // counting the format.
    EXPECT_EQ(lua.eval("return struct.pack('<Bc0', 3)"),
              "error: bad argument #3 to 'pack' (string expected, got no value)");
    // In unpack, c0 takes its length from the number read just before it and that number is not
    // returned: B gives 3, c0 gives 'abc', and the next position is 1 + 1 + 3 = 5.
    EXPECT_EQ(
        lua.eval("local s = struct.pack('<B', 3) .. 'abcdef' local v, n = struct.unpack('<Bc0', s) return v .. n"),
        "abc5");
    // Starting at 3 skips 'xx'; the bytes 1 and 0 read as 1, low byte first, and the next position
    // is 5.
    EXPECT_EQ(lua.eval("local a, n = struct.unpack('<h', 'xx\\1\\0', 3) return a .. ',' .. n"), "1,5");
}

TEST(StructLibTest, BadInputRaisesClearErrors) {
    LuaWithStruct lua;
    const std::pair<const char*, const char*> cases[] = {
        {"return struct.pack('<q', 1)", "error: struct: invalid format option 'q'"},
        {"return struct.pack('<i9', 1)", "error: struct: integral size 9 out of limits [1,8]"},
        {"return struct.pack('!3<i', 1)", "error: struct: alignment 3 is not a power of 2"},
        {"return struct.pack('<i', 'x')", "error: bad argument #2 to 'pack' (number expected, got string)"},
        {"return struct.pack('<c5', 'abc')", "error: bad argument #2 to 'pack' (string too short)"},
        {"return struct.unpack('<i', 'ab')", "error: struct.unpack: data string too short"},
        {"return struct.unpack('<s', 'ab')", "error: struct.unpack: unfinished string in data"},
        {"return struct.unpack('<i', 'abcd', 9)", "error: bad argument #3 to 'unpack' (offset out of bounds)"},
        {"return struct.size('<is')", "error: bad argument #1 to 'size' (options 'c0' - 's' have undefined sizes)"},
        // More results than the Lua stack holds: the partial results go, the message still gets through.
        {"return struct.unpack(string.rep('b', 20000), string.rep('x', 20000))",
         "error: struct.unpack: too many results"},
    };
    // The chunks share one state on purpose, so an error that damaged it would show up in a later
    // case or in the size check below, where 1 + 2 + 4 = 7 as nothing is padded without '!'.
    for (const auto& [chunk, expected] : cases) EXPECT_EQ(lua.eval(chunk), expected) << chunk;
    EXPECT_EQ(lua.eval("return tostring(struct.size('<bhi'))"), "7") << "the state stays usable after errors";
}

} // namespace
