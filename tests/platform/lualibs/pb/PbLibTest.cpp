#include "platform/lualibs/pb/PbOpeners.h"

#include <gtest/gtest.h>

#include <string>

#include "PbLuaState.h"

namespace {

using pbtest::PbLuaState;

class PbLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(lua.run("pb = require 'pb'; ref = require 'allkinds_reference'\n"
                          "local ok, err = pb.loadproto(require('pb.io').read('" +
                          PbLuaState::dataDir() + "/allkinds.proto'), 'allkinds.proto')\n"
                          "assert(ok, err)"),
                  "");
    }
    PbLuaState lua;
};

// ---- opening ----

TEST(PbOpenersTest, EveryModuleIsReachableThroughRequire) {
    PbLuaState lua;
    EXPECT_EQ(lua.run("for _, name in ipairs { 'pb', 'pb.io', 'pb.conv', 'pb.buffer', 'pb.slice' } do\n"
                      "  assert(type(require(name)) == 'table', name)\n"
                      "  assert(package.loaded[name] == require(name), name)\n"
                      "end\n"
                      "assert(require('pb').encode and require('pb.conv').encode_sint32)\n"
                      "assert(require('pb.buffer').new and require('pb.slice').new and require('pb.io').read)"),
              "");
}

TEST(PbOpenersTest, EachStateHasItsOwnSchemas) {
    PbLuaState first;
    PbLuaState second;
    ASSERT_EQ(first.run("assert(require('pb').loadproto('syntax = \"proto3\"; message Only { int32 a = 1; }'))"), "");
    EXPECT_EQ(first.run("assert(require('pb').type('Only') == '.Only')"), "");
    EXPECT_EQ(second.run("assert(require('pb').type('Only') == nil)"), "");
}

// ---- round trips ----

TEST_F(PbLibTest, EveryFieldKindSurvivesARoundTrip) {
    EXPECT_EQ(lua.run("ref.check(pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', ref.table())))"), "");
}

TEST_F(PbLibTest, KnownBytesForSimpleFields) {
    struct Case {
        const char* table;
        const char* hex;
    };
    const Case cases[] = {
        {"{ f_int32 = 150 }", "18 96 01"},
        {"{ f_int32 = -1 }", "18 FF FF FF FF FF FF FF FF FF 01"},
        {"{ f_sint32 = -1 }", "38 01"},
        {"{ f_string = 'testing' }", "72 07 74 65 73 74 69 6E 67"},
        {"{ packed_int32 = { 3, 270 } }", "92 01 03 03 8E 02"},
        {"{ unpacked_int32 = { 3, 270 } }", "B0 01 03 B0 01 8E 02"},
        {"{ f_int64 = 1LL }", "20 01"},
        {"{ f_uint64 = 300 }", "30 AC 02"},
        {"{ f_int32 = 0, f_bool = false }", ""},
        {"{ o_int32 = 0 }", "80 02 00"},
        {"{ f_enum = 'GREEN' }", "80 01 02"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua.eval(std::string("return pb.tohex(pb.encode('kinds.AllKinds', ") + c.table + "))"), c.hex)
            << c.table;
    }
}

TEST_F(PbLibTest, SixtyFourBitFieldsDecodeAsFfiIntegers) {
    EXPECT_EQ(lua.run("local ffi = require 'ffi'\n"
                      "local m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', {\n"
                      "  f_int64 = 5, f_uint64 = 2^53, f_sint64 = -1LL, f_fixed64 = 7ULL, f_sfixed64 = -2 }))\n"
                      "assert(ffi.istype('int64_t', m.f_int64) and m.f_int64 == 5LL)\n"
                      "assert(ffi.istype('uint64_t', m.f_uint64) and m.f_uint64 == 9007199254740992ULL)\n"
                      "assert(ffi.istype('int64_t', m.f_sint64) and m.f_sint64 == -1LL)\n"
                      "assert(ffi.istype('uint64_t', m.f_fixed64) and ffi.istype('int64_t', m.f_sfixed64))\n"
                      "assert(type(m.f_int32) == 'number' and type(m.f_uint32) == 'number')"),
              "");
}

TEST_F(PbLibTest, Proto3ScalarsReadAsDefaultsWhileMessagesAndListsStayAbsent) {
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.AllKinds', '')\n"
                      "assert(m.f_int32 == 0 and m.f_string == '' and m.f_bool == false and m.f_enum == 'COLOR_NONE')\n"
                      "assert(m.f_int64 == 0LL and m.f_double == 0)\n"
                      "assert(m.f_item == nil and m.packed_int32 == nil and m.m_string_int == nil)\n"
                      "assert(m.o_int32 == nil and m.choice == nil and m.c_name == nil)"),
              "");
}

TEST_F(PbLibTest, UnknownFieldsAreSkippedOnDecode) {
    // Field 100 as varint, field 101 as bytes, field 102 as fixed32, then f_int32 = 5.
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.Item', pb.fromhex('A0 06 01 AA 06 02 41 42 B5 06 01 02 03 04 08 05'))\n"
                      "assert(m.id == 5 and m.name == '')"),
              "");
}

TEST_F(PbLibTest, DecodeFillsAGivenTableAndAcceptsASlice) {
    EXPECT_EQ(lua.run("local t = { keep = 1 }\n"
                      "local bytes = pb.encode('kinds.Item', { id = 3 })\n"
                      "assert(pb.decode('kinds.Item', bytes, t) == t and t.keep == 1 and t.id == 3)\n"
                      "local s = require('pb.slice').new('\\1\\2' .. bytes)\n"
                      "s:unpack('c', 2)\n"
                      "assert(pb.decode('.kinds.Item', s).id == 3)"),
              "");
}

TEST_F(PbLibTest, EnumsAcceptNamesAndNumbersAndDecodeUnknownNumbersAsNumbers) {
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', { f_enum = 77, r_enum = { 1, 'NEGATIVE' } }))\n"
                      "assert(m.f_enum == 77 and m.r_enum[1] == 'RED' and m.r_enum[2] == 'NEGATIVE')\n"
                      "assert(pb.enum('kinds.Color', 'NEGATIVE') == -3 and pb.enum('.kinds.Color', 2) == 'GREEN')\n"
                      "assert(pb.enum('kinds.Color', 'NOPE') == nil and pb.enum('kinds.Color', 9) == nil)"),
              "");
}

TEST_F(PbLibTest, EncodeIgnoresKeysThatNameNoField) {
    EXPECT_EQ(lua.eval("return pb.tohex(pb.encode('kinds.Item', { id = 1, extra = {}, [5] = true }))"), "08 01");
}

// ---- errors ----

TEST_F(PbLibTest, WrongLuaTypesAndRangesNameTheField) {
    struct Case {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"pb.encode('kinds.AllKinds', { f_int32 = 'x' })", "field 'f_int32': integer expected, got string"},
        {"pb.encode('kinds.AllKinds', { f_int32 = 1.5 })", "field 'f_int32': number has no integer representation"},
        {"pb.encode('kinds.AllKinds', { f_int32 = 2^31 })", "field 'f_int32': value out of range for int32"},
        {"pb.encode('kinds.AllKinds', { f_uint32 = -1 })", "field 'f_uint32': value out of range for uint32"},
        {"pb.encode('kinds.AllKinds', { f_uint64 = -1LL })", "field 'f_uint64': value out of range for uint64"},
        {"pb.encode('kinds.AllKinds', { f_int64 = 2^63 })", "field 'f_int64': value out of range for int64"},
        {"pb.encode('kinds.AllKinds', { f_int64 = require('ffi').new('int[1]') })", "field 'f_int64': integer expected, got cdata"},
        {"pb.encode('kinds.AllKinds', { f_double = '1' })", "field 'f_double': number expected, got string"},
        {"pb.encode('kinds.AllKinds', { f_bool = 1 })", "field 'f_bool': boolean expected, got number"},
        {"pb.encode('kinds.AllKinds', { f_string = 5 })", "field 'f_string': string expected, got number"},
        {"pb.encode('kinds.AllKinds', { f_enum = 'BLUE' })", "field 'f_enum': 'BLUE' is no value of enum kinds.Color"},
        {"pb.encode('kinds.AllKinds', { f_enum = true })", "field 'f_enum': enum name or number expected, got boolean"},
        {"pb.encode('kinds.AllKinds', { f_item = 3 })", "field 'f_item': table expected, got number"},
        {"pb.encode('kinds.AllKinds', { f_item = { children = { {}, { name = false } } } })",
         "field 'f_item.children[2].name': string expected, got boolean"},
        {"pb.encode('kinds.AllKinds', { packed_int32 = 1 })", "field 'packed_int32': table expected, got number"},
        {"pb.encode('kinds.AllKinds', { r_string = { 'a', 2 } })", "field 'r_string[2]': string expected, got number"},
        {"pb.encode('kinds.AllKinds', { m_string_int = { [1] = 1 } })", "field 'm_string_int[1]': string expected, got number"},
        {"pb.encode('kinds.AllKinds', { m_string_int = { a = 'b' } })", "field 'm_string_int[\"a\"]': integer expected, got string"},
        {"pb.encode('kinds.AllKinds', { m_int64_item = { [2] = { id = 'x' } } })", "field 'm_int64_item[2].id': integer expected"},
        {"pb.encode('kinds.AllKinds', { c_name = 'a', c_number = 1 })", "oneof 'choice' already has"},
        {"pb.encode('kinds.Nope', {})", "bad argument #1 to 'pb.encode' (unknown message type 'kinds.Nope')"},
        {"pb.encode('kinds.Color', {})", "unknown message type 'kinds.Color'"},
        {"pb.encode('kinds.Item', 'x')", "bad argument #2 to 'pb.encode' (table expected, got string)"},
        {"pb.decode('kinds.Item', {})", "bad argument #2 to 'pb.decode' (string or pb.slice expected, got table)"},
        {"pb.decode(nil, '')", "bad argument #1 to 'pb.decode' (string expected, got nil)"},
        {"pb.fields('kinds.Nope')", "unknown type 'kinds.Nope'"},
        {"pb.fromhex('0g')", "invalid hex digit at position 2"},
        {"pb.fromhex('abc')", "odd number of hex digits"},
    };
    for (const Case& c : cases) {
        const std::string error = lua.run(c.call);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.call << "\n  gave: " << error;
    }
    EXPECT_EQ(lua.run("ref.check(pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', ref.table())))"), "")
        << "the state stays usable after the errors";
}

TEST_F(PbLibTest, MalformedWireDataIsAnErrorWithThePlace) {
    struct Case {
        const char* hex;
        const char* message;
    };
    const Case cases[] = {
        {"08", "value of field 'id' missing at byte 1"},
        {"08 FF", "truncated varint at byte 2"},
        {"12 05 41", "length runs past the end of the data at byte 2"},
        {"0F 01", "invalid wire type 7 at byte 1"},
        {"00 01", "invalid field number 0 at byte 1"},
        {"1A 03 08 FF FF", "truncated varint at byte 4"},
        {"12 02 C3 28", "invalid UTF-8 in field 'name' at byte 3"},
        {"0B 08 01", "group not closed"},
    };
    for (const Case& c : cases) {
        lua.setString("wire", c.hex);
        const std::string error = lua.run("pb.decode('kinds.Item', pb.fromhex(wire))");
        EXPECT_NE(error.find("pb.decode 'kinds.Item': malformed data"), std::string::npos) << c.hex << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.hex << "\n  gave: " << error;
    }
    EXPECT_EQ(lua.run("assert(pb.decode('kinds.Item', pb.fromhex('08 05')).id == 5)"), "");
}

TEST_F(PbLibTest, ATableThatHoldsItselfFailsInsteadOfRecursingForever) {
    const std::string error = lua.run("local t = { id = 1 }; t.children = { t }; pb.encode('kinds.Item', t)");
    EXPECT_NE(error.find("messages nested too deep"), std::string::npos) << error;
}

TEST_F(PbLibTest, DeeplyNestedWireDataIsRefused) {
    // 200 levels of Item.children.
    const std::string error = lua.run("local pack = require('pb.buffer').pack\n"
                                      "local bytes = pack('vv', 8, 1)\n"
                                      "for i = 1, 200 do bytes = pack('vs', 26, bytes) end\n"
                                      "pb.decode('kinds.Item', bytes)");
    EXPECT_NE(error.find("malformed data"), std::string::npos) << error;
}

// ---- schemas ----

TEST_F(PbLibTest, LoadprotoReportsParseAndBuildErrorsAndKeepsTheOldTypes) {
    EXPECT_EQ(lua.run("local ok, err = pb.loadproto('message Broken { int32 a = ; }', 'broken.proto')\n"
                      "assert(ok == false and err:find('broken.proto:1:', 1, true), err)\n"
                      "ok, err = pb.loadproto('syntax = \"proto3\"; message B { Missing m = 1; }', 'b.proto')\n"
                      "assert(ok == false and err:find('Missing', 1, true), err)\n"
                      "assert(pb.type('kinds.Item') == '.kinds.Item' and pb.type('B') == nil)"),
              "");
}

TEST_F(PbLibTest, LoadingAFileAgainReplacesIt) {
    EXPECT_EQ(lua.run("assert(pb.loadproto('syntax = \"proto3\"; message V { int32 a = 1; }', 'v.proto'))\n"
                      "assert(pb.loadproto('syntax = \"proto3\"; message V { string a = 1; }', 'v.proto'))\n"
                      "assert(select(3, pb.field('V', 'a')) == 'string')"),
              "");
}

TEST_F(PbLibTest, ReflectionListsTypesFieldsAndDefaults) {
    EXPECT_EQ(lua.run("local name, basename, kind = pb.type('kinds.Item')\n"
                      "assert(name == '.kinds.Item' and basename == 'Item' and kind == 'message')\n"
                      "assert(select(3, pb.type('.kinds.Color')) == 'enum')\n"
                      "local seen = {}\n"
                      "for n, b, k in pb.types() do seen[n] = k end\n"
                      "assert(seen['.kinds.AllKinds'] == 'message' and seen['.kinds.Color'] == 'enum')\n"
                      "local fields = {}\n"
                      "for n, number, t, default, label, oneof in pb.fields('kinds.AllKinds') do\n"
                      "  fields[n] = { number, t, label, oneof or false, default }\n"
                      "end\n"
                      "assert(fields.f_int64[1] == 4 and fields.f_int64[2] == 'int64' and fields.f_int64[3] == 'optional')\n"
                      "assert(fields.f_item[2] == '.kinds.Item' and fields.f_enum[2] == '.kinds.Color')\n"
                      "assert(fields.packed_int32[3] == 'packed' and fields.unpacked_int32[3] == 'repeated')\n"
                      "assert(fields.c_name[4] == 'choice' and fields.o_int32[4] == false and fields.f_int32[5] == nil)\n"
                      "local n, number = pb.field('kinds.Color', 'GREEN')\n"
                      "assert(n == 'GREEN' and number == 2 and pb.field('kinds.Item', 'nope') == nil)\n"
                      "local d = pb.defaults('kinds.AllKinds')\n"
                      "assert(d.f_int32 == 0 and d.f_string == '' and d.f_enum == 'COLOR_NONE' and d.f_item == nil)\n"
                      "assert(d.c_name == nil and d.packed_int32 == nil)"),
              "");
}

TEST_F(PbLibTest, Proto2DefaultsAndRequiredFields) {
    EXPECT_EQ(lua.run("assert(pb.loadproto([[syntax = 'proto2'; package p2;\n"
                      "  message M { optional int32 a = 1 [default = 42]; required string r = 2;\n"
                      "              optional string s = 3 [default = 'hi']; }]], 'p2.proto'))\n"
                      "assert(pb.defaults('p2.M').a == 42 and pb.defaults('p2.M').s == 'hi')\n"
                      "assert(select(4, pb.field('p2.M', 'a')) == 42 and select(5, pb.field('p2.M', 'r')) == 'required')\n"
                      "local m = pb.decode('p2.M', pb.encode('p2.M', { a = 1 }))\n"
                      "assert(m.a == 1 and m.r == nil and m.s == nil)\n"
                      "local into = setmetatable({}, { __index = pb.defaults('p2.M') })\n"
                      "assert(pb.decode('p2.M', '', into).a == 42)"),
              "");
}

TEST_F(PbLibTest, ClearForgetsOneTypeOrEverything) {
    EXPECT_EQ(lua.run("pb.clear('kinds.Item')\n"
                      "assert(pb.type('kinds.Item') == nil and not pcall(pb.encode, 'kinds.Item', {}))\n"
                      "for n in pb.types() do assert(n ~= '.kinds.Item') end\n"
                      "assert(#pb.encode('kinds.AllKinds', { f_item = { id = 1 } }) == 5)\n"
                      "pb.clear()\n"
                      "assert(pb.type('kinds.AllKinds') == nil and pb.types()() == nil)"),
              "");
}

TEST_F(PbLibTest, LoadOfABrokenDescriptorSetGivesFalseAndThePosition) {
    EXPECT_EQ(lua.run("local ok, pos = pb.load('\\10\\50abc')\n"
                      "assert(ok == false and pos == 2, tostring(pos))\n"
                      "ok, pos = pb.load('\\10\\3\\10\\1x' .. '\\10\\4\\26\\2yy')\n"
                      "assert(ok == false and pos == 6, 'a file entry without a name: ' .. tostring(pos))\n"
                      "assert(pb.type('kinds.Item'))"),
              "");
}

TEST_F(PbLibTest, HexRoundTrip) {
    EXPECT_EQ(lua.eval("return pb.tohex('\\0\\1\\171\\255')"), "00 01 AB FF");
    EXPECT_EQ(lua.eval("return pb.tohex(pb.fromhex('00 01ab\\nFF'))"), "00 01 AB FF");
    EXPECT_EQ(lua.eval("return pb.tohex('')"), "");
}

} // namespace
