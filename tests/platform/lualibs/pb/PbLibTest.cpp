// pb.encode, pb.decode, pb.pack and pb.unpack as scripts of lua-protobuf use them, with the
// default options: values, wire bytes and error texts.
#include "platform/lualibs/pb/PbOpeners.h"

#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <string>

#include "PbLuaState.h"
#include "support/LogCapture.h"

namespace {

using pbtest::PbLuaState;

// How a test uses the two texts varies. The encode test takes code as a table constructor and
// compares expected exactly, the error test takes a whole chunk, and the malformed data test takes
// hex bytes. The last two look for expected inside the error message.
struct Case {
    const char* code;
    const char* expected;
};

class PbLibTest : public ::testing::Test {
protected:
    // The three names are set as globals on purpose: every run() compiles a separate chunk, and
    // locals of one chunk are gone in the next. A failed ASSERT here keeps the test body from
    // running against missing schemas.
    void SetUp() override {
        ASSERT_EQ(lua.run("pb = require 'pb'; buffer = require 'pb.buffer'; ref = require 'allkinds_reference'"), "");
        ASSERT_EQ(lua.loadProto("allkinds.proto"), "");
        ASSERT_EQ(lua.loadProto("legacy.proto"), "");
    }
    // Goes through eval, which throws on a Lua error, so an encode that fails ends the test with
    // that error text instead of a confusing comparison. The result is upper-case hex with a space
    // between bytes.
    std::string hex(const std::string& expression) const { return lua.eval("return pb.tohex(" + expression + ")"); }
    // Each case's code fails with an error that contains the expected text.
    void expectErrors(const Case* begin, const Case* end) const {
        for (const Case* c = begin; c != end; ++c) {
            // run() gives "" when the chunk succeeds, and a non-empty text is not found in "", so
            // a case that unexpectedly works is reported too. Searching for a part of the message
            // leaves the chunk name and position that Lua may put in front out of the comparison.
            const std::string error = lua.run(c->code);
            EXPECT_NE(error.find(c->expected), std::string::npos) << c->code << "\n  gave: " << error;
        }
    }
    // Google Test builds a new fixture for each test, so an option set in one test, such as
    // int64_as_cdata, does not carry over to the next.
    PbLuaState lua;
};

// ---- opening ----

TEST(PbOpenersTest, EveryModuleIsReachableThroughRequire) {
    PbLuaState lua;
    // pb.unsafe has no opener of its own in the list PbLuaState runs, yet require must find it
    // like the others. Comparing with package.loaded shows that require hands out the registered
    // table and not a second copy.
    EXPECT_EQ(lua.run("for _, name in ipairs { 'pb', 'pb.io', 'pb.conv', 'pb.buffer', 'pb.slice', 'pb.unsafe' } do\n"
                      "  assert(type(require(name)) == 'table', name)\n"
                      "  assert(package.loaded[name] == require(name), name)\n"
                      "end\n"
                      "assert(require('pb').encode and require('pb.conv').encode_sint32 and require('pb.unsafe').decode)\n"
                      "assert(require('pb.buffer').new and require('pb.slice').new and require('pb.io').read)"),
              "");
}

// Both states are alive at once, so a schema store shared by the whole process would make Only
// visible in the second one and fail the last check. Type names come back with a leading dot even
// when asked for without it.
TEST(PbOpenersTest, EachLuaStateHasItsOwnSchemas) {
    PbLuaState first;
    PbLuaState second;
    ASSERT_EQ(first.run("assert(require('pb').loadproto('syntax = \"proto3\"; message Only { int32 a = 1; }'))"), "");
    EXPECT_EQ(first.run("assert(require('pb').type('Only') == '.Only')"), "");
    EXPECT_EQ(second.run("assert(require('pb').type('Only') == nil)"), "");
}

TEST(PbOpenersTest, LibprotobufMessagesGoToTheEngineLog) {
    // Built before anything is logged, so that the openers have already run when libprotobuf emits
    // its warning.
    PbLuaState lua;
    const testsupport::LogCapture log;
    GOOGLE_LOG(WARNING) << "a message of libprotobuf's own";
    EXPECT_TRUE(log.contains("a message of libprotobuf's own"));
}

// ---- encode ----

TEST_F(PbLibTest, EncodeWritesTheWireBytesOfEachValueForm) {
    // A tag is the field number times 8 plus the wire type: f_int32 is field 3, so 3 * 8 + 0 =
    // 0x18, and 150 follows as 96 01. A negative int32 or enum is sign-extended to 64 bits and
    // takes ten bytes, while uint32 -1 wraps to 2^32 - 1 and takes five. Zigzag turns sint32 -1
    // into 1. By default numbers are cut to fit: 2^32 + 5 becomes 5 and 1.9 becomes 1.
    const Case cases[] = {
        {"{ f_int32 = 150 }", "18 96 01"},
        {"{ f_int32 = -1 }", "18 FF FF FF FF FF FF FF FF FF 01"},
        {"{ f_int32 = 2^32 + 5 }", "18 05"},
        {"{ f_int32 = 1.9 }", "18 01"},
        {"{ f_int32 = '150' }", "18 96 01"},
        {"{ f_int64 = '#-2' }", "20 FE FF FF FF FF FF FF FF FF 01"},
        {"{ f_int64 = '#0x10' }", "20 10"},
        {"{ f_int64 = 1LL }", "20 01"},
        {"{ f_uint64 = 18446744073709551615ULL }", "30 FF FF FF FF FF FF FF FF FF 01"},
        {"{ f_uint32 = -1 }", "28 FF FF FF FF 0F"},
        {"{ f_sint32 = -1 }", "38 01"},
        {"{ f_fixed32 = 1 }", "4D 01 00 00 00"},
        {"{ f_double = '0.5' }", "09 00 00 00 00 00 00 E0 3F"},
        {"{ f_bool = 0 }", "68 01"},
        {"{ f_bool = 'no' }", "68 01"},
        {"{ f_bool = false }", ""},
        {"{ f_string = 'testing' }", "72 07 74 65 73 74 69 6E 67"},
        {"{ f_bytes = buffer('ab') }", "7A 02 61 62"},
        {"{ f_enum = 'GREEN' }", "80 01 02"},
        {"{ f_enum = 2 }", "80 01 02"},
        {"{ f_enum = 'NEGATIVE' }", "80 01 FD FF FF FF FF FF FF FF FF 01"},
        {"{ f_item = {} }", "8A 01 00"},
        {"{ f_item = { id = 1 }, extra = 5, [7] = true }", "8A 01 02 08 01"},
        {"{ packed_int32 = { 3, 270 } }", "92 01 03 03 8E 02"},
        {"{ packed_int32 = {} }", ""},
        {"{ packed_int32 = { 1, nil, 3 } }", "92 01 01 01"},
        {"{ unpacked_int32 = { 3, 270 } }", "B0 01 03 B0 01 8E 02"},
        {"{ m_string_int = { a = 1 } }", "D2 01 05 0A 01 61 10 01"},
        {"{ m_string_int = { a = 0 } }", "D2 01 03 0A 01 61"},
        {"{ f_int32 = 0, f_string = '', f_enum = 'COLOR_NONE' }", ""},
        {"{ o_int32 = 0 }", "80 02 00"},
        {"{ c_number = 0 }", "F0 01 00"},
        {"{ c_name = 'a', c_number = 1 }", "EA 01 01 61"},
    };
    // An empty expected text means that nothing is written, which is the rule for proto3 zero
    // values and empty lists. A field with presence differs: o_int32 and c_number are written even
    // when 0. A list ends at its first nil, so { 1, nil, 3 } gives one element. A map entry keeps
    // its key but drops a zero value. Booleans follow Lua truth, so 0 and 'no' are true. With two
    // oneof members set, only c_name, the lower number, is written.
    for (const Case& c : cases) {
        EXPECT_EQ(hex(std::string("pb.encode('kinds.AllKinds', ") + c.code + ")"), c.expected) << c.code;
    }
}

TEST_F(PbLibTest, EncodeAppendsToAGivenBufferAndWritesFieldsInNumberOrder) {
    // The buffer starts with FF, which must stay in front of the new bytes. The table lists name
    // first, yet 08 03 (id) comes before 12 01 78 (name), because the order follows field numbers
    // and not the Lua table. The call returns the same buffer object it was given.
    EXPECT_EQ(lua.run("local b = buffer('\\255')\n"
                      "assert(pb.encode('kinds.Item', { name = 'x', id = 3 }, b) == b)\n"
                      "assert(pb.tohex(b) == 'FF 08 03 12 01 78', pb.tohex(b))"),
              "");
}

TEST_F(PbLibTest, ExtensionsAreFieldsOfTheTypeTheyExtend) {
    // The extension tags take two bytes: A0 06 is 32 + 6 * 128 = 800, which is field 100 as
    // varint, and AA 06 is 810, field 101 with a length. They follow the plain field 5A (field 11)
    // and are read back under their short names.
    EXPECT_EQ(hex("pb.encode('legacy.Settings', { id = 'a', level = 3, tags = { 'x' } })"), "5A 01 61 A0 06 03 AA 06 01 78");
    EXPECT_EQ(lua.run("local m = pb.decode('legacy.Settings', pb.fromhex('5A 01 61 A0 06 03 AA 06 01 78'))\n"
                      "assert(m.id == 'a' and m.level == 3 and m.tags[1] == 'x')"),
              "");
}

TEST_F(PbLibTest, PackAndUnpackTakeTheFieldsInNumberOrder) {
    // Values are matched by position, so a nil holds the place of a field that is left out;
    // without it 'x' would be taken for id. Unpacking empty data still returns three values, one
    // per field, so a caller can rely on the positions.
    EXPECT_EQ(lua.run("assert(pb.pack('kinds.Item', 3, 'x') == pb.encode('kinds.Item', { id = 3, name = 'x' }))\n"
                      "assert(pb.pack('kinds.Item', nil, 'x') == pb.encode('kinds.Item', { name = 'x' }))\n"
                      "local id, name, children = pb.unpack(pb.pack('kinds.Item', 3, 'x'), 'kinds.Item')\n"
                      "assert(id == 3 and name == 'x' and #children == 0)\n"
                      "assert(select('#', pb.unpack('', 'kinds.Item')) == 3)"),
              "");
}

// ---- decode ----

TEST_F(PbLibTest, EveryFieldKindSurvivesARoundTripExactlyWithCdataIntegers) {
    // The option is needed for an exact comparison: a double holds integers exactly only up to
    // 2^53, so larger 64-bit values would come back rounded.
    EXPECT_EQ(lua.run("pb.option 'int64_as_cdata'\n"
                      "ref.check(pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', ref.table())))"),
              "");
}

TEST_F(PbLibTest, SixtyFourBitIntegersDecodeAsNumbers) {
    // The inputs mix numbers, '#' strings and LuaJIT cdata, but the results must be plain numbers.
    // Each value is exact as a double, 2^63 being a power of two. The map key matters as well: a
    // cdata key is looked up by object identity, so m_int64_item[12] would find nothing if keys
    // were decoded as cdata.
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', {\n"
                      "  f_int64 = -5, f_uint64 = 2^63, f_sint64 = '#-7', f_fixed64 = 7ULL, f_sfixed64 = -2LL,\n"
                      "  m_int64_item = { [12] = { id = 1 } } }))\n"
                      "for _, k in ipairs { 'f_int64', 'f_uint64', 'f_sint64', 'f_fixed64', 'f_sfixed64' } do\n"
                      "  assert(type(m[k]) == 'number', k)\n"
                      "end\n"
                      "assert(string.format('%d %d %d', m.f_int64, m.f_sint64, m.f_sfixed64) == '-5 -7 -2')\n"
                      "assert(m.f_uint64 == 2^63 and m.f_fixed64 == 7 and m.m_int64_item[12].id == 1)"),
              "");
}

TEST_F(PbLibTest, Proto3MessagesDecodeWithDefaultsAndEmptyLists) {
    // Empty data separates the two kinds of field. Those without presence read as zero values,
    // with empty tables for lists and maps. Those with presence (a message, an optional field,
    // oneof members) stay nil, so a script can tell absent from zero.
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.AllKinds', '')\n"
                      "assert(m.f_int32 == 0 and m.f_string == '' and m.f_bool == false and m.f_enum == 'COLOR_NONE')\n"
                      "assert(m.f_int64 == 0 and m.f_double == 0)\n"
                      "assert(next(m.packed_int32) == nil and next(m.r_item) == nil and next(m.m_string_int) == nil)\n"
                      "assert(m.f_item == nil and m.o_int32 == nil and m.choice == nil and m.c_name == nil)"),
              "");
}

TEST_F(PbLibTest, EnumNumbersWithoutANameDecodeAsNumbers) {
    // 20 05 is field 4 with value 5, and the two 48 tags are elements of field 9. Only 1 has a
    // name there, so the list mixes 'CALM' with the plain number 5. Encoding takes names and
    // numbers side by side as well, and a number without a name such as 77 is kept.
    EXPECT_EQ(lua.run("local m = pb.decode('legacy.Settings', pb.fromhex('20 05 48 01 48 05'))\n"
                      "assert(m.mood == 5 and m.moods[1] == 'CALM' and m.moods[2] == 5)\n"
                      "m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', { f_enum = 77, r_enum = { 1, 'NEGATIVE' } }))\n"
                      "assert(m.f_enum == 77 and m.r_enum[1] == 'RED' and m.r_enum[2] == 'NEGATIVE')"),
              "");
}

TEST_F(PbLibTest, OneofMembersNameThemselvesInTheOneofField) {
    // The second message carries both members on the wire, c_name as EA 01 01 61 and then c_number
    // as F0 01 05. The later one wins, so choice names c_number.
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', { c_item = { id = 2 } }))\n"
                      "assert(m.choice == 'c_item' and m.c_item.id == 2)\n"
                      "m = pb.decode('kinds.AllKinds', pb.fromhex('EA 01 01 61 F0 01 05'))\n"
                      "assert(m.choice == 'c_number' and m.c_number == 5)"),
              "");
}

TEST_F(PbLibTest, DecodeFillsAGivenTableAndKeepsItsSubTables) {
    // Decoding merges into what is there. The message field reuses the existing sub-table, with
    // its metatable and extra keys, and the list is appended to: it starts with id 9 and gains id
    // 4 as its second element. A caller who wants only the new elements has to pass a table with
    // empty lists.
    EXPECT_EQ(lua.run("local mt = {}\n"
                      "local item = setmetatable({ keep = true }, mt)\n"
                      "local list = { { id = 9 } }\n"
                      "local t = { keep = 1, f_item = item, r_item = list }\n"
                      "local bytes = pb.encode('kinds.AllKinds', { f_item = { id = 3 }, r_item = { { id = 4 } } })\n"
                      "assert(pb.decode('kinds.AllKinds', bytes, t) == t and t.keep == 1)\n"
                      "assert(t.f_item == item and getmetatable(item) == mt and item.keep and item.id == 3)\n"
                      "assert(t.r_item == list and #list == 2 and list[2].id == 4)"),
              "");
}

TEST_F(PbLibTest, DataMayBeAStringASliceOrABuffer) {
    // The slice has two leading bytes that unpack('c', 2) consumes, so decoding must begin at its
    // current position and not at the start of the data. The last check runs after the decode and
    // still sees 08 03, so decoding does not move the slice forward. The type name is accepted
    // with or without its leading dot.
    EXPECT_EQ(lua.run("local bytes = pb.encode('kinds.Item', { id = 3 })\n"
                      "local s = require('pb.slice').new('\\1\\2' .. bytes)\n"
                      "s:unpack('c', 2)\n"
                      "assert(pb.decode('.kinds.Item', s).id == 3)\n"
                      "assert(pb.decode('kinds.Item', buffer(bytes)).id == 3)\n"
                      "assert(pb.tohex(buffer(bytes)) == '08 03' and pb.tohex(s) == '08 03')"),
              "");
}

// A group has no length, so skipping it means reading its inner fields up to the matching end tag
// A4 06. The inner 08 01 looks like id = 1 but belongs to the group. If any skip took too few or
// too many bytes, the final 08 05 would be misread.
TEST_F(PbLibTest, UnknownFieldsAreSkipped) {
    // Field 100 as varint, as bytes, as fixed32 and as a group, then id = 5.
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.Item', pb.fromhex('A0 06 01 A2 06 02 41 42 A5 06 01 02 03 04 A3 06 08 01 A4 06 08 05'))\n"
                      "assert(m.id == 5 and m.name == '')"),
              "");
}

// ---- errors ----

TEST_F(PbLibTest, WrongValuesAreArgumentErrorsNamingTheField) {
    // The argument number tells which part is wrong: #1 the type name, #2 the value, #3 the
    // buffer. For nested values only the innermost field is named, and a bad map key is reported
    // as field 'key'. Conversion goes one way: a numeric string is fine for a number field, but a
    // number is refused for a string field. The last case contains itself, so only the level limit
    // ends the recursion.
    const Case cases[] = {
        {"pb.encode('kinds.AllKinds', { f_int32 = 'x' })", "bad argument #2 to 'encode' (number expected for field 'f_int32', got string)"},
        {"pb.encode('kinds.AllKinds', { f_int32 = {} })", "number expected for field 'f_int32', got table"},
        {"pb.encode('kinds.AllKinds', { f_int64 = require('ffi').new('int[1]') })", "number expected for field 'f_int64', got cdata"},
        {"pb.encode('kinds.AllKinds', { f_double = 'x' })", "number expected for field 'f_double', got string"},
        {"pb.encode('kinds.AllKinds', { f_string = 5 })", "string expected for field 'f_string', got number"},
        {"pb.encode('kinds.AllKinds', { f_enum = 'BLUE' })", "can not encode unknown enum 'BLUE' at field 'f_enum'"},
        {"pb.encode('kinds.AllKinds', { f_enum = true })", "number/string expected at field 'f_enum', got boolean"},
        {"pb.encode('kinds.AllKinds', { f_item = 3 })", "table expected at field 'f_item', got number"},
        {"pb.encode('kinds.AllKinds', { packed_int32 = 1 })", "table expected at field 'packed_int32', got number"},
        {"pb.encode('kinds.AllKinds', { f_item = { children = { {}, { name = false } } } })", "string expected for field 'name', got boolean"},
        {"pb.encode('kinds.AllKinds', { m_string_int = { [1] = 1 } })", "string expected for field 'key', got number"},
        {"pb.encode('kinds.Nope', {})", "bad argument #1 to 'encode' (type 'kinds.Nope' does not exists)"},
        {"pb.encode('kinds.Item', 'x')", "bad argument #2 to 'encode' (table expected, got string)"},
        {"pb.encode('kinds.Item', {}, 5)", "bad argument #3 to 'encode' (pb.Buffer expected, got number)"},
        {"pb.decode('kinds.Nope', '')", "bad argument #1 to 'decode' (type 'kinds.Nope' does not exists)"},
        {"pb.decode('kinds.Item', {})", "bad argument #2 to 'decode' (string/buffer/slice expected, got table)"},
        {"pb.decode(nil, '')", "bad argument #1 to 'decode' (string expected, got nil)"},
        {"local t = { id = 1 }; t.children = { t }; pb.encode('kinds.Item', t)", "message too many levels"},
    };
    expectErrors(std::begin(cases), std::end(cases));
    // The failed calls above ran in this same state and broke off in the middle of encoding. A
    // full round trip here would show leftover bytes or a level count that was not reset.
    EXPECT_EQ(lua.run("pb.option 'int64_as_cdata'\n"
                      "ref.check(pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', ref.table())))"),
              "")
        << "the state stays usable after the errors";
}

TEST_F(PbLibTest, MalformedDataIsAnErrorNamingTheOffset) {
    // Offsets count from 1. In 08 the tag is byte 1 and the missing value would be byte 2, while a
    // lone FF breaks off inside the tag at 1. Offsets inside a sub-message still count from the
    // start of the whole data: in 1A 03 08 FF FF the bad varint is reported at 4. A7 06 is field
    // 100 with wire type 7, since 0xA7 ends in the bits 111.
    const Case cases[] = {
        {"08", "invalid varint value at offset 2"},
        {"08 FF", "invalid varint value at offset 2"},
        {"FF", "invalid varint value at offset 1"},
        {"12 05 41", "un-finished bytes (len 5 at offset 3)"},
        {"10 05", "type mismatch for field 'name' at offset 2, bytes expected for type string, got varint"},
        {"0D 01 02 03 04", "type mismatch for field 'id' at offset 2, varint expected for type int32, got 32bit"},
        {"1A 03 08 FF FF", "invalid varint value at offset 4"},
        {"A3 06 08 01", "un-finished group at offset 3"},
        {"A7 06", "invalid wire type 7 at offset 3"},
    };
    for (const Case& c : cases) {
        // The hex text is passed as a global and turned into bytes inside the chunk, so all cases
        // share the same line of Lua.
        lua.setString("wire", c.code);
        const std::string error = lua.run("pb.decode('kinds.Item', pb.fromhex(wire))");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.code << "\n  gave: " << error;
    }
    // Starts from 08 01 (id = 1) and wraps it 200 times. 26 is 3 * 8 + 2, the tag of the children
    // field, and 's' puts the length in front, so each pass adds one level. The data is well
    // formed, which leaves the depth as the only reason to fail.
    const std::string deep = lua.run("local pack = require('pb.buffer').pack\n"
                                     "local bytes = pack('vv', 8, 1)\n"
                                     "for i = 1, 200 do bytes = pack('vs', 26, bytes) end\n"
                                     "pb.decode('kinds.Item', bytes)");
    EXPECT_NE(deep.find("message too many levels"), std::string::npos) << deep;
}

} // namespace
