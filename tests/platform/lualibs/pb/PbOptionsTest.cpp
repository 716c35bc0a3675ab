// pb.option, pb.defaults, pb.hook, pb.encode_hook and pb.state: each option against a script.
#include <gtest/gtest.h>

#include <string>

#include "PbLuaState.h"

namespace {

using pbtest::PbLuaState;

// Runs short Lua scripts against the pb module and checks how its options, default tables, hooks
// and states change encoding and decoding. A case pairs a description with a script, and the
// script does the checking through Lua's assert, so the C++ side only compares the returned error
// text with an empty string. The tests build local arrays of cases and pass them as a range to the
// fixture's helper, which prepares a new Lua state per case and runs the script in it. An option,
// hook or replaced table set by one case therefore never reaches the next.
struct Case {
    // Printed beside a failed comparison. The Lua error alone may be no more than "assertion
    // failed!", so this text is what tells the cases of one array apart.
    const char* name;
    // Lua source that raises an error on failure; a result it returns is not looked at.
    // Backslashes are doubled so that Lua decodes the escapes: '\\8\\1' reaches Lua as \8\1, the
    // bytes 8 and 1. Adjacent literals join without a separator, so a \n or a space must stand
    // where two Lua statements meet.
    const char* code;
};

// The fixture holds no data, and its helper is static, so all state lives in the PbLuaState made
// inside the loop. The helper has to return void because ASSERT_EQ leaves the function with a
// plain return.
class PbOptionsTest : public ::testing::Test {
protected:
    // Every case runs in a fresh state with both test schemas loaded.
    static void expectAll(const Case* begin, const Case* end) {
        // The range is half open: end is compared but never dereferenced, and an empty range runs
        // nothing.
        for (const Case* c = begin; c != end; ++c) {
            // Declared inside the loop body so that it is destroyed before the next case begins.
            // Moved outside, it would let an option such as enum_as_value leak into later cases
            // that expect enum names.
            PbLuaState lua;
            // The chunk assigns a global, not a local, because a local would end with this chunk
            // and the case script, run as a separate chunk, would find no pb.
            ASSERT_EQ(lua.run("pb = require 'pb'"), "");
            // The hook case that reloads a schema opens allkinds.proto through this global.
            // Setting it as a value rather than pasting it into Lua source means that backslashes
            // or quotes in the path need no escaping.
            lua.setString("DATA", PbLuaState::dataDir());
            // Supplies the kinds types. A failure here or in the other setup steps returns from
            // the helper and drops the remaining cases, since their scripts would only fail again
            // for want of a type.
            ASSERT_EQ(lua.loadProto("allkinds.proto"), "");
            // Supplies legacy.Settings, the proto2 message whose explicit defaults, such as volume
            // 7 and title 'hero', the default-value cases depend on.
            ASSERT_EQ(lua.loadProto("legacy.proto"), "");
            // EXPECT_EQ, unlike the assertions above, lets the loop go on, so one run reports
            // every failing script in the array. The returned text is the Lua error and the case
            // name is added to it.
            EXPECT_EQ(lua.run(c->code), "") << c->name;
        }
    }
};

// Covers how 64-bit integers and enums appear in Lua. A double cannot hold 2^53+1, so by default
// 9007199254740993 comes back as a string with a leading "#", while 2^63, which a double holds
// exactly, stays a number. Under int64_as_string the limit is 32 bits instead: 2^63 becomes
// '#9223372036854775808' and 5 remains a number.
TEST_F(PbOptionsTest, IntegerAndEnumOptions) {
    // In the hex case, 80 01 is the varint 128, field 16 with wire type 0, and nine FF bytes and
    // 01 make 2^64-1; the enum value must survive whole and encode back to the same bytes. In the
    // range case the total of 22 is two fields of 11 bytes, a one-byte tag and a ten-byte varint
    // for both 2^64-1 and -2^63. 2^31 is refused for int32 because it is one above the maximum.
    const Case cases[] = {
        {"int64_as_number (default): numbers where doubles hold them exactly, \"#\" strings otherwise",
         "local bytes = pb.encode('kinds.AllKinds', { f_int64 = '#9007199254740993', f_uint64 = 2^63, f_sint64 = "
         "-2^53,\n"
         "                                           f_fixed64 = '#18446744073709551615', f_sfixed64 = 5 })\n"
         "local m = pb.decode('kinds.AllKinds', bytes)\n"
         "assert(m.f_int64 == '#9007199254740993' and m.f_uint64 == 2^63 and m.f_sint64 == -2^53, "
         "tostring(m.f_int64))\n"
         "assert(m.f_fixed64 == '#18446744073709551615' and m.f_sfixed64 == 5)\n"
         "assert(pb.encode('kinds.AllKinds', m) == bytes)\n"
         "pb.option 'int64_as_string'; pb.option 'int64_as_number'\n"
         "assert(pb.decode('kinds.AllKinds', bytes).f_uint64 == 2^63, 'the option switches back')"},
        {"int64_as_string gives #-strings beyond 32 bits, which encode back exactly",
         "pb.option 'int64_as_string'\n"
         "local bytes = pb.encode('kinds.AllKinds', { f_int64 = '#9007199254740993', f_uint64 = 2^63,\n"
         "                                           f_sint64 = '-9007199254740993', f_sfixed64 = 5 })\n"
         "local m = pb.decode('kinds.AllKinds', bytes)\n"
         "assert(m.f_int64 == '#9007199254740993' and m.f_uint64 == '#9223372036854775808', m.f_int64)\n"
         "assert(m.f_sint64 == '#-9007199254740993' and m.f_sfixed64 == 5)\n"
         "assert(pb.encode('kinds.AllKinds', m) == bytes)"},
        {"int64_as_hexstring",
         "pb.option 'int64_as_hexstring'\n"
         "local m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', { f_int64 = '#9007199254740993', f_sint64 "
         "= -2^40 }))\n"
         "assert(m.f_int64 == '#0x20000000000001' and m.f_sint64 == '#-0x10000000000', m.f_sint64)\n"
         "local bytes = pb.fromhex('80 01 FF FF FF FF FF FF FF FF FF 01')\n"
         "m = pb.decode('kinds.AllKinds', bytes)\n"
         "assert(m.f_enum == '#0xFFFFFFFFFFFFFFFF' and pb.encode('kinds.AllKinds', m) == bytes, m.f_enum)\n"
         "pb.option 'int64_as_string'\n"
         "assert(pb.decode('kinds.AllKinds', bytes).f_enum == '#18446744073709551615')"},
        {"int64_as_cdata (ours) gives exact int64_t and uint64_t values",
         "pb.option 'int64_as_cdata'\n"
         "local ffi = require 'ffi'\n"
         "local m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', { f_int64 = 5, f_uint64 = 2^63 }))\n"
         "assert(ffi.istype('int64_t', m.f_int64) and m.f_int64 == 5LL)\n"
         "assert(ffi.istype('uint64_t', m.f_uint64) and m.f_uint64 == 9223372036854775808ULL)\n"
         "assert(type(m.f_int32) == 'number')"},
        {"enum_as_value, also in defaults",
         "pb.option 'enum_as_value'\n"
         "local m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', { f_enum = 'GREEN', r_enum = { 'RED' } "
         "}))\n"
         "assert(m.f_enum == 2 and m.r_enum[1] == 1 and pb.decode('kinds.AllKinds', '').f_enum == 0)\n"
         "pb.option 'enum_as_name'\n"
         "assert(pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', m)).f_enum == 'GREEN')"},
        {"check_ranges (ours) refuses what would wrap",
         "pb.option 'check_ranges'\n"
         "local function fails(t, text)\n"
         "  local ok, err = pcall(pb.encode, 'kinds.AllKinds', t)\n"
         "  assert(not ok and err:find(text, 1, true), err)\n"
         "end\n"
         "fails({ f_int32 = 2^31 }, \"value out of range for int32 field 'f_int32'\")\n"
         "fails({ f_int32 = 1.5 }, \"number has no integer representation for field 'f_int32'\")\n"
         "fails({ f_uint32 = -1 }, 'value out of range for uint32')\n"
         "fails({ f_uint64 = -1LL }, 'value out of range for uint64')\n"
         "fails({ f_int64 = 2^63 }, 'value out of range for int64')\n"
         "fails({ f_int64 = '#0x8000000000000000' }, 'value out of range for int64')\n"
         "fails({ f_enum = 2^31 }, 'value out of range for enum')\n"
         "assert(#pb.encode('kinds.AllKinds', { f_uint64 = 18446744073709551615ULL, f_int64 = '-9223372036854775808' "
         "}) == 22)\n"
         "pb.option 'no_check_ranges'\n"
         "assert(pb.encode('kinds.AllKinds', { f_int32 = 2^31 }))"},
        {"an unknown option is an error",
         "local ok, err = pcall(pb.option, 'nope')\n"
         "assert(not ok and err:find(\"invalid option 'nope'\", 1, true), err)"},
    };
    // Kept as the last statement: a failed setup assertion returns from the helper only, and this
    // test body would carry on with whatever followed.
    expectAll(std::begin(cases), std::end(cases));
}

// Separates three ways a missing field can show up: absent, filled into the decoded table, or
// found through a metatable. The metatable case needs rawget to tell the last two apart, because
// m.volume reads 7 although the table has no such key. Sent values win over defaults: volume 1
// stays 1 while title becomes 'hero'.
TEST_F(PbOptionsTest, DefaultValueOptions) {
    // The expected bytes follow from the wire format. With encode_default_values, 18 00 is field 3
    // with value 0, and 92 01 00 is field 18 with length 0, the empty packed list. In the map case
    // keyed by int64, the keys -1, '#3' and 5 sort by number, the text key included; the entry for
    // -1 has length 0F, 15 bytes, because its key takes a tag and ten bytes and its value four
    // more. The bytes 62 00 are field 12 sent with no elements.
    const Case cases[] = {
        {"auto_default_values: proto3 gets defaults, proto2 nothing",
         "local m = pb.decode('legacy.Settings', '')\n"
         "assert(next(m) == nil)\n"
         "assert(pb.decode('kinds.Item', '').name == '')"},
        {"no_default_values",
         "pb.option 'no_default_values'\n"
         "local m = pb.decode('kinds.AllKinds', '')\n"
         "assert(m.f_int32 == nil and m.r_string == nil)"},
        {"use_default_values: proto2 fields with an explicit default",
         "pb.option 'use_default_values'\n"
         "local m = pb.decode('legacy.Settings', pb.encode('legacy.Settings', { id = 'x', volume = 1 }))\n"
         "assert(m.volume == 1 and m.title == 'hero' and m.sound == true and m.mood == 'ANGRY' and m.speed == 1.5)\n"
         "assert(m.big == '#9007199254740993' and m.plain == nil and m.scores == nil and m.child == nil)"},
        {"use_default_metatable: the defaults table as metatable",
         "pb.option 'use_default_metatable'\n"
         "local m = pb.decode('legacy.Settings', '')\n"
         "assert(rawget(m, 'volume') == nil and m.volume == 7)\n"
         "assert(getmetatable(m) == pb.defaults('legacy.Settings'))"},
        {"decode_default_array with no_default_values",
         "pb.option 'no_default_values'; pb.option 'decode_default_array'\n"
         "local m = pb.decode('legacy.Settings', '')\n"
         "assert(next(m.scores) == nil and next(m.moods) == nil and m.volume == nil)"},
        {"decode_default_array: repeated packed fields decode to empty tables, absent or sent empty",
         "pb.option 'no_default_values'\n"
         "assert(pb.decode('legacy.Settings', '').packed_scores == nil)\n"
         "assert(pb.decode('kinds.AllKinds', '').packed_int32 == nil)\n"
         "pb.option 'decode_default_array'\n"
         "local m = pb.decode('legacy.Settings', '')\n"
         "assert(type(m.packed_scores) == 'table' and next(m.packed_scores) == nil)\n"
         "m = pb.decode('legacy.Settings', pb.fromhex('62 00'))\n"
         "assert(type(m.packed_scores) == 'table' and next(m.packed_scores) == nil)\n"
         "local k = pb.decode('kinds.AllKinds', '')\n"
         "assert(next(k.packed_int32) == nil and next(k.packed_double) == nil and next(k.m_string_int) == nil)\n"
         "assert(k.f_int32 == nil and k.f_item == nil)\n"
         "pb.option 'no_decode_default_array'\n"
         "assert(pb.decode('legacy.Settings', '').packed_scores == nil)"},
        {"decode_default_message: absent messages as default tables, not within themselves",
         "pb.option 'decode_default_message'\n"
         "local m = pb.decode('kinds.AllKinds', '')\n"
         "assert(m.f_item.id == 0 and next(m.f_item.children) == nil and m.c_item == nil)\n"
         "local s = pb.decode('legacy.Settings', '')\n"
         "assert(type(s.child) == 'table' and s.child.child == nil)"},
        {"encode_default_values",
         "pb.option 'encode_default_values'\n"
         "assert(pb.tohex(pb.encode('kinds.AllKinds', { f_int32 = 0, packed_int32 = {} })) == '18 00 92 01 00')"},
        {"encode_order: fields in number order (as always), map entries by ascending key, as protobuf's deterministic "
         "output",
         "pb.option 'encode_order'\n"
         "assert(pb.tohex(pb.encode('kinds.Item', { name = 'a', id = 1 })) == '08 01 12 01 61')\n"
         "local m = pb.encode('kinds.AllKinds', { m_string_int = { b = 2, a = 1, c = 3 } })\n"
         "assert(pb.tohex(m) == 'D2 01 05 0A 01 61 10 01 D2 01 05 0A 01 62 10 02 D2 01 05 0A 01 63 10 03', "
         "pb.tohex(m))\n"
         "m = pb.encode('kinds.AllKinds', { m_int64_item = { [5] = { id = 1 }, [-1] = { id = 2 }, ['#3'] = { id = 3 } "
         "} })\n"
         "assert(pb.tohex(m) == 'DA 01 0F 08 FF FF FF FF FF FF FF FF FF 01 12 02 08 02 DA 01 06 08 03 12 02 08 03 '\n"
         "                     .. 'DA 01 06 08 05 12 02 08 01', pb.tohex(m))\n"
         "m = pb.encode('kinds.AllKinds', { m_bool_string = { [true] = 't', [false] = 'f' } })\n"
         "assert(pb.tohex(m) == 'E2 01 03 12 01 66 E2 01 05 08 01 12 01 74', pb.tohex(m))\n"
         "local big, grown = {}, {}\n"
         "for i = 1, 200 do big['k' .. i] = i end\n"
         "for i = 400, 1, -1 do grown['k' .. i] = i end\n"
         "for i = 201, 400 do grown['k' .. i] = nil end\n"
         "assert(pb.encode('kinds.AllKinds', { m_string_int = big }) == pb.encode('kinds.AllKinds', { m_string_int = "
         "grown }))"},
        {"pb.defaults: proto3 zero values, proto2 explicit defaults only",
         "local d = pb.defaults('kinds.AllKinds')\n"
         "assert(d.f_int32 == 0 and d.f_string == '' and d.f_enum == 'COLOR_NONE' and d.__index == d)\n"
         "assert(d.f_item == nil and d.c_name == nil and d.o_int32 == nil and d.packed_int32 == nil)\n"
         "local p = pb.defaults('legacy.Settings')\n"
         "assert(p.volume == 7 and p.title == 'hero' and p.plain == nil and p.id == nil)\n"
         "assert(pb.defaults('legacy.Settings') == p)"},
        {"pb.defaults(type, table | nil) replaces the table and returns the old one",
         "local mine = { volume = 99 }\n"
         "local old = pb.defaults('legacy.Settings')\n"
         "assert(pb.defaults('legacy.Settings', mine) == old and pb.defaults('legacy.Settings') == mine)\n"
         "pb.option 'use_default_metatable'\n"
         "assert(getmetatable(pb.decode('legacy.Settings', '')) == mine)\n"
         "pb.defaults('legacy.Settings', nil)\n"
         "assert(pb.defaults('legacy.Settings').volume == 7)"},
        {"*array and *map metatables for decoded lists and maps",
         "local arrays, maps = pb.defaults('*array'), pb.defaults('*map')\n"
         "local m = pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', { r_string = { 'a' }, m_string_int = { a = "
         "1 } }))\n"
         "assert(getmetatable(m.r_string) == arrays and getmetatable(m.m_string_int) == maps)\n"
         "assert(getmetatable(m.packed_int32) == arrays, 'the empty default lists too')\n"
         "pb.defaults('*array', nil)\n"
         "assert(getmetatable(pb.decode('kinds.AllKinds', '').r_string) == nil)"},
        {"pb.defaults of an unknown type is an error",
         "local ok, err = pcall(pb.defaults, 'kinds.Nope')\n"
         "assert(not ok and err:find(\"bad argument #1 to 'defaults' (type not found)\", 1, true), err)"},
    };
    // The big and grown tables in the encode_order case end with the same 200 keys but different
    // insertion histories, which can change Lua's traversal order; equal bytes show that the keys
    // were sorted. For pb.defaults, passing nil differs from passing nothing: it drops the
    // replaced table, so volume reads 7 again instead of 99.
    expectAll(std::begin(cases), std::end(cases));
}

// Checks that hooks stay idle until their option is enabled, that decode and encode hooks have
// separate switches, and that types, options and hooks belong to a state object. An encode hook
// that returns nothing leaves the value as it was: 3 becomes { id = 3 }, while { id = 5 } is
// encoded unchanged.
TEST_F(PbOptionsTest, HooksAndStates) {
    // The reload hook clears and reloads the schema in the middle of a message, so the second item
    // and f_int32 are handled after the types in use were replaced; both must still come out
    // right. In the first state case, f_enum 1 decodes as 1 and not 'RED' after switching back,
    // because enum_as_value was set in that state and returned with it.
    const Case cases[] = {
        {"decode hooks run under enable_hooks, on messages and enums, and may replace the value",
         "local Item = {}\n"
         "local function onItem(t) t.seen = true; return setmetatable(t, Item) end\n"
         "assert(pb.hook('kinds.Item', onItem) == nil and pb.hook('kinds.Item') == onItem)\n"
         "pb.hook('kinds.Color', function(v) return 'color:' .. v end)\n"
         "local bytes = pb.encode('kinds.AllKinds', { f_item = { id = 1 }, r_item = { {} }, f_enum = 'RED' })\n"
         "assert(pb.decode('kinds.AllKinds', bytes).f_item.seen == nil, 'hooks are off by default')\n"
         "pb.option 'enable_hooks'\n"
         "local m = pb.decode('kinds.AllKinds', bytes)\n"
         "assert(m.f_item.seen and getmetatable(m.f_item) == Item and m.r_item[1].seen and m.f_enum == 'color:RED')\n"
         "pb.hook('kinds.Item', function(t) return 'item ' .. t.id end)\n"
         "assert(pb.decode('kinds.Item', pb.encode('kinds.Item', { id = 3 })) == 'item 3')\n"
         "pb.hook('kinds.Item', nil)\n"
         "assert(type(pb.decode('kinds.Item', '')) == 'table')"},
        {"a hook may clear and load schemas while a decode or encode is running",
         "local f = assert(io.open(DATA .. '/allkinds.proto')); local text = f:read('*a'); f:close()\n"
         "local function reload(v) pb.clear(); assert(pb.loadproto(text, 'allkinds.proto')); return v end\n"
         "local bytes = pb.encode('kinds.AllKinds', { r_item = { { id = 1 }, { id = 2, name = 'two' } }, f_int32 = 3 "
         "})\n"
         "pb.option 'enable_hooks'; pb.option 'enable_enchooks'\n"
         "pb.hook('kinds.Item', reload)\n"
         "local m = pb.decode('kinds.AllKinds', bytes)\n"
         "assert(m.r_item[2].name == 'two' and m.f_int32 == 3)\n"
         "pb.encode_hook('kinds.Item', reload)\n"
         "assert(pb.encode('kinds.AllKinds', { r_item = { { id = 1 }, { id = 2, name = 'two' } }, f_int32 = 3 }) == "
         "bytes)"},
        {"an error in a hook reaches the caller as it was raised",
         "pb.option 'enable_hooks'\n"
         "pb.hook('kinds.Item', function() error({ code = 7 }) end)\n"
         "local ok, err = pcall(pb.decode, 'kinds.Item', '')\n"
         "assert(not ok and type(err) == 'table' and err.code == 7)"},
        {"encode hooks run under enable_enchooks and turn values into what is encoded",
         "pb.encode_hook('kinds.Item', function(v) if type(v) == 'number' then return { id = v } end end)\n"
         "pb.encode_hook('kinds.Color', function(v) return v == 'red' and 'RED' or nil end)\n"
         "pb.option 'enable_enchooks'\n"
         "local got = pb.encode('kinds.AllKinds', { f_item = 3, r_item = { 4, { id = 5 } }, f_enum = 'red' })\n"
         "local want = pb.encode('kinds.AllKinds', { f_item = { id = 3 }, r_item = { { id = 4 }, { id = 5 } }, f_enum "
         "= 'RED' })\n"
         "assert(got == want)"},
        {"a hook for an unknown type, or a hook that is no function, is an error",
         "local ok, err = pcall(pb.hook, 'kinds.Nope', print)\n"
         "assert(not ok and err:find(\"bad argument #1 to 'hook' (type not found)\", 1, true), err)\n"
         "ok, err = pcall(pb.encode_hook, 'kinds.Nope')\n"
         "assert(not ok and err:find(\"bad argument #1 to 'encode_hook' (type not found)\", 1, true), err)\n"
         "local ok, err = pcall(pb.hook, 'kinds.Item', 5)\n"
         "assert(not ok and err:find('function expected, got number', 1, true), err)"},
        {"pb.state swaps everything: types, options and hooks",
         "local first = pb.state()\n"
         "assert(tostring(first):find('pb.State', 1, true))\n"
         "pb.option 'enum_as_value'\n"
         "assert(pb.state(nil) == first and pb.type('kinds.Item') == nil, 'a fresh state')\n"
         "assert(pb.loadproto('syntax = \"proto3\"; message Other { int32 a = 1; }'))\n"
         "local second = pb.state(first)\n"
         "assert(pb.type('kinds.Item') and pb.type('Other') == nil)\n"
         "assert(pb.decode('kinds.AllKinds', pb.encode('kinds.AllKinds', { f_enum = 1 })).f_enum == 1)\n"
         "assert(pb.state(second) == first and pb.type('Other') and pb.decode('Other', '\\8\\1').a == 1)\n"
         "local ok, err = pcall(pb.state, {})\n"
         "assert(not ok and err:find('pb.State expected', 1, true), err)"},
        {"a state's setdefault makes it current; pb.state(nil) discards the current one",
         "local first = pb.state()\n"
         "assert(pb.state() == first, 'pb.state() only looks')\n"
         "assert(pb.state(nil) == first and pb.type('kinds.Item') == nil)\n"
         "local fresh = pb.state()\n"
         "assert(fresh ~= first and pb.state() == fresh, 'the next use made a new state')\n"
         "assert(first:setdefault() == fresh and pb.state() == first and pb.type('kinds.Item'))\n"
         "assert(fresh.setdefault == first.setdefault and fresh:setdefault() == first and pb.state() == fresh)\n"
         "local ok, err = pcall(first.setdefault, {})\n"
         "assert(not ok and err:find('pb.State expected', 1, true), err)"},
    };
    // Several scripts keep the state objects that pb.state returns in locals, since those are what
    // they later switch back to. Each switch gives back the state that was current before it,
    // whether made by pb.state or by setdefault.
    expectAll(std::begin(cases), std::end(cases));
}

} // namespace
