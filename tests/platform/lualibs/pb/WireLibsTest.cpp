// pb.buffer, pb.slice and pb.conv: hand-written wire data.
#include <gtest/gtest.h>

#include <string>

#include "PbLuaState.h"

namespace {

using pbtest::PbLuaState;

class WireLibsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(lua.run("pb = require 'pb'; buffer = require 'pb.buffer'; slice = require 'pb.slice'\n"
                          "conv = require 'pb.conv'"),
                  "");
    }
    std::string hex(const std::string& expression) const { return lua.eval("return pb.tohex(" + expression + ")"); }
    PbLuaState lua;
};

TEST_F(WireLibsTest, PackWritesEachLetterAsTheWireFormatSays) {
    struct Case {
        const char* pack;
        const char* hex;
    };
    const Case cases[] = {
        {"'v', 300", "AC 02"},
        {"'v', 0", "00"},
        {"'v', 18446744073709551615ULL", "FF FF FF FF FF FF FF FF FF 01"},
        {"'v', -1", "FF FF FF FF FF FF FF FF FF 01"},
        {"'i', -2", "FE FF FF FF FF FF FF FF FF 01"},
        {"'j', -2", "03"},
        {"'j', 2147483647", "FE FF FF FF 0F"},
        {"'u', 4294967295", "FF FF FF FF 0F"},
        {"'I', -9223372036854775807LL - 1", "80 80 80 80 80 80 80 80 80 01"},
        {"'J', -9223372036854775807LL - 1", "FF FF FF FF FF FF FF FF FF 01"},
        {"'U', 1ULL", "01"},
        {"'d', 1", "01 00 00 00"},
        {"'x', 4294967295", "FF FF FF FF"},
        {"'y', -1", "FF FF FF FF"},
        {"'q', 1", "01 00 00 00 00 00 00 00"},
        {"'Y', -2", "FE FF FF FF FF FF FF FF"},
        {"'f', 1.0", "00 00 80 3F"},
        {"'F', 1.0", "00 00 00 00 00 00 F0 3F"},
        {"'b b', true, false", "01 00"},
        {"'s', 'AB'", "02 41 42"},
        {"'c', 'AB'", "41 42"},
        {"'v(vv)v', 10, 8, 1, 5", "0A 02 08 01 05"},
        {"'((v))', 1", "02 01 01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(std::string("buffer.pack(") + c.pack + ")"), c.hex) << c.pack;
    }
}

TEST_F(WireLibsTest, UnpackReadsBackWhatPackWrote) {
    EXPECT_EQ(lua.run("local b = buffer.new()\n"
                      "b:pack('v i j u I J U d x y q X Y b f F s c', 300, -5, -6, 7, -8LL, -9LL, 10ULL, 11, 12, -13,\n"
                      "       14, 15ULL, -16LL, true, 0.5, -0.25, 'str', 'raw')\n"
                      "local s = slice.new(b:result())\n"
                      "local v = { s:unpack('v i j u I J U d x y q X Y b f F s c', 3) }\n"
                      "local want = { 300, -5, -6, 7, -8LL, -9LL, 10ULL, 11, 12, -13, 14ULL, 15ULL, -16LL, true,\n"
                      "               0.5, -0.25, 'str', 'raw' }\n"
                      "for i = 1, #want do assert(v[i] == want[i], 'value ' .. i .. ': ' .. tostring(v[i])) end\n"
                      "assert(#s == 0 and s:unpack('v') == nil)"),
              "");
}

TEST_F(WireLibsTest, SliceMovesEntersAndLeaves) {
    EXPECT_EQ(lua.run("local s = slice.new(pb.fromhex('0A 03 08 96 01 10 05'))\n"
                      "assert(s:unpack('@') == 1)\n"
                      "local tag = s:unpack('v'); assert(tag == 10)\n"
                      "assert(s:enter() and s:level() == 1 and #s == 3)\n"
                      "local t, v = s:unpack('vv'); assert(t == 8 and v == 150)\n"
                      "assert(s:unpack('v') == nil, 'the nested run ends here')\n"
                      "assert(s:leave() and s:level() == 0)\n"
                      "assert(select(2, s:unpack('vv')) == 5)\n"
                      "assert(s:unpack('*v', 1) == 10 and s:unpack('+@', 3) == 5)\n"
                      "local a, p = s:unpack('*(v)@', 2); assert(a == 8 and p == 6, 'the format letters do the same')\n"
                      "local part = slice.new('xx\\8\\1yy', 3, 4); assert(#part == 2 and select(2, part:unpack('vv')) == 1)\n"
                      "assert(not s:leave())"),
              "");
}

TEST_F(WireLibsTest, BadDataAndBadFormatsAreErrors) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"slice.new('\\255'):unpack('v')", "truncated varint at byte 1"},
        {"slice.new('\\1\\2'):unpack('d')", "truncated fixed32 at byte 1"},
        {"slice.new('\\5ab'):unpack('s')", "length runs past the end of the data at byte 1"},
        {"slice.new('\\5ab'):enter()", "length runs past the end of the data at byte 1"},
        {"slice.new('ab'):unpack('*', 9)", "position outside the current view"},
        {"slice.new('ab'):unpack('?')", "invalid format letter '?'"},
        {"slice.new('ab'):unpack(')')", "')' outside any nested run"},
        {"slice.new({})", "bad argument #1 to 'pb.slice.new' (string expected, got table)"},
        {"buffer.pack('i', 2^31)", "bad argument #2 to 'pb.buffer.pack' (value out of range"},
        {"buffer.pack('u', -1)", "value out of range"},
        {"buffer.pack('v', 0.5)", "number has no integer representation"},
        {"buffer.pack('U', -1)", "value is no unsigned 64-bit integer"},
        {"buffer.pack('b', 1)", "boolean expected, got number"},
        {"buffer.pack('s', nil)", "string expected, got nil"},
        {"buffer.pack('(v', 1)", "'(' without ')'"},
        {"buffer.pack(')')", "')' without '('"},
        {"buffer.pack('z', 1)", "invalid format letter 'z'"},
        {"buffer.new():pack('v', {})", "bad argument #3 to 'pb.Buffer:pack' (integer expected, got table)"},
        {"buffer.new().pack(5, 'v')", "pb.Buffer expected, got number"},
        {"conv.encode_int32(2^40)", "value out of range"},
        {"conv.decode_int32('x')", "integer expected, got string"},
    };
    for (const Case& c : cases) {
        const std::string error = lua.run(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << "\n  gave: " << error;
    }
}

TEST_F(WireLibsTest, AFailedPackLeavesTheBufferAsItWas) {
    EXPECT_EQ(lua.run("local b = buffer.new('\\1')\n"
                      "assert(not pcall(b.pack, b, 'vvv', 1, 2, 'x'))\n"
                      "assert(b:result() == '\\1' and #b == 1)\n"
                      "assert(b:pack('v', 2) == b and b:result() == '\\1\\2' and b:result(2) == '\\2' and b:result(-1) == '\\2')\n"
                      "assert(b:reset():result() == '' and tostring(b):find('pb.Buffer'))"),
              "");
}

TEST_F(WireLibsTest, ConversionsMatchTheWireFormat) {
    struct Case {
        const char* expression;
        const char* value;
    };
    const Case cases[] = {
        {"conv.encode_int32(-1)", "4294967295"},
        {"conv.decode_int32(4294967295)", "-1"},
        {"conv.decode_int32(18446744073709551615ULL)", "-1"},
        {"conv.encode_uint32(-1)", "4294967295"},
        {"conv.decode_uint32(4294967296 + 5)", "5"},
        {"conv.encode_sint32(-1)", "1"},
        {"conv.encode_sint32(-2147483648)", "4294967295"},
        {"conv.decode_sint32(3)", "-2"},
        {"conv.encode_int64(-1)", "18446744073709551615ULL"},
        {"conv.decode_int64(18446744073709551615ULL)", "-1LL"},
        {"conv.encode_uint64(5)", "5ULL"},
        {"conv.decode_uint64(-1)", "18446744073709551615ULL"},
        {"conv.encode_sint64(-9223372036854775807LL - 1)", "18446744073709551615ULL"},
        {"conv.decode_sint64(18446744073709551614ULL)", "9223372036854775807LL"},
        {"conv.encode_float(1.0)", "1065353216"},
        {"conv.decode_float(1065353216)", "1"},
        {"conv.encode_double(1.0)", "4607182418800017408ULL"},
        {"conv.decode_double(4607182418800017408ULL)", "1"},
        {"conv.decode_float(conv.encode_float(0.1)) == 0.1", "false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua.eval(std::string("return tostring(") + c.expression + ")"), c.value) << c.expression;
    }
}

TEST(PbIoTest, DumpAndReadRoundTripBinaryFiles) {
    PbLuaState lua;
    lua.setString("path", std::string(GC_BINARY_DIR) + "/pb_io_test.bin");
    EXPECT_EQ(lua.run("local io = require 'pb.io'\n"
                      "assert(io.dump(path, '\\0\\1', '\\255'))\n"
                      "assert(io.read(path) == '\\0\\1\\255')\n"
                      "os.remove(path)\n"
                      "assert(not pcall(io.read, path))"),
              "");
}

} // namespace
