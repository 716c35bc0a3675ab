// pb.buffer, pb.slice, pb.conv, pb.io and pb.unsafe: hand-written wire data.
#include <gtest/gtest.h>

#include <string>

#include "PbLuaState.h"

namespace {

using pbtest::PbLuaState;

// One row of a test table. What `code` must be depends on the loop that reads it: a bare argument
// list for `buffer.pack`, a single expression for the conversions, or a whole chunk for
// `expectErrors`.
struct Case {
    const char* code;
    // Matched in full by the pack and conversion loops, but only as a substring by `expectErrors`,
    // so an error row needs a text that is specific enough to tell its error from others.
    const char* expected;
};

// GoogleTest builds a new fixture object for each test, so tests don't share a `lua` member.
// Within one test all chunks run in the same state, so globals, loaded schemas and options set by
// one chunk can affect the next.
class WireLibsTest : public ::testing::Test {
protected:
    // The modules are assigned without `local` because later `run` and `eval` calls are separate
    // chunks and can reach them only as globals. `run` gives back the error text, empty on
    // success, and a fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_EQ(lua.run("pb = require 'pb'; buffer = require 'pb.buffer'; slice = require 'pb.slice'\n"
                          "conv = require 'pb.conv'"),
                  "");
    }
    // The text is pasted into a call, so it must be a Lua expression, not a statement. The result
    // is upper-case byte pairs split by spaces, such as "AC 02".
    std::string hex(const std::string& expression) const { return lua.eval("return pb.tohex(" + expression + ")"); }
    // Runs the half-open range `[begin, end)` in table order against the one shared state, so a
    // row that sets an option can change what the rows after it see.
    void expectErrors(const Case* begin, const Case* end) const {
        for (const Case* c = begin; c != end; ++c) {
            // A chunk that raises nothing returns an empty text, in which no non-empty `expected`
            // can be found, so a missing error fails the row too.
            const std::string error = lua.run(c->code);
            // A non-fatal check: the remaining rows still run, and the printed chunk shows which
            // one failed.
            EXPECT_NE(error.find(c->expected), std::string::npos) << c->code << "\n  gave: " << error;
        }
    }
    PbLuaState lua;
};

// Compares packed bytes in full, so a change in integer width, sign extension, byte order or
// length prefix shows up at once.
TEST_F(WireLibsTest, PackWritesEachLetterAsTheWireFormatSays) {
    // 300 is binary 10 0101100: the low seven bits 2C gain the continuation bit and give AC, then
    // 02 follows. 'i' keeps the low 32 bits, so 2^32 + 1 packs as 01, but sign-extends negatives
    // to ten bytes, while 'u' turns -1 into five. 'j' is zigzag, so -2 becomes 3. Parentheses put
    // a length before their content: '((v))' with 1 gives 02 01 01. '#' takes a one-based position
    // and prefixes everything from there on: position 5 in "abcdefg" inserts 03 before "efg", and
    // the position just past the end inserts 00.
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
        {"'vv#', 10, 1, 2", "0A 01 01"},
        {"'vvv#', 1, 2, 3, 1", "03 01 02 03"},
        {"'v#', 5, 2", "05 00"},
        {"'c#', 'abcdefg', 5", "61 62 63 64 03 65 66 67"},
        {"'v', '#0xFFFFFFFFFFFFFFFF'", "FF FF FF FF FF FF FF FF FF 01"},
        {"'I', '#-9007199254740993'", "FF FF FF FF FF FF FF EF FF 01"},
        {"'U', '18446744073709551615'", "FF FF FF FF FF FF FF FF FF 01"},
        {"'J', '#-9223372036854775808'", "FF FF FF FF FF FF FF FF FF 01"},
        {"'X', '#0x123456789ABCDEF0'", "F0 DE BC 9A 78 56 34 12"},
        {"'q', '---1'", "FF FF FF FF FF FF FF FF"},
        {"'i', '#0xFFFFFFFF'", "FF FF FF FF FF FF FF FF FF 01"},
    };
    // Each row holds only the arguments, so the call is built around it here, and the row text is
    // printed on failure to identify it.
    for (const Case& c : cases) {
        EXPECT_EQ(hex(std::string("buffer.pack(") + c.code + ")"), c.expected) << c.code;
    }
}

// Checks that the same functions work as `buffer.f(b)` and `b:f()`, that some also take plain
// strings or slices, and that `pack` and `reset` return the buffer for chaining.
TEST_F(WireLibsTest, BuffersAreCallableAndTheirFunctionsAreMethodsToo) {
    // Positions count from one and negative ones from the end, so `result(-1)` of two bytes is the
    // last byte. After `delete` the buffer is empty but still usable, which the later `reset`
    // relies on. The failing 'vvv' has two good values before the table, so a length of 0
    // afterwards proves that bytes already written for the call are rolled back.
    EXPECT_EQ(
        lua.run(
            "local b = buffer('\\1', '\\2')\n"
            "assert(#b == 2 and b:result() == '\\1\\2' and buffer.result(b, 2) == '\\2' and b:result(-1) == '\\2')\n"
            "assert(b:pack('v', 3) == b and b:tohex() == '01 02 03' and b:tohex(2, 2) == '02')\n"
            "assert(b:reset('x', buffer('y')) == b and b:result() == 'xy', 'reset uses its arguments')\n"
            "b:delete()\n"
            "assert(#b == 0 and tostring(b):find('pb.Buffer: ', 1, true))\n"
            "assert(not pcall(b.pack, b, 'vvv', 1, 2, {}))\n"
            "assert(#b == 0, 'a failed pack leaves the buffer as it was')\n"
            "assert(buffer.tohex('ab') == '61 62' and buffer.tohex('abc', 2) == '62 63' and "
            "buffer.tohex('abc', -1) == '63')\n"
            "assert(slice.tohex('ab') == '61 62' and buffer.tohex(slice('xyz', 2)) == '79 7A')\n"
            "assert(b:reset('\\1\\2\\3') == b and buffer.tohex(b, 2, 2) == '02' and pb.tohex('\\255') == "
            "'FF')"),
        "");
}

// Round trip between `pack` and `unpack`, first with small values, then with 64-bit ones that a
// Lua number can't hold exactly.
TEST_F(WireLibsTest, UnpackReadsBackWhatPackWrote) {
    // The trailing 3 is the byte count for 'c', which stores no length of its own. Wide values
    // that a double can't represent come back as '#' strings, while 2^63 is exact and stays a
    // number; X returns -1 as '#18446744073709551615' because it reads unsigned. Reading past the
    // end yields one nil and stops, so 'vvv' on a single byte returns two results, not three. The
    // cdata option comes last because it changes how integers are returned, which would upset the
    // string comparisons before it.
    EXPECT_EQ(
        lua.run(
            "local b = buffer.new()\n"
            "b:pack('v i j u I J U d x y q X Y b f F s c', 300, -5, -6, 7, -8, -9, 10, 11, 12, -13,\n"
            "       14, 15, -16, true, 0.5, -0.25, 'str', 'raw')\n"
            "local s = slice(b:result())\n"
            "local v = { s:unpack('v i j u I J U d x y q X Y b f F s c', 3) }\n"
            "local want = { 300, -5, -6, 7, -8, -9, 10, 11, 12, -13, 14, 15, -16, true, 0.5, -0.25, 'str', 'raw' }\n"
            "for i = 1, #want do assert(v[i] == want[i], 'value ' .. i .. ': ' .. tostring(v[i])) end\n"
            "assert(#s == 0 and s:unpack('v') == nil)\n"
            "local wide = buffer.pack('v I J U q X Y', '#18446744073709551615', '#-9007199254740993',\n"
            "                         '#9007199254740993', 2^63, '#0x8000000000000001', -1, "
            "'#-9223372036854775807')\n"
            "local got = { slice.unpack(wide, 'v I J U q X Y') }\n"
            "local exact = { '#18446744073709551615', '#-9007199254740993', '#9007199254740993', 2^63,\n"
            "                '#9223372036854775809', '#18446744073709551615', '#-9223372036854775807' }\n"
            "for i = 1, #exact do assert(got[i] == exact[i], 'wide value ' .. i .. ': ' .. "
            "tostring(got[i])) end\n"
            "assert(buffer.pack('v I J U q X Y', unpack(got)) == wide, 'they pack back to the same bytes')\n"
            "local a, b2, c = slice.unpack('\\1\\2', 'vvv')\n"
            "assert(a == 1 and b2 == 2 and c == nil and select('#', slice.unpack('\\1', 'vvv')) == 2)\n"
            "pb.option 'int64_as_cdata'\n"
            "assert(slice.unpack('\\1', 'I') == 1LL)"),
        "");
}

// Follows one slice through nested views, checking both the position inside a view and the place
// where the outer view resumes.
TEST_F(WireLibsTest, SliceViewsCountLevelsFromOne) {
    // After the tag 0A, `enter` reads the length 03 and opens a view on 08 96 01, where 96 01 is
    // 22 + 128 = 150. Level 1 already stands at 6, behind that content, so `leave` continues with
    // 10 05. '*' sets an absolute position and '+' a relative one: reading 10 from position 1
    // leaves 2, plus 3 gives 5, and 99 is clamped to 8, one past the seven bytes. `enter(3, 4)`
    // opens an inclusive range instead and does not move the outer position.
    EXPECT_EQ(
        lua.run("local s = slice.new(pb.fromhex('0A 03 08 96 01 10 05'))\n"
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

// Pins the wording as well as the failure: offsets count from one, and argument numbers point at
// the offending value.
TEST_F(WireLibsTest, BadDataAndBadFormatsAreErrors) {
    // '\255' has its continuation bit set with no byte after it, and '\5ab' promises five bytes
    // but holds two. In `pack('vi', 1, 'abc')` the format is argument 1, so the bad value is #3;
    // the method form leaves `self` out of the count. With one byte written, '#' accepts positions
    // 1 and 2, hence the errors for 0 and 3. The int32 range errors need 'check_ranges', as values
    // wrap without it, so rows that depend on wrapping don't belong after those.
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
        {"buffer.pack('i', {})", "bad argument #2 to 'pack' (number/'#number' expected for type 'int32', got table)"},
        {"buffer.pack('vi', 1, 'abc')",
         "bad argument #3 to 'pack' (number/'#number' expected for type 'int32', got string)"},
        {"buffer.pack('U', nil)", "number/'#number' expected for type 'uint64', got nil"},
        {"buffer.pack('i', 1e308)", "bad argument #2 to 'pack' (number has no integer representation)"},
        {"buffer.pack('v', 2^64)", "bad argument #2 to 'pack' (number has no integer representation)"},
        {"buffer.pack('U', '#18446744073709551616')", "number has no integer representation"},
        {"buffer.pack('f', 'x')", "number expected for type 'float', got string"},
        {"buffer.pack('v#', 1, 0)", "invalid length: 0"},
        {"buffer.pack('v#', 1, 3)", "invalid length: 3"},
        {"slice.new('ab'):unpack('c')", "format argument exceed"},
        {"slice.unpack('ab', 'v*')", "bad argument #2 to 'unpack' (format argument exceed)"},
        {"slice.new('ab'):unpack('+')", "format argument exceed"},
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
        {"conv.encode_int32('abc')", "integer format error: 'abc'"},
        {"conv.encode_uint32('1-')", "integer format error: '1-'"},
        {"conv.encode_sint32(1e308)", "bad argument #1 to 'encode_sint32' (number has no integer representation)"},
        {"conv.decode_sint64(0/0)", "number has no integer representation"},
    };
    expectErrors(std::begin(cases), std::end(cases));
}

// Checks the numeric conversions without any buffer, including wrapping to 32 bits, zigzag, and
// the bit patterns of floats.
TEST_F(WireLibsTest, ConversionsWrapAsLuaProtobufDoes) {
    // Zigzag decoding maps 3 to -2, and 2^64 - 2 to 2^63 - 1, which no double holds, so it comes
    // back as a '#' string. 2^64 - 1 decodes to -2^63, which is exact and stays a number. Likewise
    // the bits of 1.0 fit a double but those of 0.1 don't. 0.1 survives the double round trip but
    // not the float one, which rounds to single precision. Rows that set an option are wrapped in
    // a function to remain one expression, and stand last because the state is shared.
    const Case cases[] = {
        {"conv.encode_int32(-1)", "-1"},
        {"conv.encode_int32(0xFFFFFFFF)", "-1"},
        {"conv.encode_int32(2^31)", "-2147483648"},
        {"conv.decode_int32(conv.encode_int32(-1))", "-1"},
        {"conv.encode_int32('---1')", "-1"},
        {"conv.encode_int32('#-0x10')", "-16"},
        {"conv.encode_int32('+-+7')", "-7"},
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
        {"conv.decode_sint64('#0xFFFFFFFFFFFFFFFE')", "#9223372036854775807"},
        {"conv.encode_sint64('#-9223372036854775808')", "#18446744073709551615"},
        {"conv.decode_sint64('#18446744073709551615')", "-9.2233720368548e+18"},
        {"conv.encode_sint64(-2^52)", "9.007199254741e+15"},
        {"conv.encode_sint64('#9007199254740993')", "#18014398509481986"},
        {"conv.encode_uint32('#0x1FFFFFFFF')", "4294967295"},
        {"conv.encode_float('1.5')", "1069547520"},
        {"conv.encode_double(0.1)", "#4591870180066957722"},
        {"conv.decode_double(conv.encode_double(0.1)) == 0.1", "true"},
        {"conv.decode_double(conv.encode_double(-1e-300)) == -1e-300", "true"},
        {"conv.encode_float(1.0)", "1065353216"},
        {"conv.decode_float(1065353216)", "1"},
        {"conv.encode_double(1.0)", "4.6071824188e+18"},
        {"conv.decode_double(4607182418800017408)", "1"},
        {"conv.decode_float(conv.encode_float(0.1)) == 0.1", "false"},
        {"(function() pb.option 'int64_as_cdata'; return conv.encode_int32(-1) end)()", "-1LL"},
        {"(function() pb.option 'int64_as_hexstring'; return conv.encode_double(0.1) end)()", "#0x3FB999999999999A"},
        {"(function() pb.option 'int64_as_string'; return conv.decode_sint64(18446744073709551614ULL) end)()",
         "#9223372036854775807"},
    };
    for (const Case& c : cases) {
        // Comparing through `tostring` also tells a number from a '#' string or cdata. Lua prints
        // numbers with 14 significant digits, so 2^53 - 1 appears as 9.007199254741e+15.
        EXPECT_EQ(lua.eval(std::string("return tostring(") + c.code + ")"), c.expected) << c.code;
    }
}

// Three stages share the state: decoding from a pointer and length, loading a schema from raw
// bytes, then argument errors.
TEST_F(WireLibsTest, UnsafeTakesPointersAndLengths) {
    // `bytes` stays in a local so that the string remains reachable while `p` is in use. A length
    // of 0 decodes as an empty message, where the proto3 default makes `a` 0. `use` answers true
    // for 'local' and false for 'global', so false is not a failure here; an unknown name raises
    // an error. Ending on 'global' also leaves that mode selected for the chunks below.
    EXPECT_EQ(lua.run("local unsafe = require 'pb.unsafe'\n"
                      "assert(pb.loadproto('syntax = \"proto3\"; message U { int32 a = 1; }', 'u.proto'))\n"
                      "local bytes = '\\8\\7'\n"
                      "local p, n = unsafe.touserdata(bytes)\n"
                      "assert(type(p) == 'userdata' and n == 2)\n"
                      "assert(unsafe.decode('U', p, n).a == 7 and unsafe.slice(p, n):unpack('v') == 8)\n"
                      "local into = {}\n"
                      "assert(unsafe.decode('U', p, n, into) == into and into.a == 7 and unsafe.decode('U', p, 0).a "
                      "== 0)\n"
                      "assert(unsafe.use('local') == true and unsafe.use('global') == false and not pcall(unsafe.use, "
                      "'other'))"),
              "");
    // The import makes the descriptor types known, so that `pb.encode` can build a schema set in
    // binary form. `touserdata` returns pointer and length, which feed `load` directly. Success
    // reports the position one past the last byte, `#set + 1`; cutting the same data to 3 bytes
    // returns false and a position instead of raising an error.
    EXPECT_EQ(lua.run("local unsafe = require 'pb.unsafe'\n"
                      "assert(pb.loadproto('syntax = \"proto2\"; import \"google/protobuf/descriptor.proto\";', "
                      "'d.proto'))\n"
                      "local set = pb.encode('google.protobuf.FileDescriptorSet', { file = { { name = 'l.proto',\n"
                      "  message_type = { { name = 'L', field = { { name = 'x', number = 1, type = 'TYPE_INT32',\n"
                      "                                            label = 'LABEL_OPTIONAL' } } } } } } })\n"
                      "local ok, pos = unsafe.load(unsafe.touserdata(set))\n"
                      "assert(ok == true and pos == #set + 1 and pb.decode('L', '\\8\\3').x == 3)\n"
                      "local p = unsafe.touserdata(set)\n"
                      "ok, pos = unsafe.load(p, 3)\n"
                      "assert(ok == false and type(pos) == 'number', tostring(pos))"),
              "");
    // The extra parentheses around `touserdata('x')` cut its two results to the pointer alone,
    // which is how the missing-length rows arise. Where another argument follows the call, Lua
    // drops the length by itself, so -1 lands in argument 3.
    const Case cases[] = {
        {"require('pb.unsafe').decode('U', 'xx', 2)", "bad argument #2 to 'decode' (userdata expected, got string)"},
        {"require('pb.unsafe').decode('U', (require('pb.unsafe').touserdata('x')))",
         "bad argument #3 to 'decode' (number expected, got nil)"},
        {"require('pb.unsafe').decode('U', require('pb.unsafe').touserdata('x'), -1)",
         "bad argument #3 to 'decode' (value out of range"},
        {"require('pb.unsafe').decode('Nope', (require('pb.unsafe').touserdata('x')))",
         "bad argument #1 to 'decode' (type 'Nope' does not exists)"},
        {"local u = require('pb.unsafe'); u.decode('U', u.touserdata('x'), 1, 5)",
         "bad argument #4 to 'decode' (table expected, got number)"},
        {"require('pb.unsafe').load(nil, 0)", "bad argument #1 to 'load' (userdata expected, got nil)"},
        {"require('pb.unsafe').load((require('pb.unsafe').touserdata('x')))",
         "bad argument #2 to 'load' (number expected, got nil)"},
        {"require('pb.unsafe').slice(5, 1)", "bad argument #1 to 'slice' (userdata expected, got number)"},
        {"require('pb.unsafe').use()", "bad argument #1 to 'use' (string expected, got no value)"},
        {"require('pb.unsafe').use('shared')", "bad argument #1 to 'use' (invalid option 'shared')"},
        {"require('pb.unsafe').touserdata(1)",
         "bad argument #1 to 'touserdata' (string/buffer/slice expected, got number)"},
    };
    // Type 'U' must be known, or its rows would report a missing type on argument 1, as the 'Nope'
    // row does, rather than the argument under test.
    ASSERT_EQ(lua.run("assert(pb.loadproto('syntax = \"proto3\"; message U { int32 a = 1; }', 'u.proto'))"), "");
    expectErrors(std::begin(cases), std::end(cases));
}

// Uses a plain `TEST` with its own state, as it needs none of the fixture's globals and loads the
// modules it wants itself.
TEST(PbIoTest, DumpAndReadRoundTripBinaryFiles) {
    PbLuaState lua;
    // Handing the path over as a Lua global avoids pasting it into the source, where backslashes
    // or quotes would need escaping.
    lua.setString("path", std::string(GC_BINARY_DIR) + "/pb_io_test.bin");
    // Zero and high bytes show that nothing is cut short or translated. The number 7 is written as
    // its digit, and since a Lua decimal escape takes at most three digits, '\2557b' reads as byte
    // 255, then "7b". The file is removed before the second read, which both cleans up and sets up
    // the missing-file case. The path is searched for as plain text because characters such as '-'
    // and '.' are special in Lua patterns. I/O failures return nil and a message, whereas an
    // argument of the wrong type raises.
    EXPECT_EQ(lua.run("local io = require 'pb.io'\n"
                      "assert(io.dump(path, '\\0\\1', '\\255', 7, require('pb.buffer')('b')) == true)\n"
                      "assert(io.read(path) == '\\0\\1\\2557b')\n"
                      "os.remove(path)\n"
                      "local bytes, err = io.read(path)\n"
                      "assert(bytes == nil and err:find(path, 1, true) and err:find('No such file', 1, true), err)\n"
                      "local ok, err2 = io.dump(path .. '/no/such/folder/x', 'x')\n"
                      "assert(ok == nil and err2:find('No such file or directory', 1, true), err2)\n"
                      "assert(io.write() == true)\n"
                      "assert(not pcall(io.dump, path, {}), 'a table is no data')"),
              "");
}

} // namespace
