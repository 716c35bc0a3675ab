// Loading schemas as lua-protobuf loads them (descriptor data in pieces, as the pure-Lua schema
// compiler hands them over), clearing, and the reflection functions.
#include <gtest/gtest.h>

#include <string>

#include "PbLuaState.h"

namespace {

using pbtest::PbLuaState;

// Runs Lua scripts that build protobuf schemas, load them into pb and check what can then be
// encoded, decoded, looked up and cleared. A shared setup chunk defines global Lua helpers: field
// and message build descriptor tables, set encodes them to bytes, and load passes those bytes to
// pb.load and raises an error if it refuses them. The cases call these helpers or give .proto text
// to pb.loadproto. The expectAll function runs the setup and then the script in a new Lua state,
// and treats an empty error text as a pass.
struct Case {
    // States the behaviour expected, and is added to the failure message because a bare Lua assert
    // does not say which script it came from.
    const char* name;
    // Lua source run after the setup chunk, so pb, set, field, message and load are at hand. The
    // name load here means the setup's helper, not Lua's built-in function. The helper raises on a
    // refused schema, so cases that expect pb.load to fail must call pb.load directly and read its
    // results.
    const char* code;
};

// Descriptor data is written with pb itself, from descriptor.proto's types (which come along with
// the import of libprotobuf's own file): set { file, ... } gives FileDescriptorSet bytes.
constexpr const char* kSetup = R"lua(
pb = require 'pb'
assert(pb.loadproto('syntax = "proto2"; import "google/protobuf/descriptor.proto";', 'descriptors.proto'))
function set(...) return pb.encode('google.protobuf.FileDescriptorSet', { file = { ... } }) end
function field(name, number, type, extra)
  local f = { name = name, number = number, label = 'LABEL_OPTIONAL' }
  if type:sub(1, 1) == '.' then f.type_name = type else f.type = type end
  for k, v in pairs(extra or {}) do f[k] = v end
  return f
end
function message(name, ...) return { name = name, field = { ... } } end
function load(...) local ok, pos = pb.load(set(...)); assert(ok, 'load failed at ' .. tostring(pos)) end
)lua";

// Takes a half-open range, so an empty one checks nothing. It returns void because ASSERT_EQ uses
// a plain return, which ends this function but not the test that called it; callers therefore make
// it their last statement.
void expectAll(const Case* begin, const Case* end) {
    // Cases run in array order, but none may rely on an earlier one.
    for (const Case* c = begin; c != end; ++c) {
        // A new state per case is required here because scripts reuse short type names such as C,
        // D and M with different fields, and one calls pb.clear() with no arguments, which removes
        // even the descriptor types that the set helper encodes with.
        PbLuaState lua;
        // Must come before the case, in the same state: the chunk leaves its functions as globals,
        // which is how a separately run script can see them. It stops the whole range on failure,
        // since without descriptor.proto's types no schema could be built.
        ASSERT_EQ(lua.run(kSetup), "");
        // Records a failure and goes on to the next case. The left side is the Lua error text, so
        // a mismatch shows the message that the script gave to its own assert.
        EXPECT_EQ(lua.run(c->code), "") << c->name;
    }
}

// Checks that schemas can arrive in pieces and in any order. While a field's type is missing,
// encoding a value for that field raises an error, whereas decoding skips the field; once the type
// is loaded, both work without reloading the first piece. The field helper puts a name starting
// with a dot into type_name and leaves the type unset, which is how a case gets a field that does
// not say whether it names a message or an enum.
TEST(PbSchemaTest, LoadingAsLuaProtobufLoads) {
    // In the failing load, byte 10 opens field 1 with a length, 50 promises fifty bytes and only
    // three follow, so the position reported is 2, that of the length byte. In the import-order
    // case, A0 06 is the varint 800, field 100 with wire type 0, which shows the extension taking
    // effect inside lib.Part although its file came before the one defining Part. A default of
    // 'abc' on an int32 is left out of pb.defaults, yet pb.field still returns the text.
    const Case cases[] = {
        {"load gives true and the offset after the data",
         "local bytes = set({ name = 'a.proto', package = 'a', message_type = { message('M', field('x', 1, "
         "'TYPE_INT32')) } })\n"
         "local ok, pos, extra = pb.load(bytes)\n"
         "assert(ok == true and pos == #bytes + 1 and extra == nil)\n"
         "assert(pb.decode('a.M', '\\8\\5').x == 5)"},
        {"data that does not parse gives false and where it stopped, and loads nothing",
         "local ok, pos = pb.load('\\10\\50abc')\n"
         "assert(ok == false and pos == 2, tostring(pos))\n"
         "assert(select('#', pb.load('\\10\\50abc')) == 2)"},
        {"a schema in pieces: a field's type may arrive later",
         "load({ package = 'p', message_type = { message('A', field('b', 1, '.p.B')) } })\n"
         "assert(not pcall(pb.encode, 'p.A', { b = { x = 1 } }))\n"
         "assert(pb.decode('p.A', '\\10\\2\\8\\1').b == nil, 'skipped while B is missing')\n"
         "load({ package = 'p', message_type = { message('B', field('x', 1, 'TYPE_INT32')) } })\n"
         "assert(pb.tohex(pb.encode('p.A', { b = { x = 1 } })) == '0A 02 08 01')\n"
         "assert(pb.decode('p.A', '\\10\\2\\8\\1').b.x == 1)"},
        {"a field naming a type without saying which kind it is takes the loaded type's kind",
         "load({ package = 'p', message_type = { message('A', field('e', 1, '.p.E')) } })\n"
         "load({ package = 'p', enum_type = { { name = 'E', value = { { name = 'ZERO', number = 0 }, { name = 'ONE', "
         "number = 1 } } } } })\n"
         "assert(pb.tohex(pb.encode('p.A', { e = 'ONE' })) == '08 01' and pb.decode('p.A', '\\8\\1').e == 'ONE')"},
        {"files under the same name, or none, each add their types",
         "load({ name = 'same.proto', message_type = { message('C', field('a', 1, 'TYPE_INT32')) } })\n"
         "load({ name = 'same.proto', message_type = { message('D', field('a', 1, 'TYPE_INT32')) } })\n"
         "load({ message_type = { message('E', field('a', 1, 'TYPE_INT32')) } })\n"
         "assert(pb.type('C') and pb.type('D') and pb.type('E'))"},
        {"a type loaded again replaces only itself",
         "load({ name = 'v1.proto', message_type = { message('V', field('a', 1, 'TYPE_INT32')), message('W') } })\n"
         "load({ name = 'v2.proto', message_type = { message('V', field('a', 1, 'TYPE_STRING')) } })\n"
         "assert(select(3, pb.field('V', 'a')) == 'string' and pb.type('W'))"},
        {"imports that are not loaded are tolerated",
         "load({ name = 'i.proto', dependency = { 'missing.proto' }, message_type = { message('I', field('a', 1, "
         "'TYPE_INT32')) } })\n"
         "assert(pb.decode('I', '\\8\\2').a == 2)"},
        {"a default text that does not fit its field is ignored",
         "load({ name = 'd.proto', message_type = { message('D', field('n', 1, 'TYPE_INT32', { default_value = 'abc' "
         "}),\n"
         "                                                       field('m', 2, 'TYPE_INT32', { default_value = '12' "
         "})) } })\n"
         "local d = pb.defaults('D')\n"
         "assert(d.n == nil and d.m == 12)\n"
         "assert(select(4, pb.field('D', 'n')) == 'abc')"},
        {"proto3 files with extension ranges load",
         "load({ name = 'r.proto', syntax = 'proto3', message_type = { { name = 'R', field = { field('a', 1, "
         "'TYPE_INT32') },\n"
         "                                                           extension_range = { { start = 100, ['end'] = 200 "
         "} } } } })\n"
         "assert(pb.decode('R', '').a == 0)"},
        {"extensions load, also before the type they extend",
         "load({ name = 'x.proto', package = 'x', extension = { field('later', 5, 'TYPE_INT32', { extendee = '.x.Base' "
         "}) } })\n"
         "load({ name = 'b.proto', package = 'x', message_type = { message('Base', field('a', 1, 'TYPE_INT32')) } })\n"
         "assert(pb.tohex(pb.encode('x.Base', { a = 1, later = 2 })) == '08 01 28 02')"},
        {"loadproto reports parse errors and keeps the old types; unknown types wait to be loaded",
         "local ok, err = pb.loadproto('message Broken { int32 a = ; }', 'broken.proto')\n"
         "assert(ok == false and err:find('broken.proto:1:', 1, true), err)\n"
         "assert(pb.loadproto('syntax = \"proto3\"; package q; message B { Later m = 1; }', 'b.proto'))\n"
         "assert(pb.loadproto('syntax = \"proto3\"; package q; message Later { int32 x = 1; }', 'later.proto'))\n"
         "assert(pb.tohex(pb.encode('q.B', { m = { x = 1 } })) == '0A 02 08 01')"},
        {"loadproto in any dependency order: a file before the file it imports",
         "assert(pb.loadproto([[syntax = 'proto2'; package app; import 'lib/base.proto';\n"
         "  message Whole { optional lib.Part part = 1; optional lib.Kind kind = 2; map<string, lib.Part> parts = 3;\n"
         "                  repeated lib.Kind kinds = 4; }\n"
         "  extend lib.Part { optional int32 extra = 100; }]], 'app/whole.proto'))\n"
         "assert(not pcall(pb.encode, 'app.Whole', { part = { x = 1 } }), 'lib.Part is not there yet')\n"
         "assert(pb.loadproto([[syntax = 'proto2'; package lib; enum Kind { ZERO = 0; BIG = 2; }\n"
         "  message Part { optional int32 x = 1; extensions 100 to 199; }]], 'lib/base.proto'))\n"
         "local t = { part = { x = 1, extra = 5 }, kind = 'BIG', parts = { a = { x = 2 } }, kinds = { 'BIG', 0 } }\n"
         "local bytes = pb.encode('app.Whole', t)\n"
         "assert(pb.tohex(bytes) == '0A 05 08 01 A0 06 05 10 02 1A 07 0A 01 61 12 02 08 02 20 02 20 00', "
         "pb.tohex(bytes))\n"
         "local m = pb.decode('app.Whole', bytes)\n"
         "assert(m.part.extra == 5 and m.kind == 'BIG' and m.parts.a.x == 2 and m.kinds[1] == 'BIG' and m.kinds[2] == "
         "'ZERO')\n"
         "assert(select(3, pb.field('app.Whole', 'kind')) == '.lib.Kind' and select(5, pb.field('app.Whole', "
         "'kinds')) == 'repeated')"},
        {"loadproto refuses text nested too deep before its parser recurses into it",
         "local function nested(n) return string.rep('message M { ', n) .. string.rep('} ', n) end\n"
         "assert(pb.loadproto(nested(30), 'shallow.proto'))\n"
         "local ok, err = pb.loadproto(nested(200), 'deep.proto')\n"
         "assert(ok == false and err:find('maximum recursion limit', 1, true), 'libprotobuf refuses these itself: ' "
         ".. err)\n"
         "ok, err = pb.loadproto(nested(201), 'deeper.proto')\n"
         "assert(ok == false and err == 'deeper.proto:1:2411: nested deeper than 200 levels', err)\n"
         "ok, err = pb.loadproto(string.rep('message M {\\n', 20000) .. string.rep('}', 20000), 'deepest.proto')\n"
         "assert(ok == false and err == 'deepest.proto:201:11: nested deeper than 200 levels', err)\n"
         "ok, err = pb.loadproto('message M { option (x) = ' .. string.rep('{ a: ', 30000) .. '}; }', "
         "'options.proto')\n"
         "assert(ok == false and err:find('nested deeper than 200 levels', 1, true), err)\n"
         "assert(pb.loadproto('// {{{{ ' .. string.rep('{', 300) .. '\\n/* ' .. string.rep('(', 300) .. ' */\\n'\n"
         "                    .. 'message Q { optional string s = 1 [default = \"' .. string.rep('[', 300) .. '\"]; "
         "}', 'q.proto'))\n"
         "assert(pb.defaults('Q').s == string.rep('[', 300))"},
        {"loadproto resolves imports against files loaded before",
         "assert(pb.loadproto('syntax = \"proto3\"; package lib; message Part { int32 x = 1; }', 'lib/part.proto'))\n"
         "assert(pb.loadproto('syntax = \"proto3\"; package app; import \"lib/part.proto\";\\n'\n"
         "                    .. 'message Whole { lib.Part part = 1; }', 'app.proto'))\n"
         "assert(select(3, pb.field('app.Whole', 'part')) == '.lib.Part')"},
    };
    expectAll(std::begin(cases), std::end(cases));
}

// Checks removal at three levels, one field, one type and everything, and then the lookup
// functions. Many scripts use select('#', ...) because the number of results matters: pb.field and
// pb.enum return no values at all when nothing matches, while pb.type and a finished types
// iterator return a single nil. Comparing with nil alone could not tell these apart.
TEST(PbSchemaTest, ClearAndReflection) {
    // After clearing field b, encoding { a = 1, b = 2 } gives just 08 01, and decoding the bytes
    // 16 and 2, which are field 2 with value 2, skips them. The enum lookup of '#4294967297' uses
    // 2^32+1, which would turn into 1 and match 'A' if it were cut to 32 bits, so it must return
    // nothing. A type that is only named by a field, such as .r.Later, must not be listed by
    // pb.types.
    const Case cases[] = {
        {"clear(type, field) removes one field",
         "load({ name = 'c.proto', message_type = { message('C', field('a', 1, 'TYPE_INT32'), field('b', 2, "
         "'TYPE_INT32')) } })\n"
         "pb.clear('C', 'b')\n"
         "assert(pb.type('C') and select('#', pb.field('C', 'b')) == 0)\n"
         "assert(pb.tohex(pb.encode('C', { a = 1, b = 2 })) == '08 01' and pb.decode('C', '\\16\\2').b == nil)"},
        {"clear(type) removes that type only",
         "load({ name = 'c.proto', message_type = { message('C', field('d', 1, '.D', { type = 'TYPE_MESSAGE' })),\n"
         "                                          message('D', field('a', 1, 'TYPE_INT32')) } })\n"
         "pb.clear('D')\n"
         "assert(pb.type('D') == nil and pb.type('C'))\n"
         "for name in pb.types() do assert(name ~= '.D') end\n"
         "assert(not pcall(pb.encode, 'D', {}) and pb.encode('C', {}) == '')"},
        {"clear() removes everything",
         "pb.clear()\n"
         "assert(pb.type('google.protobuf.FileDescriptorSet') == nil and pb.types()() == nil)"},
        {"type and types: full name, basename and kind",
         "load({ name = 't.proto', package = 't', message_type = { { name = 'M', nested_type = {\n"
         "  { name = 'EEntry', options = { map_entry = true }, field = { field('key', 1, 'TYPE_STRING'), "
         "field('value', 2, 'TYPE_INT32') } } } } },\n"
         "  enum_type = { { name = 'Color', value = { { name = 'RED', number = 0 } } } } })\n"
         "local name, basename, kind = pb.type('t.M')\n"
         "assert(name == '.t.M' and basename == 'M' and kind == 'message')\n"
         "assert(select(3, pb.type('.t.Color')) == 'enum' and select(3, pb.type('t.M.EEntry')) == 'map')\n"
         "assert(select('#', pb.type('t.Nope')) == 1 and pb.type('t.Nope') == nil)\n"
         "local seen = {}\n"
         "for n, b, k in pb.types() do seen[n] = k end\n"
         "assert(seen['.t.M'] == 'message' and seen['.t.M.EEntry'] == 'map' and seen['.t.Color'] == 'enum')"},
        {"types iterates the loaded types only, and ends with nil",
         "load({ name = 'r.proto', package = 'r', message_type = { message('Has', field('later', 1, '.r.Later'),\n"
         "                                                                     field('gone', 2, '.r.Gone')),\n"
         "                                                            message('Gone') } })\n"
         "pb.clear('r.Gone')\n"
         "local seen, count = {}, 0\n"
         "local next = pb.types()\n"
         "while true do\n"
         "  local name, basename, kind = next()\n"
         "  if name == nil then break end\n"
         "  seen[name], count = kind, count + 1\n"
         "end\n"
         "assert(seen['.r.Has'] == 'message' and seen['.r.Later'] == nil and seen['.r.Gone'] == nil)\n"
         "assert(select('#', next()) == 1 and next() == nil, 'the end is a nil')\n"
         "assert(select(3, pb.type('r.Later')) == nil and pb.type('r.Gone') == nil)"},
        {"field and fields: exactly name, number, type, default, label and for oneofs the oneof",
         "assert(pb.loadproto([[syntax = 'proto3'; package f; message M {\n"
         "  int64 big = 4; repeated int32 packed = 5; repeated int32 plain = 6 [packed = false]; M self = 7;\n"
         "  oneof choice { string a = 8; int32 b = 9; } }]], 'f.proto'))\n"
         "local v = { pb.field('f.M', 'big') }\n"
         "assert(select('#', pb.field('f.M', 'big')) == 5 and v[1] == 'big' and v[2] == 4 and v[3] == 'int64' and v[4] "
         "== nil and v[5] == 'optional')\n"
         "assert(select(5, pb.field('f.M', 'packed')) == 'packed' and select(5, pb.field('f.M', 'plain')) == "
         "'repeated')\n"
         "assert(select(3, pb.field('f.M', 'self')) == '.f.M' and pb.field('f.M', 9) == 'b')\n"
         "local name, number, t, default, label, oneof, index = pb.field('f.M', 'b')\n"
         "assert(select('#', pb.field('f.M', 'b')) == 7 and oneof == 'choice' and index == 0)\n"
         "assert(select('#', pb.field('f.M', 'nope')) == 0 and select('#', pb.field('f.Nope', 'a')) == 0)\n"
         "local count = 0\n"
         "for n, num in pb.fields('f.M') do count = count + 1 end\n"
         "assert(count == 6)\n"
         "for _ in pb.fields('f.Nope') do error('an unknown type has no fields') end"},
        {"enum by name and by number",
         "load({ name = 'e.proto', enum_type = { { name = 'E', value = { { name = 'A', number = 1 }, { name = 'NEG', "
         "number = -3 } } } } })\n"
         "assert(pb.enum('E', 'NEG') == -3 and pb.enum('.E', 1) == 'A')\n"
         "assert(select('#', pb.enum('E', 'NOPE')) == 0 and select('#', pb.enum('E', 9)) == 0 and select('#', "
         "pb.enum('Nope', 1)) == 0)\n"
         "assert(pb.enum('E', '#1') == 'A' and pb.enum('E', '-3') == 'NEG' and pb.enum('E', '#0x1') == 'A' and "
         "pb.enum('E', 1LL) == 'A')\n"
         "assert(select('#', pb.enum('E', '#4294967297')) == 0 and pb.field('E', '#1') == 'A')\n"
         "local n, number = pb.field('E', 'A')\n"
         "assert(n == 'A' and number == 1)"},
        {"typefmt maps every field type to its pack letter and back",
         "local letters = { double = 'F', float = 'f', int64 = 'I', uint64 = 'U', int32 = 'i', fixed64 = 'X',\n"
         "  fixed32 = 'x', bool = 'b', string = 't', group = 'g', message = 'S', bytes = 's', uint32 = 'u',\n"
         "  enum = 'v', sfixed32 = 'y', sfixed64 = 'Y', sint32 = 'j', sint64 = 'J' }\n"
         "local count = 0\n"
         "for name, letter in pairs(letters) do\n"
         "  assert(pb.typefmt(name) == letter, name .. ' gives ' .. pb.typefmt(name))\n"
         "  assert(pb.typefmt(letter) == name, letter .. ' gives ' .. pb.typefmt(letter))\n"
         "  count = count + 1\n"
         "end\n"
         "assert(count == 18)\n"
         "for _, other in ipairs { 'c', 'd', 'q', '@', '', 'int', 'Int32' } do assert(pb.typefmt(other) == '!', "
         "other) end"},
        {"typefmt maps types and pack letters both ways",
         "load({ name = 'k.proto', message_type = { message('KM') }, enum_type = { { name = 'KE', value = { { name = "
         "'Z', number = 0 } } } } })\n"
         "assert(pb.typefmt('int32') == 'i' and pb.typefmt('i') == 'int32' and pb.typefmt('string') == 't')\n"
         "assert(pb.typefmt('sint64') == 'J' and pb.typefmt('bytes') == 's' and pb.typefmt('x') == 'fixed32')\n"
         "assert(pb.typefmt('KM') == 'S' and pb.typefmt('KE') == 'v' and pb.typefmt('z') == '!' and pb.typefmt('Nope') "
         "== '!')"},
    };
    // The typefmt cases depend on letter case: 's' is bytes and 'S' is message, 'i' is int32 and
    // 'I' is int64. The loop checks both directions for 18 pairs, and the count guards against a
    // pair being dropped from the table. Input that is neither a field type, a pack letter nor a
    // loaded type gives '!' rather than an error, the empty string included.
    expectAll(std::begin(cases), std::end(cases));
}

} // namespace
