// pb.buffer, pb.slice, pb.conv, pb.io and pb.unsafe: hand-written wire data.
#include <gtest/gtest.h>

#include <string>

#include "PbLuaState.h"

namespace {

using pbtest::PbLuaState;

// A piece of Lua source and the text it has to yield. The test that owns the table decides whether
// expected is the whole result or just a fragment of an error message.
struct Case {
    const char* code;
    const char* expected;
};

// Googletest builds a new fixture for each test and with it a new Lua state, so an option set with
// pb.option in one test can't reach another. Rows of one table do share a state.
class WireLibsTest : public ::testing::Test {
protected:
    // The modules go into globals because later calls to run and eval are chunks of their own and
    // would not see this chunk's locals. An empty string from run means no error; if the assertion
    // fails, the test body is skipped.
    void SetUp() override {
        ASSERT_EQ(lua.run("pb = require 'pb'; buffer = require 'pb.buffer'; slice = require 'pb.slice'\n"
                          "conv = require 'pb.conv'"),
                  "");
    }
    std::string hex(const std::string& expression) const { return lua.eval("return pb.tohex(" + expression + ")"); }
    // Takes a half-open range. The message is searched for a fragment, so a position that Lua puts
    // in front does no harm. A chunk that succeeds gives an empty string, in which the fragment
    // isn't found, so a missing error fails too.
    void expectErrors(const Case* begin, const Case* end) const {
        for (const Case* c = begin; c != end; ++c) {
            const std::string error = lua.run(c->code);
            EXPECT_NE(error.find(c->expected), std::string::npos) << c->code << "\n  gave: " << error;
        }
    }
    PbLuaState lua;
};

TEST_F(WireLibsTest, PackWritesEachLetterAsTheWireFormatSays) {
    // A varint holds seven bits per byte, lowest first, with the top bit set while more follow:
    // 300 is 2 * 128 + 44, so AC (44 + 128) and 02. A negative 'i' is widened to 64 bits and takes
    // ten bytes, while 2^32 + 1 is cut to its low 32 bits and gives 01. 'j' and 'J' fold the sign
    // into the lowest bit, so -2 becomes 3. The fixed-width letters write the low byte first.
    const Case cases[] = {
        {"'v', 300", "AC 02"},
        {"'v', 0", "00"},
        {"'v', 18446744073709551615ULL", "FF FF FF FF FF FF FF FF FF 01"},
        {"'v', -1", "FF FF FF FF FF FF FF FF FF 01"},
        {"'v', '#0x10'", "10"},
        {"'i', -2", "FE FF FF FF FF FF FF FF FF 01"},
        {"'i', 2^32 + 1", "01"},
        {"'j', -2", "03"},
        {"'j', 2147483647", "FE FF FF FF 0F"},
        {"'u', 4294967295", "FF FF FF FF 0F"},
        {"'u', -1", "FF FF FF FF 0F"},
        {"'I', -9223372036854775807LL - 1", "80 80 80 80 80 80 80 80 80 01"},
        {"'J', -9223372036854775807LL - 1", "FF FF FF FF FF FF FF FF FF 01"},
        {"'U', 1ULL", "01"},
        {"'d', 1", "01 00 00 00"},
        {"'x', 4294967295", "FF FF FF FF"},
        {"'y', -1", "FF FF FF FF"},
        {"'q', 1", "01 00 00 00 00 00 00 00"},
        {"'Y', -2", "FE FF FF FF FF FF FF FF"},
        {"'f', 1.0", "00 00 80 3F"},
        {"'F', '1'", "00 00 00 00 00 00 F0 3F"},
        {"'b b b', true, false, 0", "01 00 01"},
        {"'s', 'AB'", "02 41 42"},
        {"'t S', 'A', 'B'", "01 41 01 42"},
        {"'c', buffer('AB')", "41 42"},
        {"'v(vv)v', 10, 8, 1, 5", "0A 02 08 01 05"},
        {"'((v))', 1", "02 01 01"},
        {"'vv#', 10, 1, 1", "0A 01 01"},
    };
    // Brackets put the byte length before what they enclose: 'v(vv)v' writes 0A, then 02 for the
    // two bytes 08 01, then 05. Nested ones count the inner length as well, so '((v))' gives 02 01
    // 01. '#' does the same afterwards: its argument 1 leaves one byte in front and puts the
    // length of the rest there.
    for (const Case& c : cases) {
        EXPECT_EQ(hex(std::string("buffer.pack(") + c.code + ")"), c.expected) << c.code;
    }
}

TEST_F(WireLibsTest, BuffersAreCallableAndTheirFunctionsAreMethodsToo) {
    // pack and reset return the buffer itself, so calls can be chained. result(2) gives the bytes
    // from position 2 on, and result(-1) the last one. In the failing pack, 1 and 2 are valid and
    // only the table is refused, so the length of 0 shows that a partial write is taken back. That
    // pack also runs after delete, which empties the buffer but leaves it usable.
    EXPECT_EQ(lua.run("local b = buffer('\\1', '\\2')\n"
                      "assert(#b == 2 and b:result() == '\\1\\2' and buffer.result(b, 2) == '\\2' and b:result(-1) == '\\2')\n"
                      "assert(b:pack('v', 3) == b and b:tohex() == '01 02 03' and b:tohex(2, 2) == '02')\n"
                      "assert(b:reset('x', buffer('y')) == b and b:result() == 'xy', 'reset uses its arguments')\n"
                      "b:delete()\n"
                      "assert(#b == 0 and tostring(b):find('pb.Buffer: ', 1, true))\n"
                      "assert(not pcall(b.pack, b, 'vvv', 1, 2, {}))\n"
                      "assert(#b == 0, 'a failed pack leaves the buffer as it was')"),
              "");
}

TEST_F(WireLibsTest, UnpackReadsBackWhatPackWrote) {
    // The trailing 3 is the length for 'c', whose bytes carry no length of their own. 0.5 and
    // -0.25 have exact binary forms, so they survive the 32-bit 'f' and can be compared with ==.
    // Reading past the end is no error: the first value that is missing comes back as nil and
    // reading stops there, so '\1' read with 'vvv' gives two results, 1 and nil.
    EXPECT_EQ(lua.run("local b = buffer.new()\n"
                      "b:pack('v i j u I J U d x y q X Y b f F s c', 300, -5, -6, 7, -8, -9, 10, 11, 12, -13,\n"
                      "       14, 15, -16, true, 0.5, -0.25, 'str', 'raw')\n"
                      "local s = slice(b:result())\n"
                      "local v = { s:unpack('v i j u I J U d x y q X Y b f F s c', 3) }\n"
                      "local want = { 300, -5, -6, 7, -8, -9, 10, 11, 12, -13, 14, 15, -16, true, 0.5, -0.25, 'str', 'raw' }\n"
                      "for i = 1, #want do assert(v[i] == want[i], 'value ' .. i .. ': ' .. tostring(v[i])) end\n"
                      "assert(#s == 0 and s:unpack('v') == nil)\n"
                      "local a, b2, c = slice.unpack('\\1\\2', 'vvv')\n"
                      "assert(a == 1 and b2 == 2 and c == nil and select('#', slice.unpack('\\1', 'vvv')) == 2)\n"
                      "pb.option 'int64_as_cdata'\n"
                      "assert(slice.unpack('\\1', 'I') == 1LL)"),
              "");
}

TEST_F(WireLibsTest, SliceViewsCountLevelsFromOne) {
    // The bytes are key 0A, length 3, the content 08 96 01 (8 and 150), then 10 05. enter() reads
    // the length and opens a view on positions 3 to 5, so level 1 already stands at 6 when it is
    // asked. enter(3, 4) takes its range from the arguments instead and doesn't move the outer
    // position, which is why '@' gives 1 after leaving. '*' jumps to a position and '+' moves by a
    // distance; 99 is held to 8, one past the seven bytes.
    EXPECT_EQ(lua.run("local s = slice.new(pb.fromhex('0A 03 08 96 01 10 05'))\n"
                      "assert(s:level() == 1 and s:unpack('@') == 1)\n"
                      "assert(s:unpack('v') == 10)\n"
                      "assert(s:enter() == s and s:level() == 2 and #s == 3)\n"
                      "assert(s:unpack('@') == 1, 'positions count from the view')\n"
                      "local t, v = s:unpack('vv'); assert(t == 8 and v == 150)\n"
                      "assert(s:unpack('v') == nil, 'the view ends here')\n"
                      "local pos, start, stop = s:level(1)\n"
                      "assert(pos == 6 and start == 1 and stop == 7)\n"
                      "local same, level = s:leave()\n"
                      "assert(same == s and level == 1)\n"
                      "assert(select(2, s:unpack('vv')) == 5)\n"
                      "assert(s:unpack('*v', 1) == 10 and s:unpack('+@', 3) == 5 and s:unpack('*@', 99) == 8)\n"
                      "s:unpack('*', 1)\n"
                      "s:enter(3, 4)\n"
                      "assert(s:level() == 2 and s:result() == '\\8\\150')\n"
                      "s:leave()\n"
                      "assert(s:unpack('@') == 1, 'leaving a range resumes where reading was')\n"
                      "local part = slice('xx\\8\\1yy', 3, 4); assert(#part == 2 and select(2, part:unpack('vv')) == 1)\n"
                      "assert(part:reset('\\5') == part and part:unpack('v') == 5)\n"
                      "part:delete(); assert(#part == 0 and tostring(part):find('pb.Slice: ', 1, true))"),
              "");
}

TEST_F(WireLibsTest, BadDataAndBadFormatsAreErrors) {
    // Offsets count from 1 and name where the value starts: in '\5ab' the length 5 has just two
    // bytes behind it, yet the error points at 1. The format is argument 1 in the method call too,
    // as the buffer isn't counted. Rows run in order in one state, so a row that relies on numbers
    // being wrapped belongs above those that switch on check_ranges.
    const Case cases[] = {
        {"slice.new('\\255'):unpack('v')", "invalid varint value at offset 1"},
        {"slice.new('\\1\\2'):unpack('d')", "invalid fixed32 value at offset 1"},
        {"slice.new('\\1\\2'):unpack('X')", "invalid fixed64 value at offset 1"},
        {"slice.new('\\5ab'):unpack('s')", "invalid bytes value at offset 1"},
        {"slice.new('ab'):unpack('c', 3)", "invalid sub string at offset 1"},
        {"slice.new('\\5ab'):enter()", "bytes wireformat expected at offset 1"},
        {"slice.new('ab'):leave(3)", "level (3) exceed max level 1"},
        {"slice.new('ab'):unpack('?')", "invalid formater: '?'"},
        {"slice.new({})", "bad argument #1 to 'new' (string/buffer/slice expected, got table)"},
        {"buffer.pack('v', {})", "bad argument #2 to 'pack' (number/string expected, got table)"},
        {"buffer.pack('v', 'abc')", "integer format error: 'abc'"},
        {"buffer.pack('i', {})", "number expected for type 'int32', got table"},
        {"buffer.pack('s', nil)", "string/buffer/slice expected, got nil"},
        {"buffer.pack('(v', 1)", "unmatch '(' in format"},
        {"buffer.pack(')')", "unexpected ')' in format"},
        {"buffer.pack('z', 1)", "invalid formater: 'z'"},
        {"buffer.pack('#', 5)", "invalid length: 5"},
        {"buffer.new():pack('v', {})", "bad argument #2 to 'pack' (number/string expected, got table)"},
        {"buffer.result(5)", "pb.Buffer expected, got number"},
        {"pb.option 'check_ranges'; buffer.pack('i', 2^31)", "value out of range for int32"},
        {"pb.option 'check_ranges'; buffer.pack('v', 0.5)", "number has no integer representation"},
        {"pb.option 'check_ranges'; conv.encode_int32(2^40)", "value out of range"},
        {"conv.decode_int32({})", "number/string expected, got table"},
    };
    expectErrors(std::begin(cases), std::end(cases));
}

TEST_F(WireLibsTest, ConversionsWrapAsLuaProtobufDoes) {
    // With default options 64-bit results are Lua numbers, so encode_int32(-1) is 2^64 - 1 rounded
    // to a double and printed with 14 digits. The cdata and string options keep all digits. These
    // two rows stand last because the option they set stays on in the shared state. encode_float
    // gives the bits of the 32-bit value as an integer; 0.1 loses digits on that way and doesn't
    // come back equal.
    const Case cases[] = {
        {"conv.encode_int32(-1)", "1.844674407371e+19"},
        {"conv.encode_int32(5)", "5"},
        {"conv.decode_int32(4294967295)", "-1"},
        {"conv.decode_int32(2^32 + 7)", "7"},
        {"conv.encode_uint32(-1)", "4294967295"},
        {"conv.decode_uint32(4294967296 + 5)", "5"},
        {"conv.encode_sint32(-1)", "1"},
        {"conv.encode_sint32(-2147483648)", "4294967295"},
        {"conv.decode_sint32(3)", "-2"},
        {"conv.encode_sint64(-2)", "3"},
        {"conv.decode_sint64(3)", "-2"},
        {"conv.decode_sint64('#0xFFFFFFFFFFFFFFFE')", "9.2233720368548e+18"},
        {"conv.encode_float(1.0)", "1065353216"},
        {"conv.decode_float(1065353216)", "1"},
        {"conv.encode_double(1.0)", "4.6071824188e+18"},
        {"conv.decode_double(4607182418800017408)", "1"},
        {"conv.decode_float(conv.encode_float(0.1)) == 0.1", "false"},
        {"(function() pb.option 'int64_as_cdata'; return conv.encode_int32(-1) end)()", "18446744073709551615ULL"},
        {"(function() pb.option 'int64_as_string'; return conv.decode_sint64(18446744073709551614ULL) end)()",
         "#9223372036854775807"},
    };
    for (const Case& c : cases) {
        // The code lands inside tostring(...), so it has to be one expression. Rows that first set
        // an option therefore wrap their statements in a function and call it on the spot.
        EXPECT_EQ(lua.eval(std::string("return tostring(") + c.code + ")"), c.expected) << c.code;
    }
}

TEST_F(WireLibsTest, UnsafeTakesPointersAndLengths) {
    // The bytes 8 and 7 are the key of field 1 as a varint (1 * 8 + 0) and its value. decode reads
    // them as a message and finds a = 7, while the slice shows the raw key 8 first. The pointer
    // carries no length, so n has to go with it.
    EXPECT_EQ(lua.run("local unsafe = require 'pb.unsafe'\n"
                      "assert(pb.loadproto('syntax = \"proto3\"; message U { int32 a = 1; }', 'u.proto'))\n"
                      "local bytes = '\\8\\7'\n"
                      "local p, n = unsafe.touserdata(bytes)\n"
                      "assert(type(p) == 'userdata' and n == 2)\n"
                      "assert(unsafe.decode('U', p, n).a == 7 and unsafe.slice(p, n):unpack('v') == 8)\n"
                      "assert(unsafe.use('local') == false and not pcall(unsafe.use, 'other'))"),
              "");
}

TEST(PbIoTest, DumpAndReadRoundTripBinaryFiles) {
    PbLuaState lua;
    // Handing the path over as a global avoids quoting it inside Lua source.
    lua.setString("path", std::string(GC_BINARY_DIR) + "/pb_io_test.bin");
    // The zero byte and 255 would show a file cut at a terminator or treated as text. Once the
    // file is gone, read has to raise an error, not return nil.
    EXPECT_EQ(lua.run("local io = require 'pb.io'\n"
                      "assert(io.dump(path, '\\0\\1', '\\255'))\n"
                      "assert(io.read(path) == '\\0\\1\\255')\n"
                      "os.remove(path)\n"
                      "assert(not pcall(io.read, path))"),
              "");
}

} // namespace
