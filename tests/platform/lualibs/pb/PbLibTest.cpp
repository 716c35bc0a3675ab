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

// The test decides what code holds: a Lua statement, a table constructor or wire bytes in hex.
// expected is then the error text, the bytes or the printed value that goes with it.
struct Case {
    const char* code;
    const char* expected;
};

// Every test gets a new Lua state, so an option set with pb.option or a global left by one test
// does not reach the next.
class PbLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals pb, buffer and ref are set here for the scripts in the tests, which use them
        // without a require of their own.
        ASSERT_EQ(lua.run("pb = require 'pb'; buffer = require 'pb.buffer'; ref = require 'allkinds_reference'"), "");
        ASSERT_EQ(lua.loadProto("allkinds.proto"), "");
        ASSERT_EQ(lua.loadProto("legacy.proto"), "");
    }
    // pb.tohex gives upper-case pairs separated by spaces, so the expected bytes have to be
    // written the same way.
    std::string hex(const std::string& expression) const { return lua.eval("return pb.tohex(" + expression + ")"); }
    // Each case's code fails with an error that contains the expected text.
    void expectErrors(const Case* begin, const Case* end) const {
        // The text is searched for anywhere in the error, so a position that Lua puts in front
        // does not matter. Code that runs without an error gives an empty string and fails the
        // case.
        for (const Case* c = begin; c != end; ++c) {
            const std::string error = lua.run(c->code);
            EXPECT_NE(error.find(c->expected), std::string::npos) << c->code << "\n  gave: " << error;
        }
    }
    PbLuaState lua;
};

// ---- opening ----

TEST(PbOpenersTest, EveryModuleIsReachableThroughRequire) {
    PbLuaState lua;
    EXPECT_EQ(
        lua.run("for _, name in ipairs { 'pb', 'pb.io', 'pb.conv', 'pb.buffer', 'pb.slice', 'pb.unsafe' } do\n"
                "  assert(type(require(name)) == 'table', name)\n"
                "  assert(package.loaded[name] == require(name), name)\n"
                "end\n"
                "assert(require('pb').encode and require('pb.conv').encode_sint32 and require('pb.unsafe').decode)\n"
                "assert(require('pb.buffer').new and require('pb.slice').new and require('pb.io').read)"),
        "");
}

TEST(PbOpenersTest, EachLuaStateHasItsOwnSchemas) {
    // Both states are alive when the schema is loaded, so a schema store shared between them would
    // make the type visible in the second. Type names come back with a leading dot.
    PbLuaState first;
    PbLuaState second;
    ASSERT_EQ(first.run("assert(require('pb').loadproto('syntax = \"proto3\"; message Only { int32 a = 1; }'))"), "");
    EXPECT_EQ(first.run("assert(require('pb').type('Only') == '.Only')"), "");
    EXPECT_EQ(second.run("assert(require('pb').type('Only') == nil)"), "");
}

TEST(PbOpenersTest, LibprotobufMessagesGoToTheEngineLog) {
    PbLuaState lua;
    // The capture has to exist before the message is logged. The message uses libprotobuf's own
    // macro, so it takes the way the library's messages take.
    const testsupport::LogCapture log;
    GOOGLE_LOG(WARNING) << "a message of libprotobuf's own";
    EXPECT_TRUE(log.contains("a message of libprotobuf's own"));
}

// ---- encode ----

TEST_F(PbLibTest, EncodeWritesTheWireBytesOfEachValueForm) {
    // The first byte or two are the field key. 0x18 is 24, field 3 as a varint. 150 is 1 * 128 +
    // 22, written low group first as 96 01. A negative int32 is extended to 64 bits and takes ten
    // bytes, while uint32 -1 keeps 32 bits and takes five. 2^32 + 5 keeps its low 32 bits, so 5 is
    // written, and 1.9 loses its fraction. sint32 -1 is zigzag coded as 1. Booleans follow Lua's
    // truth rule, so 0 and 'no' count as true.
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
    for (const Case& c : cases) {
        // Fields at their default are left out, yet o_int32 and c_number are written at 0, because
        // for them being set carries meaning. A list ends at its first nil, so { 1, nil, 3 }
        // writes only 1. Keys that name no field, such as extra and 7, are passed over. A map
        // entry with value 0 keeps its key and drops the value.
        EXPECT_EQ(hex(std::string("pb.encode('kinds.AllKinds', ") + c.code + ")"), c.expected) << c.code;
    }
}

TEST_F(PbLibTest, EncodeAppendsToAGivenBufferAndWritesFieldsInNumberOrder) {
    // The byte FF already in the buffer must stay in front. The table names name first, but id has
    // the lower field number and is written first.
    EXPECT_EQ(lua.run("local b = buffer('\\255')\n"
                      "assert(pb.encode('kinds.Item', { name = 'x', id = 3 }, b) == b)\n"
                      "assert(pb.tohex(b) == 'FF 08 03 12 01 78', pb.tohex(b))"),
              "");
}

TEST_F(PbLibTest, ExtensionsAreFieldsOfTheTypeTheyExtend) {
    // A0 06 is the key of field 100 as a varint: 100 * 8 = 800 = 6 * 128 + 32. AA 06 is field 101
    // with a length. Both extensions follow the type's own field 11, whose key is 5A.
    EXPECT_EQ(hex("pb.encode('legacy.Settings', { id = 'a', level = 3, tags = { 'x' } })"),
              "5A 01 61 A0 06 03 AA 06 01 78");
    EXPECT_EQ(lua.run("local m = pb.decode('legacy.Settings', pb.fromhex('5A 01 61 A0 06 03 AA 06 01 78'))\n"
                      "assert(m.id == 'a' and m.level == 3 and m.tags[1] == 'x')"),
              "");
}

TEST_F(PbLibTest, PackAndUnpackTakeTheFieldsInNumberOrder) {
    // A nil argument leaves its field out but keeps its place, so name stays the second argument.
    // Empty data still unpacks to three values, one for each field of the type.
    EXPECT_EQ(lua.run("assert(pb.pack('kinds.Item', 3, 'x') == pb.encode('kinds.Item', { id = 3, name = 'x' }))\n"
                      "assert(pb.pack('kinds.Item', nil, 'x') == pb.encode('kinds.Item', { name = 'x' }))\n"
                      "local id, name, children = pb.unpack(pb.pack('kinds.Item', 3, 'x'), 'kinds.Item')\n"
                      "assert(id == 3 and name == 'x' and #children == 0)\n"
                      "assert(select('#', pb.unpack('', 'kinds.Item')) == 3)"),
              "");
}

// ---- decode ----

TEST_F(PbLibTest, EveryFieldKindSurvivesARoundTripExactlyWithCdataIntegers) {
    // The option has to be set before decoding. As plain numbers or "#" strings the 64-bit values
    // would have another type than in cdata mode.
    EXPECT_EQ(lua.run("pb.option 'int64_as_cdata'\n"
                      "ref.check(pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', ref.table())))"),
              "");
}

TEST_F(PbLibTest, SixtyFourBitIntegersDecodeAsNumbers) {
    // The values go in as numbers, "#" strings and cdata, and all are ones a double holds exactly,
    // 2^63 being a power of two. That is why they all come back as numbers, as does the map key
    // 12.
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
    // Empty data separates three groups: plain fields read as their default, lists and maps as
    // empty tables, and fields that can be absent (messages, optional fields and oneof members) as
    // nil. next() returning nil is the test for an empty table.
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.AllKinds', '')\n"
                      "assert(m.f_int32 == 0 and m.f_string == '' and m.f_bool == false and m.f_enum == 'COLOR_NONE')\n"
                      "assert(m.f_int64 == 0 and m.f_double == 0)\n"
                      "assert(next(m.packed_int32) == nil and next(m.r_item) == nil and next(m.m_string_int) == nil)\n"
                      "assert(m.f_item == nil and m.o_int32 == nil and m.choice == nil and m.c_name == nil)"),
              "");
}

TEST_F(PbLibTest, EnumNumbersWithoutANameDecodeAsNumbers) {
    // 20 05 is field 4 with the value 5. 48 01 and 48 05 are two elements of field 9. An unnamed
    // value inside a list comes back as a number too, next to elements that are names.
    EXPECT_EQ(lua.run("local m = pb.decode('legacy.Settings', pb.fromhex('20 05 48 01 48 05'))\n"
                      "assert(m.mood == 5 and m.moods[1] == 'CALM' and m.moods[2] == 5)\n"
                      "m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', { f_enum = 77, r_enum = { 1, "
                      "'NEGATIVE' } }))\n"
                      "assert(m.f_enum == 77 and m.r_enum[1] == 'RED' and m.r_enum[2] == 'NEGATIVE')"),
              "");
}

TEST_F(PbLibTest, OneofMembersNameThemselvesInTheOneofField) {
    // The second message carries two members of the oneof, c_name = 'a' (EA 01) and then c_number
    // = 5 (F0 01). The later one on the wire decides what choice says.
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', { c_item = { id = 2 } }))\n"
                      "assert(m.choice == 'c_item' and m.c_item.id == 2)\n"
                      "m = pb.decode('kinds.AllKinds', pb.fromhex('EA 01 01 61 F0 01 05'))\n"
                      "assert(m.choice == 'c_number' and m.c_number == 5)"),
              "");
}

TEST_F(PbLibTest, DecodeFillsAGivenTableAndKeepsItsSubTables) {
    // A message field is decoded into the table already there, so its metatable and the key keep
    // survive. List elements are added behind the existing ones: the entry with id 9 stays first
    // and id 4 becomes the second.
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
    // The slice starts with two extra bytes, and unpack('c', 2) moves it past them, so decoding
    // begins at the message. The final tohex shows that decoding did not move the slice on. The
    // type name works with and without a leading dot.
    EXPECT_EQ(lua.run("local bytes = pb.encode('kinds.Item', { id = 3 })\n"
                      "local s = require('pb.slice').new('\\1\\2' .. bytes)\n"
                      "s:unpack('c', 2)\n"
                      "assert(pb.decode('.kinds.Item', s).id == 3)\n"
                      "assert(pb.decode('kinds.Item', buffer(bytes)).id == 3)\n"
                      "assert(pb.tohex(buffer(bytes)) == '08 03' and pb.tohex(s) == '08 03')"),
              "");
}

// The low three bits of a key give the wire type, which tells how much to skip even without a
// schema. For field 100 they make A0, A2 and A5, with A3 opening a group and A4 closing it. If one
// skip had the wrong length, the last field, 08 05, would not be read as id = 5.
TEST_F(PbLibTest, UnknownFieldsAreSkipped) {
    // Field 100 as varint, as bytes, as fixed32 and as a group, then id = 5.
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.Item', pb.fromhex('A0 06 01 A2 06 02 41 42 A5 06 01 02 03 04 A3 06 "
                      "08 01 A4 06 08 05'))\n"
                      "assert(m.id == 5 and m.name == '')"),
              "");
}

// ---- errors ----

TEST_F(PbLibTest, WrongValuesAreArgumentErrorsNamingTheField) {
    // An error in a nested message names the innermost field, as with name inside children, and a
    // wrong map key is reported as field 'key'. In the last case the table contains itself, so
    // only the limit on nesting ends the encoding.
    const Case cases[] = {
        {"pb.encode('kinds.AllKinds', { f_int32 = 'x' })",
         "bad argument #2 to 'encode' (number expected for field 'f_int32', got string)"},
        {"pb.encode('kinds.AllKinds', { f_int32 = {} })", "number expected for field 'f_int32', got table"},
        {"pb.encode('kinds.AllKinds', { f_int64 = require('ffi').new('int[1]') })",
         "number expected for field 'f_int64', got cdata"},
        {"pb.encode('kinds.AllKinds', { f_double = 'x' })", "number expected for field 'f_double', got string"},
        {"pb.encode('kinds.AllKinds', { f_string = 5 })", "string expected for field 'f_string', got number"},
        {"pb.encode('kinds.AllKinds', { f_enum = 'BLUE' })", "can not encode unknown enum 'BLUE' at field 'f_enum'"},
        {"pb.encode('kinds.AllKinds', { f_enum = true })",
         "number/string expected at enum field 'f_enum', got boolean"},
        {"pb.encode('kinds.AllKinds', { r_enum = { {} } })",
         "number/string expected at enum field 'r_enum', got table"},
        {"pb.encode('kinds.AllKinds', { f_item = 3 })", "table expected at field 'f_item', got number"},
        {"pb.encode('kinds.AllKinds', { packed_int32 = 1 })", "table expected at field 'packed_int32', got number"},
        {"pb.encode('kinds.AllKinds', { f_item = { children = { {}, { name = false } } } })",
         "string expected for field 'name', got boolean"},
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
    // Runs in the same Lua state as the failures above, several of which broke off in the middle
    // of a message. Anything left over from them would show in this full round trip.
    EXPECT_EQ(lua.run("pb.option 'int64_as_cdata'\n"
                      "ref.check(pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', ref.table())))"),
              "")
        << "the state stays usable after the errors";
}

TEST_F(PbLibTest, MalformedDataIsAnErrorNamingTheOffset) {
    // Offsets count from 1 and point at the part that could not be read. In "08" the key is byte 1
    // and its value is missing at 2. In "12 05 41" the length is byte 2 and the five bytes should
    // start at 3. A type mismatch points just behind the key, a bad field number at the key
    // itself. Inside a nested message the count goes on from the start of the whole data, so "1A
    // 03 08 FF FF" reports 4.
    const Case cases[] = {
        {"08", "invalid varint value at offset 2"},
        {"08 FF", "invalid varint value at offset 2"},
        {"FF FF FF FF FF FF FF FF FF FF FF 01", "invalid varint value at offset 1"},
        {"12", "invalid bytes length: 0 (at offset 2)"},
        {"08 01 12 FF", "invalid bytes length: 0 (at offset 4)"},
        {"12 05 41", "unfinished bytes (len 5 at offset 3)"},
        {"10 05", "type mismatch for field 'name' at offset 2, bytes expected for type string, got varint"},
        {"0D 01 02 03 04", "type mismatch for field 'id' at offset 2, varint expected for type int32, got 32bit"},
        {"18 01",
         "type mismatch for repeated field 'children' at offset 2, bytes expected for type message, got varint"},
        {"1A 03 08 FF FF", "invalid varint value at offset 4"},
        {"A7 06", "invalid wire type 7 at offset 3"},
        {"00", "invalid field number 0 at offset 1"},
        {"08 01 02 00", "invalid field number 0 at offset 3"},
        {"1A 02 05 01", "invalid field number 0 at offset 3"},
        {"A3 06 00 A4 06", "invalid field number 0 at offset 3"},
    };
    for (const Case& c : cases) {
        // Passing the hex text as a global lets one script serve all the cases.
        lua.setString("wire", c.code);
        const std::string error = lua.run("pb.decode('kinds.Item', pb.fromhex(wire))");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.code << "\n  gave: " << error;
    }
    // These fields have two-byte keys, so a mismatch is reported at offset 3. In "92 01 02 01 FF"
    // the packed list holds two bytes: 01 at offset 4 is a whole value, FF at 5 asks for another
    // byte. In the last case the bad key is the first byte of a map entry, offset 4.
    const Case inAllKinds[] = {
        {"D0 01 05",
         "type mismatch for repeated field 'm_string_int' at offset 3, bytes expected for type message, got varint"},
        {"95 01 01 02 03 04",
         "type mismatch for packed repeated field 'packed_int32' at offset 3, varint expected for type int32, got "
         "32bit"},
        {"92 01 02 01 FF", "invalid varint value at offset 5"},
        {"D2 01 02 00 01", "invalid field number 0 at offset 4"},
    };
    for (const Case& c : inAllKinds) {
        lua.setString("wire", c.code);
        const std::string error = lua.run("pb.decode('kinds.AllKinds', pb.fromhex(wire))");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.code << "\n  gave: " << error;
    }
    // The innermost message is id = 1 (key 8). Each turn wraps the bytes as field 3 with a length,
    // key 26, so the data is well formed and 200 levels deep, and only the nesting limit can
    // refuse it.
    const std::string deep = lua.run("local pack = require('pb.buffer').pack\n"
                                     "local bytes = pack('vv', 8, 1)\n"
                                     "for i = 1, 200 do bytes = pack('vs', 26, bytes) end\n"
                                     "pb.decode('kinds.Item', bytes)");
    EXPECT_NE(deep.find("message too many levels"), std::string::npos) << deep;
}

// A message cut off in a tag, or in the value of a field it does not know, gives back what came
// before; groups of unknown fields are passed over whole (Python's protobuf reads the well-formed
// ones the same way), a group end alone is passed over too.
TEST_F(PbLibTest, CutAndUnknownTrailersGiveBackWhatWasRead) {
    // A known field with a cut value is an error, as the malformed cases show, but here the cut
    // falls in a key or in the value of unknown field 100, and what came before is kept. In the
    // last case the child's three bytes are 08 07 80: the child keeps id 7, its cut key ends only
    // the child, and the parent goes on to read 08 05. Nested groups have to be closed once for
    // each opening.
    const Case cases[] = {
        {"FF", "id 0 name "},
        {"08 05 FF", "id 5 name "},
        {"08 05 12 01 61 80 80", "id 5 name a"},
        {"08 05 A0 06 FF", "id 5 name "},
        {"08 05 A1 06 01 02 03", "id 5 name "},
        {"08 05 A5 06 01 02", "id 5 name "},
        {"08 05 A2 06 05 41", "id 5 name "},
        {"08 05 A2 06 FF", "id 5 name "},
        {"08 05 A3 06 08 01", "id 5 name "},
        {"A3 06 08 01 A4 06 08 05", "id 5 name "},
        {"A3 06 A3 06 08 01 A4 06 A4 06 08 05", "id 5 name "},
        {"08 05 A4 06 12 01 61", "id 5 name a"},
        {"1A 03 08 07 80 08 05", "id 5 name  child 7"},
    };
    for (const Case& c : cases) {
        lua.setString("wire", c.code);
        // The result is put into one line of text, so an empty name leaves "id 5 name " with a
        // space at its end. A child is added only when the message has one.
        EXPECT_EQ(lua.eval("local m = pb.decode('kinds.Item', pb.fromhex(wire))\n"
                           "return 'id ' .. m.id .. ' name ' .. m.name .. (m.children[1] and ' child ' .. "
                           "m.children[1].id or '')"),
                  c.expected)
            << c.code;
    }
}

TEST_F(PbLibTest, MapEntriesWithoutKeyOrValueTakeTheirDefaults) {
    // D2 01, DA 01 and E2 01 are the keys of the maps m_string_int, m_int64_item and
    // m_bool_string. Inside an entry, field 1 is the key and field 2 the value. An empty entry
    // still adds a pair, '' = 0, and a missing message value becomes an item with its defaults,
    // not nil. In the last case unknown field 100 stands between key and value and is skipped.
    const Case cases[] = {
        {"D2 01 03 0A 01 61", "a=0"},
        {"D2 01 02 10 07", "=7"},
        {"D2 01 00", "=0"},
        {"DA 01 02 08 07", "7=id 0 name "},
        {"E2 01 03 12 01 78", "false=x"},
        {"D2 01 08 0A 01 61 A0 06 01 10 04", "a=4"},
    };
    for (const Case& c : cases) {
        lua.setString("wire", c.code);
        // Each case fills one of the three maps with a single entry and the others decode as empty
        // tables, so the undefined order of pairs cannot change the text.
        EXPECT_EQ(lua.eval("local m, out = pb.decode('kinds.AllKinds', pb.fromhex(wire)), {}\n"
                           "for _, map in ipairs { m.m_string_int, m.m_int64_item, m.m_bool_string } do\n"
                           "  for k, v in pairs(map) do\n"
                           "    out[#out + 1] = tostring(k) .. '=' .. (type(v) == 'table' and 'id ' .. v.id .. ' name "
                           "' .. v.name or tostring(v))\n"
                           "  end\n"
                           "end\n"
                           "return table.concat(out, ' ')"),
                  c.expected)
            << c.code;
    }
}

// ---- 64-bit values ----

// Whatever a double cannot hold exactly comes back as a "#" string, which encodes to the same
// bytes; the rest stay numbers. Bytes as Python's protobuf writes them.
TEST_F(PbLibTest, NoSixtyFourBitValueIsRoundedOnTheWayOut) {
    // The edge lies at 2^53: 9007199254740992 stays a number, one more becomes a string. -2^63 is
    // a power of two and stays a number, while 2^63 - 1 does not fit. An enum value without a name
    // is read as unsigned 64 bits, so -5 comes back as 2^64 - 5 = 18446744073709551611, while -3
    // has a name. 4294967301 is 2^32 + 5, which shows that enum values are not cut to 32 bits.
    const Case cases[] = {
        {"20 81 80 80 80 80 80 80 10", "f_int64 #9007199254740993"},
        {"20 FF FF FF FF FF FF FF EF FF 01", "f_int64 #-9007199254740993"},
        {"20 80 80 80 80 80 80 80 10", "f_int64 9007199254740992"},
        {"20 80 80 80 80 80 80 80 80 80 01", "f_int64 -9223372036854775808"},
        {"20 FF FF FF FF FF FF FF FF 7F", "f_int64 #9223372036854775807"},
        {"30 FF FF FF FF FF FF FF FF FF 01", "f_uint64 #18446744073709551615"},
        {"30 80 80 80 80 80 80 80 80 80 01", "f_uint64 9223372036854775808"},
        {"40 FE FF FF FF FF FF FF FF FF 01", "f_sint64 #9223372036854775807"},
        {"40 FF FF FF FF FF FF FF FF FF 01", "f_sint64 -9223372036854775808"},
        {"51 D2 0A 1F EB 8C A9 54 AB", "f_fixed64 #12345678901234567890"},
        {"61 01 00 00 00 00 00 00 80", "f_sfixed64 #-9223372036854775807"},
        {"80 01 FF FF FF FF FF FF FF FF FF 01", "f_enum #18446744073709551615"},
        {"80 01 FB FF FF FF FF FF FF FF FF 01", "f_enum #18446744073709551611"},
        {"80 01 FD FF FF FF FF FF FF FF FF 01", "f_enum NEGATIVE"},
        {"80 01 85 80 80 80 10", "f_enum 4294967301"},
    };
    for (const Case& c : cases) {
        lua.setString("wire", c.code);
        // The field number is found from the first byte: 0x51 / 8 rounds down to 10. That works
        // for one-byte keys only, so 0x80, the start of the two-byte key 80 01, is mapped to field
        // 16 by hand. The value is encoded again before it is printed, and %.0f writes out every
        // digit where tostring would switch to an exponent.
        EXPECT_EQ(lua.eval("local bytes = pb.fromhex(wire)\n"
                           "local m = pb.decode('kinds.AllKinds', bytes)\n"
                           "local name = select(1, pb.field('kinds.AllKinds', bytes:byte(1) == 0x80 and 16 or "
                           "math.floor(bytes:byte(1) / 8)))\n"
                           "local v = m[name]\n"
                           "assert(pb.encode('kinds.AllKinds', m) == bytes, 'encodes back: ' .. "
                           "pb.tohex(pb.encode('kinds.AllKinds', m)))\n"
                           "return name .. ' ' .. (type(v) == 'number' and string.format('%.0f', v) or tostring(v))"),
                  c.expected)
            << c.code;
    }
    // The same rule holds where values do not stand in a field of their own: in a packed list and
    // as the key of a map. The small value 1 next to the string stays a number.
    EXPECT_EQ(lua.run("local m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', {\n"
                      "  packed_sint64 = { '#9007199254740993', 1 }, m_int64_item = { ['#-9007199254740993'] = { id = "
                      "1 } } }))\n"
                      "assert(m.packed_sint64[1] == '#9007199254740993' and m.packed_sint64[2] == 1)\n"
                      "assert(m.m_int64_item['#-9007199254740993'].id == 1)"),
              "");
}

// Every integer form goes in exactly, in any field and in pb.pack.
TEST_F(PbLibTest, NoSixtyFourBitValueIsRoundedOnTheWayIn) {
    // Text may be decimal or hexadecimal, with or without "#", and may have spaces around it. Each
    // minus in front turns the sign, so '---1' is -1 and '+-+5' is -5. Converting such text
    // through a double would turn 9007199254740993 into 9007199254740992. For f_int32 the low 32
    // bits are taken as signed, so '#0xFFFFFFFF' is -1 and fills ten bytes.
    const Case cases[] = {
        {"f_int64 = '#9007199254740993'", "20 81 80 80 80 80 80 80 10"},
        {"f_int64 = '9007199254740993'", "20 81 80 80 80 80 80 80 10"},
        {"f_int64 = '0x20000000000001'", "20 81 80 80 80 80 80 80 10"},
        {"f_int64 = '#0x20000000000001'", "20 81 80 80 80 80 80 80 10"},
        {"f_int64 = '#-0x20000000000001'", "20 FF FF FF FF FF FF FF EF FF 01"},
        {"f_int64 = '#-9007199254740993'", "20 FF FF FF FF FF FF FF EF FF 01"},
        {"f_int64 = '---1'", "20 FF FF FF FF FF FF FF FF FF 01"},
        {"f_int64 = '+-+5'", "20 FB FF FF FF FF FF FF FF FF 01"},
        {"f_int64 = ' #12 '", "20 0C"},
        {"f_int64 = '-9223372036854775808'", "20 80 80 80 80 80 80 80 80 80 01"},
        {"f_uint64 = '#18446744073709551615'", "30 FF FF FF FF FF FF FF FF FF 01"},
        {"f_uint64 = '#0xFFFFFFFFFFFFFFFF'", "30 FF FF FF FF FF FF FF FF FF 01"},
        {"f_uint64 = 2^63", "30 80 80 80 80 80 80 80 80 80 01"},
        {"f_sint64 = '#-9223372036854775808'", "40 FF FF FF FF FF FF FF FF FF 01"},
        {"f_fixed64 = '#12345678901234567890'", "51 D2 0A 1F EB 8C A9 54 AB"},
        {"f_sfixed64 = '#-9223372036854775807'", "61 01 00 00 00 00 00 00 80"},
        {"f_enum = '#18446744073709551615'", "80 01 FF FF FF FF FF FF FF FF FF 01"},
        {"f_int32 = '#0xFFFFFFFF'", "18 FF FF FF FF FF FF FF FF FF 01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(std::string("pb.encode('kinds.AllKinds', { ") + c.code + " })"), c.expected) << c.code;
    }
    // The three nils hold the places of the first three fields, so the string lands in f_int64,
    // field 4.
    EXPECT_EQ(hex("pb.pack('kinds.AllKinds', nil, nil, nil, '#9007199254740993')"), "20 81 80 80 80 80 80 80 10");
}

TEST_F(PbLibTest, ValuesWithoutSixtyFourBitsAreRefused) {
    // The limit is 64 bits, even for f_int32: 2^32 + 5 is accepted there and cut down, while 1e308
    // is refused. -2^63 - 4096 is used because doubles of that size lie 2048 apart, so -2^63 - 1
    // would round back to -2^63 and pass. '#' alone has no digits, so it is reported as not being
    // a number at all.
    const Case cases[] = {
        {"pb.encode('kinds.AllKinds', { f_int64 = 2^64 })",
         "bad argument #2 to 'encode' (number has no integer representation for field 'f_int64')"},
        {"pb.encode('kinds.AllKinds', { f_int32 = 1e308 })",
         "number has no integer representation for field 'f_int32'"},
        {"pb.encode('kinds.AllKinds', { f_uint64 = math.huge })",
         "number has no integer representation for field 'f_uint64'"},
        {"pb.encode('kinds.AllKinds', { f_sint64 = 0/0 })",
         "number has no integer representation for field 'f_sint64'"},
        {"pb.encode('kinds.AllKinds', { f_int64 = -2^63 - 4096 })",
         "number has no integer representation for field 'f_int64'"},
        {"pb.encode('kinds.AllKinds', { f_uint64 = '#18446744073709551616' })",
         "number has no integer representation for field 'f_uint64'"},
        {"pb.encode('kinds.AllKinds', { f_int64 = '-9223372036854775809' })",
         "number has no integer representation for field 'f_int64'"},
        {"pb.encode('kinds.AllKinds', { packed_int32 = { 1, 1e300 } })",
         "number has no integer representation for field 'packed_int32'"},
        {"pb.encode('kinds.AllKinds', { f_enum = 2^70 })", "number has no integer representation for field 'f_enum'"},
        {"pb.encode('kinds.AllKinds', { f_int64 = '#' })", "number expected for field 'f_int64', got string"},
    };
    expectErrors(std::begin(cases), std::end(cases));
}

// ---- pack and unpack ----

TEST_F(PbLibTest, PackAndUnpackFlattenTheFieldsOfAMessageTypeInNumberOrder) {
    // Only the outer message is flattened; its children are given and returned as ordinary tables.
    // unpack takes data and type in either order, and its error counts the type where it stood,
    // here argument 2. The find call passes true for plain text, because brackets and dots would
    // otherwise be read as a pattern.
    EXPECT_EQ(lua.run("local item = { id = 2, children = { { id = 3 } } }\n"
                      "local bytes = pb.pack('kinds.Item', 7, 'seven', { item, { name = 'b' } })\n"
                      "assert(bytes == pb.encode('kinds.Item', { id = 7, name = 'seven', children = { item, { name = "
                      "'b' } } }))\n"
                      "local id, name, children = pb.unpack(bytes, 'kinds.Item')\n"
                      "assert(id == 7 and name == 'seven' and children[1].id == 2 and children[1].children[1].id == "
                      "3)\n"
                      "assert(children[2].name == 'b')\n"
                      "local again = { pb.unpack('kinds.Item', bytes) }\n"
                      "assert(again[1] == 7 and again[3][1].children[1].id == 3, 'the type may come first too')\n"
                      "local wide = { pb.unpack(pb.pack('kinds.AllKinds', 0.5, nil, -1, '#9007199254740993'), "
                      "'kinds.AllKinds') }\n"
                      "assert(wide[1] == 0.5 and wide[3] == -1 and wide[4] == '#9007199254740993')\n"
                      "local ok, err = pcall(pb.unpack, '', 'kinds.Nope')\n"
                      "assert(not ok and err:find(\"bad argument #2 to 'unpack' (type 'kinds.Nope' does not "
                      "exists)\", 1, true), err)"),
              "");
}

// The type has twelve fields of its own, so the extensions level and tags are arguments 13 and 14
// and come back at the same places. The title passed as nil is not written and unpacks as nil, not
// as an empty string. The results leave gaps in the table v, so they are read by index and not
// counted with #.
TEST_F(PbLibTest, PackAndUnpackTakeExtensionsInNumberOrder) {
    // volume title sound mood speed big plain scores moods child id packed_scores | level tags
    EXPECT_EQ(lua.run("local bytes = pb.pack('legacy.Settings', 3, nil, nil, nil, nil, nil, nil, nil, nil, nil, 'a', "
                      "nil, 9, { 'x' })\n"
                      "assert(pb.tohex(bytes) == '08 03 5A 01 61 A0 06 09 AA 06 01 78', pb.tohex(bytes))\n"
                      "local v = { pb.unpack(bytes, 'legacy.Settings') }\n"
                      "assert(v[1] == 3 and v[11] == 'a' and v[13] == 9 and v[14][1] == 'x' and v[2] == nil)"),
              "");
}

} // namespace
