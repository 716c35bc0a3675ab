#include "platform/lualibs/pb/MessageDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/lualibs/pb/DefaultValues.h"
#include "platform/lualibs/pb/FieldTypes.h"
#include "platform/lualibs/pb/LuaFault.h"
#include "platform/lualibs/pb/LuaInteger.h"
#include "platform/lualibs/pb/LuaRaised.h"
#include "platform/lualibs/pb/PbStateWrap.h"
#include "platform/lualibs/pb/WireConv.h"
#include "platform/lualibs/pb/WireScanner.h"

namespace pb {

// Which fields of one message were on the wire, so that defaults go only where nothing came.
// Bits on the stack for all but very large types.
class MessageDecoder::Seen {
public:
    explicit Seen(std::size_t count) {
        // Up to 256 fields fit the array; from 257 on the vector is used, and its being non-empty
        // is what tells set and test which storage holds the bits.
        if (count > kSmall * 64) large_.assign(count, false);
    }
    void set(std::uint32_t i) {
        if (large_.empty()) {
            // Field index 70, for instance, is bit 6 of word 1.
            small_[i / 64] |= std::uint64_t{1} << (i % 64);
        } else {
            large_[i] = true;
        }
    }
    bool test(std::uint32_t i) const {
        return large_.empty() ? (small_[i / 64] >> (i % 64) & 1) != 0 : large_[i];
    }

private:
    static constexpr std::size_t kSmall = 4;
    std::array<std::uint64_t, kSmall> small_{};
    std::vector<bool> large_;
};

// The two indexes are used while the stack grows and shrinks, so they must not be relative to its
// top. Hooks need both the option and a registered hook; that is settled here once for the whole
// decode.
MessageDecoder::MessageDecoder(lua_State* L, PbState& state, int stateIndex, int keysIndex)
    : L_(L),
      state_(state),
      options_(state.options()),
      hooks_(state.options().decodeHooks && state.hasDecodeHooks),
      stateIndex_(stateIndex),
      keysIndex_(keysIndex) {}

void MessageDecoder::fail(const std::string& message) const { throw LuaFault(message); }

// A tableIndex of 0 asks for a new table; otherwise the caller's table is merged into and gets no
// defaults. Either way the message ends up on top of the stack.
void MessageDecoder::decode(const SchemaType& type, std::string_view bytes, int tableIndex) {
    begin_ = bytes.data();
    const bool created = tableIndex == 0;
    if (created) {
        pushNewTable(type);
    } else {
        // Works on a pushed copy of the reference, so a hook's result replaces this copy and not
        // the caller's stack slot.
        lua_pushvalue(L_, tableIndex);
    }
    fill(type, bytes.data(), bytes.data() + bytes.size(), lua_gettop(L_), created, 0);
    if (hooks_) runHook(type);
}

void MessageDecoder::call(lua_State* L, PbState& state, int stateIndex, const SchemaType& type, std::string_view bytes,
                          int tableIndex) {
    const SchemaStore::Use use(state.schemas());
    PbStateWrap::pushTable(L, stateIndex, PbStateWrap::Keys);
    MessageDecoder(L, state, stateIndex, lua_gettop(L)).decode(type, bytes, tableIndex);
    lua_remove(L, -2);
}

// ---- reading the wire ----

std::uint64_t MessageDecoder::readVarint(const char*& p, const char* end) const {
    if (p < end && static_cast<unsigned char>(*p) < 0x80) return static_cast<unsigned char>(*p++);
    const char* start = p;
    std::uint64_t value = 0;
    if (longVarint(p, end, value) != VarintRead::Done) fail("invalid varint value at offset " + offset(start));
    return value;
}

MessageDecoder::VarintRead MessageDecoder::longVarint(const char*& p, const char* end, std::uint64_t& value) {
    const char* q = p;
    value = 0;
    // The tenth byte holds the 64th bit; what it has above that is dropped, as protobuf does.
    for (int shift = 0; shift < 64; shift += 7) {
        if (q == end) return VarintRead::Truncated;
        const auto byte = static_cast<unsigned char>(*q++);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) {
            p = q;
            return VarintRead::Done;
        }
    }
    return VarintRead::Overlong;
}

bool MessageDecoder::readOtherTag(const char*& p, const char* end, std::uint64_t& tag) const {
    const char* start = p;
    if (static_cast<unsigned char>(*p) < 0x80) {
        tag = static_cast<unsigned char>(*p++);
    } else {
        const VarintRead read = longVarint(p, end, tag);
        // A tag cut off by the end of the message ends it: what came before stands.
        if (read == VarintRead::Truncated) return false;
        if (read == VarintRead::Overlong) fail("invalid varint value at offset " + offset(start));
    }
    if ((tag >> 3) == 0) fail("invalid field number 0 at offset " + offset(start));
    return true;
}

std::uint32_t MessageDecoder::readFixed32(const char*& p, const char* end) const {
    // Compares the remaining distance, as a pointer formed beyond the end would itself be
    // undefined.
    if (end - p < 4) fail("invalid fixed32 value at offset " + offset(p));
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);  // the wire is little-endian, as are the targets
    p += 4;
    return v;
}

std::uint64_t MessageDecoder::readFixed64(const char*& p, const char* end) const {
    if (end - p < 8) fail("invalid fixed64 value at offset " + offset(p));
    std::uint64_t v = 0;
    // Copied rather than read through a cast pointer, since wire data has no alignment.
    std::memcpy(&v, p, 8);
    p += 8;
    return v;
}

std::string_view MessageDecoder::readBytes(const char*& p, const char* end) const {
    std::uint64_t length = 0;
    if (p < end && static_cast<unsigned char>(*p) < 0x80) {
        length = static_cast<unsigned char>(*p++);
    } else if (longVarint(p, end, length) != VarintRead::Done) {
        fail("invalid bytes length: 0 (at offset " + offset(p) + ")");
    }
    if (length > static_cast<std::uint64_t>(end - p)) {
        fail("unfinished bytes (len " + std::to_string(length) + " at offset " + offset(p) + ")");
    }
    const std::string_view run(p, static_cast<std::size_t>(length));
    p += length;
    return run;
}

// A value nobody asked for. One that runs past the end of the message ends the message, as a cut
// tag does; a group is skipped to its end (all the rest when it has none), a lone group end is
// passed over.
bool MessageDecoder::skip(std::uint32_t wire, std::uint64_t number, const char*& p, const char* end,
                          int depth) const {
    std::uint64_t value = 0;
    switch (wire) {
    case 0: {
        const char* start = p;
        const VarintRead read = longVarint(p, end, value);
        if (read == VarintRead::Overlong) fail("invalid varint value at offset " + offset(start));
        return read == VarintRead::Done;
    }
    case 1:
    case 5: {
        const std::ptrdiff_t size = wire == 1 ? 8 : 4;
        if (end - p < size) return false;
        p += size;
        return true;
    }
    case 2:
        if (longVarint(p, end, value) != VarintRead::Done || value > static_cast<std::uint64_t>(end - p)) return false;
        p += value;
        return true;
    case 3:
        if (depth > WireScanner::kMaxDepth) fail("message too many levels");
        while (p < end) {
            std::uint64_t tag = 0;
            if (!readTag(p, end, tag)) return false;
            const auto innerWire = static_cast<std::uint32_t>(tag & 7);
            if (innerWire == 4 && (tag >> 3) == number) return true;
            if (!skip(innerWire, tag >> 3, p, end, depth + 1)) return false;
        }
        return false;
    case 4: return true;
    default: fail("invalid wire type " + std::to_string(wire) + " at offset " + offset(p));
    }
}

void MessageDecoder::checkWire(const SchemaField& field, FieldType kind, std::uint32_t wire, const char* at,
                               bool proto3) const {
    // Runs before the payload is read, because a payload read with the wrong wire type would put
    // the cursor out of step for all that follows.
    const std::uint32_t expected = FieldTypes::wireType(kind);
    if (wire == expected) return;
    fail(std::string("type mismatch for ") + (field.packed(proto3) ? "packed " : "") +
         (field.repeated ? "repeated " : "") + "field '" + field.name + "' at offset " + offset(at) + ", " +
         FieldTypes::wireName(expected) + " expected for type " + FieldTypes::name(kind) + ", got " +
         FieldTypes::wireName(wire));
}

// ---- messages ----

void MessageDecoder::fill(const SchemaType& type, const char* p, const char* end, int table, bool created,
                          int depth) {
    if (depth > WireScanner::kMaxDepth) fail("message too many levels");
    if (!lua_checkstack(L_, 16)) fail("message too many levels");
    const int base = PbStateWrap::keyBase(L_, state_, keysIndex_, type);
    Seen seen(type.fields().size());
    std::uint64_t tag = 0;
    while (p < end && readTag(p, end, tag)) {
        const auto wire = static_cast<std::uint32_t>(tag & 7);
        const SchemaField* field = type.byNumber(static_cast<std::int64_t>(tag >> 3));
        if (field == nullptr || field->kind() == FieldType::Group) {
            if (!skip(wire, tag >> 3, p, end, depth)) break;
            continue;
        }
        const std::uint32_t index = type.indexOf(*field);
        seen.set(index);
        const int key = base + static_cast<int>(index);
        if (!field->repeated) {
            singular(type, *field, wire, p, end, table, base, depth);
        } else if (field->isMap()) {
            mapEntry(*field, wire, p, end, table, key, depth);
        } else {
            repeated(type, *field, wire, p, end, table, key, depth);
        }
    }
    if (created) addDefaults(type, table, seen, depth);
}

void MessageDecoder::singular(const SchemaType& type, const SchemaField& field, std::uint32_t wire, const char*& p,
                              const char* end, int table, int base, int depth) {
    const FieldType kind = field.kind();
    checkWire(field, kind, wire, p, type.proto3());
    const int key = base + static_cast<int>(type.indexOf(field));
    if (kind == FieldType::Message) {
        const SchemaType* sub = field.refType();
        if (sub == nullptr) {
            readBytes(p, end);  // a type not loaded (yet): nothing to decode it as
            return;
        }
        // The key goes first because lua_rawset expects key and value in that order, and nested
        // looks up the existing table by the key on top.
        lua_rawgeti(L_, keysIndex_, key);
        nested(*sub, p, end, table, depth);
    } else {
        lua_rawgeti(L_, keysIndex_, key);
        pushScalar(field, kind, p, end);
    }
    lua_rawset(L_, table);
    // Stores the field's name under the oneof's name, so the last member on the wire is the one
    // named. Oneofs count from 1: with 5 fields, oneof 2 has its name at base + 6.
    if (field.oneof != 0) {
        lua_rawgeti(L_, keysIndex_, base + static_cast<int>(type.fields().size()) + field.oneof - 1);
        lua_rawgeti(L_, keysIndex_, key);
        lua_rawset(L_, table);
    }
}

// With the field's key on top, pushes the message value to store under it in `table`: the table
// already there (merged into), or a new one.
void MessageDecoder::nested(const SchemaType& type, const char*& p, const char* end, int table, int depth) {
    const std::string_view body = readBytes(p, end);
    lua_pushvalue(L_, -1);
    lua_rawget(L_, table);
    // When a singular message comes more than once, later parts are merged into the first table.
    // If something other than a table is there, such as a hook's result, a new table is begun.
    const bool created = !lua_istable(L_, -1);
    if (created) {
        lua_pop(L_, 1);
        pushNewTable(type);
    }
    fill(type, body.data(), body.data() + body.size(), lua_gettop(L_), created, depth + 1);
    if (hooks_) runHook(type);
}

// Pushes the array or map table under `key` in `table`, made (and stored) when missing.
void MessageDecoder::pushContainer(int table, int key, bool isMap) {
    lua_rawgeti(L_, keysIndex_, key);
    lua_pushvalue(L_, -1);
    lua_rawget(L_, table);
    if (lua_istable(L_, -1)) {
        lua_remove(L_, -2);
        return;
    }
    lua_pop(L_, 1);
    lua_newtable(L_);
    // The metatable is attached only when the container is made; one that already exists keeps
    // what it has.
    if (isMap ? state_.hasMapMeta : state_.hasArrayMeta) {
        PbStateWrap::pushTable(L_, stateIndex_, PbStateWrap::Defaults);
        lua_getfield(L_, -1, isMap ? DefaultValues::kMapKey : DefaultValues::kArrayKey);
        lua_remove(L_, -2);
        lua_setmetatable(L_, -2);
    }
    // From key, new the stack becomes new, key, new; lua_rawset takes the upper two and leaves the
    // container on top.
    lua_pushvalue(L_, -1);
    lua_insert(L_, -3);
    lua_rawset(L_, table);
}

void MessageDecoder::repeated(const SchemaType& owner, const SchemaField& field, std::uint32_t wire, const char*& p,
                              const char* end, int table, int key, int depth) {
    const FieldType kind = field.kind();
    pushContainer(table, key, false);
    const int array = lua_gettop(L_);
    // Continues after the elements already there, so occurrences spread over the message, or a
    // table passed in by the caller, are appended to.
    auto n = static_cast<int>(lua_objlen(L_, array));
    // Goes by the wire type and not by the field's declaration, so packed and unpacked data are
    // both accepted and may be mixed.
    if (wire == 2 && FieldTypes::packable(kind)) {
        const std::string_view run = readBytes(p, end);
        const char* q = run.data();
        const char* runEnd = q + run.size();
        // Elements are read against the end of the run, so one that is cut off fails instead of
        // taking bytes of the next field. The run 01 96 01 of an int32 field adds 1 and 150.
        while (q < runEnd) {
            pushScalar(field, kind, q, runEnd);
            lua_rawseti(L_, array, ++n);
        }
    } else {
        checkWire(field, kind, wire, p, owner.proto3());
        if (kind == FieldType::Message) {
            const SchemaType* sub = field.refType();
            if (sub == nullptr) {
                // With no type to decode by, the bytes are consumed and no element is added.
                readBytes(p, end);
            } else {
                const std::string_view body = readBytes(p, end);
                // Each element is a message of its own and is never merged, hence a new table with
                // its defaults.
                pushNewTable(*sub);
                fill(*sub, body.data(), body.data() + body.size(), lua_gettop(L_), true, depth + 1);
                if (hooks_) runHook(*sub);
                lua_rawseti(L_, array, ++n);
            }
        } else {
            pushScalar(field, kind, p, end);
            lua_rawseti(L_, array, ++n);
        }
    }
    // The container was stored in the message when it was made, so only the stack reference is
    // dropped.
    lua_pop(L_, 1);
}

void MessageDecoder::mapEntry(const SchemaField& field, std::uint32_t wire, const char*& p, const char* end,
                              int table, int key, int depth) {
    checkWire(field, FieldType::Message, wire, p, false);
    const std::string_view entry = readBytes(p, end);
    const SchemaType& entryType = *field.refType();
    const SchemaField* keyField = entryType.byNumber(1);
    const SchemaField* valueField = entryType.byNumber(2);
    if (keyField == nullptr || valueField == nullptr) return;
    pushContainer(table, key, true);
    const int map = lua_gettop(L_);
    lua_pushnil(L_);
    lua_pushnil(L_);
    bool hasKey = false;
    bool hasValue = false;
    const char* q = entry.data();
    const char* entryEnd = q + entry.size();
    std::uint64_t tag = 0;
    while (q < entryEnd && readTag(q, entryEnd, tag)) {
        const auto w = static_cast<std::uint32_t>(tag & 7);
        const SchemaField* f = (tag >> 3) == 1 ? keyField : (tag >> 3) == 2 ? valueField : nullptr;
        if (f == nullptr) {
            if (!skip(w, tag >> 3, q, entryEnd, depth)) break;
            continue;
        }
        const FieldType kind = f->kind();
        checkWire(*f, kind, w, q, entryType.proto3());
        if (kind == FieldType::Message) {
            const SchemaType* sub = f->refType();
            const std::string_view body = readBytes(q, entryEnd);
            if (sub == nullptr) continue;
            pushNewTable(*sub);
            fill(*sub, body.data(), body.data() + body.size(), lua_gettop(L_), true, depth + 1);
            if (hooks_) runHook(*sub);
        } else {
            pushScalar(*f, kind, q, entryEnd);
        }
        lua_replace(L_, f == keyField ? map + 1 : map + 2);
        (f == keyField ? hasKey : hasValue) = true;
    }
    // Entries may leave out a key or value that is its type's default.
    if (!hasKey && DefaultValues::pushField(L_, *keyField, true, options_)) {
        lua_replace(L_, map + 1);
        hasKey = true;
    }
    if (!hasValue) {
        const SchemaType* sub = valueField->kind() == FieldType::Message ? valueField->refType() : nullptr;
        if (sub != nullptr) {
            pushNewTable(*sub);
            fill(*sub, nullptr, nullptr, lua_gettop(L_), true, depth + 1);
            hasValue = true;
        } else {
            hasValue = DefaultValues::pushField(L_, *valueField, true, options_);
        }
        if (hasValue) lua_replace(L_, map + 2);
    }
    const bool nanKey = lua_type(L_, map + 1) == LUA_TNUMBER && std::isnan(lua_tonumber(L_, map + 1));
    if (hasKey && hasValue && !nanKey) {
        lua_rawset(L_, map);
    } else {
        lua_pop(L_, 2);
    }
    lua_pop(L_, 1);
}

// ---- values ----

void MessageDecoder::pushScalar(const SchemaField& field, FieldType kind, const char*& p, const char* end) {
    switch (kind) {
    case FieldType::Int32:
        lua_pushnumber(L_, static_cast<std::int32_t>(static_cast<std::uint32_t>(readVarint(p, end))));
        return;
    case FieldType::Uint32: lua_pushnumber(L_, static_cast<std::uint32_t>(readVarint(p, end))); return;
    case FieldType::Sint32:
        lua_pushnumber(L_, WireConv::decodeSint32(static_cast<std::uint32_t>(readVarint(p, end))));
        return;
    case FieldType::Int64: LuaInteger::push(L_, readVarint(p, end), false, options_.int64); return;
    case FieldType::Uint64: LuaInteger::push(L_, readVarint(p, end), true, options_.int64); return;
    case FieldType::Sint64: {
        const std::int64_t v = WireConv::decodeSint64(readVarint(p, end));
        LuaInteger::push(L_, static_cast<std::uint64_t>(v), false, options_.int64);
        return;
    }
    case FieldType::Bool: lua_pushboolean(L_, readVarint(p, end) != 0); return;
    case FieldType::Enum: pushEnum(field, readVarint(p, end)); return;
    case FieldType::Fixed32: lua_pushnumber(L_, readFixed32(p, end)); return;
    case FieldType::Sfixed32: lua_pushnumber(L_, static_cast<std::int32_t>(readFixed32(p, end))); return;
    case FieldType::Float: lua_pushnumber(L_, WireConv::bitsFloat(readFixed32(p, end))); return;
    case FieldType::Fixed64: LuaInteger::push(L_, readFixed64(p, end), true, options_.int64); return;
    case FieldType::Sfixed64: LuaInteger::push(L_, readFixed64(p, end), false, options_.int64); return;
    case FieldType::Double: lua_pushnumber(L_, WireConv::bitsDouble(readFixed64(p, end))); return;
    case FieldType::String:
    case FieldType::Bytes: {
        const std::string_view s = readBytes(p, end);
        lua_pushlstring(L_, s.data(), s.size());
        return;
    }
    default: lua_pushnil(L_); return;
    }
}

// A number without a name comes as the varint's 64 bits read unsigned, as lua-protobuf gives it
// (a wire -1 is "#18446744073709551615" unless the int64 mode says otherwise), so that it encodes
// back to the same bytes.
void MessageDecoder::pushEnum(const SchemaField& field, std::uint64_t wire) {
    const SchemaType* e = field.refType();
    // Enum values are 32-bit; a varint is their sign extension.
    const auto value = static_cast<std::int32_t>(wire);
    const SchemaField* named = e == nullptr ? nullptr : e->byNumber(value);
    if (named != nullptr && !options_.enumAsValue) {
        lua_rawgeti(L_, keysIndex_,
                    PbStateWrap::keyBase(L_, state_, keysIndex_, *e) + static_cast<int>(e->indexOf(*named)));
    } else if (named != nullptr) {
        lua_pushnumber(L_, named->number);
    } else {
        LuaInteger::push(L_, wire, true, options_.int64);
    }
    if (hooks_ && e != nullptr) runHook(*e);
}

// ---- tables the decoder makes ----

void MessageDecoder::pushNewTable(const SchemaType& type) {
    // Presized for one entry per field, to spare rehashing while the table fills.
    lua_createtable(L_, 0, static_cast<int>(type.fields().size()));
    if (options_.defaults == DefaultMode::Meta) {
        DefaultValues::pushTable(L_, state_, stateIndex_, type);
        lua_setmetatable(L_, -2);
    }
}

void MessageDecoder::addDefaults(const SchemaType& type, int table, const Seen& seen, int depth) {
    DefaultMode mode = options_.defaults;
    // Auto is settled for each type, so a proto3 message inside a proto2 one still gets its
    // defaults copied.
    if (mode == DefaultMode::Auto) mode = type.proto3() ? DefaultMode::Copy : DefaultMode::None;
    const bool scalars = mode == DefaultMode::Copy;
    // In Meta mode repeated fields still get real tables here, while scalar defaults are left to
    // the metatable set by pushNewTable.
    const bool containers = scalars || mode == DefaultMode::Meta || options_.decodeDefaultArray ||
                            options_.decodeDefaultMessage;
    if (!containers) return;
    // A proto2 type in Copy mode gets its scalars but no empty arrays or maps, unless the array
    // option is on.
    const bool arrays = type.proto3() || options_.decodeDefaultArray;
    const auto& fields = type.fields();
    const int base = PbStateWrap::keyBase(L_, state_, keysIndex_, type);
    for (std::uint32_t i = 0; i < fields.size(); ++i) {
        if (seen.test(i)) continue;
        const SchemaField& field = fields[i];
        if (field.repeated) {
            if (arrays) {
                pushContainer(table, base + static_cast<int>(i), field.isMap());
                lua_pop(L_, 1);
            }
            continue;
        }
        // For these fields absence has a meaning of its own, so a script must be able to tell "not
        // sent" from the default value.
        if (field.oneof != 0 || field.proto3Optional) continue;
        const FieldType kind = field.kind();
        if (kind == FieldType::Message) {
            const SchemaType* sub = field.refType();
            if (!options_.decodeDefaultMessage || sub == nullptr || depth >= WireScanner::kMaxDepth) continue;
            // Ends the recursion for types that contain themselves, directly or through others.
            // Decoding a type with a field of its own type from no bytes gives one default
            // message, and inside that the field is left out.
            if (std::find(defaulting_.begin(), defaulting_.end(), sub) != defaulting_.end()) continue;
            lua_rawgeti(L_, keysIndex_, base + static_cast<int>(i));
            pushDefaultMessage(*sub, depth + 1);
            lua_rawset(L_, table);
        } else if (scalars) {
            lua_rawgeti(L_, keysIndex_, base + static_cast<int>(i));
            // When there is no default nothing is pushed, so the waiting key has to be removed.
            if (DefaultValues::pushField(L_, field, type.proto3(), options_)) {
                lua_rawset(L_, table);
            } else {
                lua_pop(L_, 1);
            }
        }
    }
}

// A message that is not on the wire, as decoding it from no bytes would make it. A type that
// holds itself gets no default message inside its own.
void MessageDecoder::pushDefaultMessage(const SchemaType& type, int depth) {
    // Marks the type as being built while fill runs, since fill calls addDefaults, which looks the
    // mark up.
    defaulting_.push_back(&type);
    pushNewTable(type);
    fill(type, nullptr, nullptr, lua_gettop(L_), true, depth);
    defaulting_.pop_back();
}

// ---- hooks ----

// The hook of the type, if it has one, is called with the value on top; a result other than nil
// takes the value's place.
void MessageDecoder::runHook(const SchemaType& type) {
    // The hook is left on the stack only when there is one, so returning here keeps the value on
    // top untouched.
    if (!PbStateWrap::pushHook(L_, stateIndex_, PbStateWrap::DecodeHooks, type.slot())) return;
    lua_pushvalue(L_, -2);
    // A plain lua_call could jump over C++ frames and skip their destructors; this turns a hook's
    // error into an exception.
    LuaRaised::call(L_, 1, 1);
    if (lua_isnil(L_, -1)) {
        lua_pop(L_, 1);
    } else {
        // The result moves into the value's slot, so the caller finds one value on top either way.
        lua_replace(L_, -2);
    }
}

} // namespace pb
