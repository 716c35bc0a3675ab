#include "platform/lualibs/pb/MessageEncoder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/lualibs/pb/FieldTypes.h"
#include "platform/lualibs/pb/LuaBytes.h"
#include "platform/lualibs/pb/LuaInteger.h"
#include "platform/lualibs/pb/LuaRaised.h"
#include "platform/lualibs/pb/PbStateWrap.h"
#include "platform/lualibs/pb/WireConv.h"
#include "platform/lualibs/pb/WireScanner.h"

namespace pb {

namespace {

// The members of a message's oneofs that were written already.
class OneofsWritten {
public:
    // Up to 64 oneofs fit in the bit mask without an allocation. Beyond that the vector takes
    // over, with one slot more because oneofs count from 1: 65 oneofs give 66 slots.
    explicit OneofsWritten(std::size_t count) {
        if (count > 64) large_.assign(count + 1, false);
    }
    // True the first time for each oneof (1-based index).
    bool claim(std::int32_t oneof) {
        const auto i = static_cast<std::size_t>(oneof);
        if (!large_.empty()) {
            if (large_[i]) return false;
            large_[i] = true;
            return true;
        }
        // Oneof 1 takes bit 0 and oneof 64 takes bit 63. The index must not be 0; both callers
        // rule that out first.
        const std::uint64_t bit = std::uint64_t{1} << ((i - 1) % 64);
        if ((small_ & bit) != 0) return false;
        small_ |= bit;
        return true;
    }

private:
    std::uint64_t small_ = 0;
    std::vector<bool> large_;
};

// The range a field type's integers have, for check_ranges.
struct IntegerRange {
    std::int64_t min;
    std::uint64_t max;
};

IntegerRange rangeOf(FieldType kind) {
    switch (kind) {
    case FieldType::Int32:
    case FieldType::Sint32:
    case FieldType::Sfixed32:
    case FieldType::Enum: return {INT32_MIN, INT32_MAX};
    case FieldType::Uint32:
    case FieldType::Fixed32: return {0, UINT32_MAX};
    case FieldType::Uint64:
    case FieldType::Fixed64: return {0, UINT64_MAX};
    default: return {INT64_MIN, INT64_MAX};
    }
}

} // namespace

// Options are copied and the hook flag is worked out once, so a hook that changes them during
// encoding doesn't affect this encoder. `out` and `args` are held by reference and must outlive
// it.
MessageEncoder::MessageEncoder(lua_State* L, PbState& state, int stateIndex, int keysIndex, const LuaArgs& args,
                               int arg, std::string& out)
    : L_(L),
      state_(state),
      options_(state.options()),
      hooks_(state.options().encodeHooks && state.hasEncodeHooks),
      stateIndex_(stateIndex),
      keysIndex_(keysIndex),
      args_(args),
      arg_(arg),
      out_(out),
      size_(0) {}

void MessageEncoder::typeError(const char* expected, const char* where, const SchemaField& field, int value) const {
    fail(std::string(expected) + " expected " + where + " field '" + field.name + "', got " +
         LuaArgs::typeName(L_, value));
}

// ---- writing ----

namespace {

// Writes the varint at `p` (room for 10 bytes); returns its length.
std::size_t writeVarint(char* p, std::uint64_t v) {
    // Seven bits go out at a time, lowest first, with the top bit set on each byte but the last:
    // 300 becomes 0xAC, 0x02.
    std::size_t n = 0;
    while (v >= 0x80) {
        p[n++] = static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    p[n++] = static_cast<char>(v);
    return n;
}

} // namespace

// Doubling keeps reallocations rare, and the second term covers a single large write: with a
// buffer of 100, 90 used and 50 wanted, the new size is 396. Pointers taken from room earlier are
// invalid afterwards.
void MessageEncoder::grow(std::size_t n) {
    out_.resize(std::max(out_.size() * 2, size_ + n + 256));
}

void MessageEncoder::putLongVarint(char* p, std::uint64_t v) { size_ += writeVarint(p, v); }

void MessageEncoder::putFixed32(std::uint32_t v) {
    std::memcpy(room(4), &v, 4);  // the wire is little-endian, as are the targets
    size_ += 4;
}

void MessageEncoder::putFixed64(std::uint64_t v) {
    std::memcpy(room(8), &v, 8);
    size_ += 8;
}

void MessageEncoder::putBytes(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
}

// One byte is reserved: most runs are shorter than 128 bytes, and longer ones move up.
std::size_t MessageEncoder::openLength() {
    putByte('\0');
    return size_ - 1;
}

// Runs must be closed innermost first, because an inner prefix that widens adds to the outer run's
// length. Outer offsets stay valid, since just the bytes after the inner prefix move.
void MessageEncoder::patchLength(std::size_t at) {
    const std::size_t length = size_ - at - 1;
    if (length < 0x80) {
        out_[at] = static_cast<char>(length);
        return;
    }
    char prefix[10];
    // A run of 300 bytes needs a two-byte prefix, so its content moves up by one and `size_` grows
    // by one.
    const std::size_t n = writeVarint(prefix, length);
    // May reallocate the buffer, so `base` has to be taken afterwards.
    room(n - 1);
    char* base = out_.data() + at;
    std::memmove(base + n, base + 1, length);
    std::memcpy(base, prefix, n);
    size_ += n - 1;
}

// ---- messages ----

void MessageEncoder::encode(const SchemaType& type, int valueIndex) {
    if (!hooks_) {
        body(type, valueIndex, 0);
        return;
    }
    // The hook may give another value; the caller's stays where it is.
    lua_pushvalue(L_, valueIndex);
    const int value = lua_gettop(L_);
    runHook(type, value);
    if (!lua_istable(L_, value)) fail(std::string("table expected, got ") + LuaArgs::typeName(L_, value));
    body(type, value, 0);
    lua_pop(L_, 1);
}

// The k-th stack value belongs to the k-th field in number order, not in declaration order. The
// hook of `type` itself doesn't run here, but those of nested messages and enums do.
void MessageEncoder::encodeFields(const SchemaType& type, int first, int count) {
    OneofsWritten oneofs(type.oneofs().size());
    const auto& order = type.numberOrder();
    for (std::size_t k = 0; k < order.size() && static_cast<int>(k) < count; ++k) {
        const SchemaField& f = type.fields()[order[k]];
        const int value = first + static_cast<int>(k);
        const int luaType = lua_type(L_, value);
        // The nil test comes first so that an unset member doesn't use up its oneof. With member 2
        // nil and members 3 and 4 set, 3 is written and 4 skipped.
        if (luaType == LUA_TNIL || (f.oneof != 0 && !oneofs.claim(f.oneof))) continue;
        field(type, f, value, luaType, 0);
    }
}

void MessageEncoder::body(const SchemaType& type, int table, int depth) {
    if (depth > WireScanner::kMaxDepth) fail("message too many levels");
    const auto& fields = type.fields();
    // Each field's value stays on the stack until the message is done: one pop instead of one
    // per field.
    if (!lua_checkstack(L_, static_cast<int>(fields.size()) + 16)) fail("message too many levels");
    // The Lua key for the field at `index` is in the key table at `base + index`, so lookups build
    // no new strings.
    const int base = PbStateWrap::keyBase(L_, state_, keysIndex_, type);
    const int top = lua_gettop(L_);
    int value = top;
    OneofsWritten oneofs(type.oneofs().size());
    for (const std::uint32_t index : type.numberOrder()) {
        lua_rawgeti(L_, keysIndex_, base + static_cast<int>(index));
        // The key on top is replaced by the value, so each turn adds one slot, even for nil.
        // `value` counts along and relies on field leaving the stack level.
        lua_rawget(L_, table);
        ++value;
        const int luaType = lua_type(L_, value);
        const SchemaField& f = fields[index];
        if (luaType == LUA_TNIL || (f.oneof != 0 && !oneofs.claim(f.oneof))) continue;
        field(type, f, value, luaType, depth);
    }
    lua_settop(L_, top);
}

void MessageEncoder::field(const SchemaType& owner, const SchemaField& f, int value, int luaType, int depth) {
    if (f.repeated) {
        f.isMap() ? map(f, value, depth) : repeated(owner, f, value, depth);
        return;
    }
    const FieldType kind = f.kind();
    if (kind == FieldType::Message) {
        message(f, value, depth);
        return;
    }
    if (kind == FieldType::Group) return;
    if (kind == FieldType::Enum && hooks_) {
        enumHook(f, value);
        luaType = lua_type(L_, value);
    }
    // Only proto3 fields without presence leave their zero value out.
    const bool omitZero = owner.proto3() && f.oneof == 0 && !f.proto3Optional && !options_.encodeDefaults;
    scalar(f, kind, value, luaType, omitZero, true);
}

// The hook runs before the type check, so it may supply the table. An empty table still gives a
// tag and a zero length.
void MessageEncoder::message(const SchemaField& f, int value, int depth) {
    const SchemaType* sub = f.refType();
    if (sub == nullptr) fail("type '" + f.typeName + "' does not exists");
    if (hooks_) runHook(*sub, value);
    if (!lua_istable(L_, value)) typeError("table", "at", f, value);
    putTag(f, 2);
    const std::size_t at = openLength();
    body(*sub, value, depth + 1);
    patchLength(at);
}

void MessageEncoder::repeated(const SchemaType& owner, const SchemaField& f, int value, int depth) {
    if (!lua_istable(L_, value)) typeError("table", "at", f, value);
    const FieldType kind = f.kind();
    const int element = lua_gettop(L_) + 1;
    // The elements share one tag and one length: field 5 of type int32 with {1, 300} becomes 0x2A,
    // 0x03, 0x01, 0xAC, 0x02. Zeros are written too, since leaving them out would shift the
    // elements after them.
    if (f.packed(owner.proto3())) {
        const std::size_t mark = size_;
        putTag(f, 2);
        const std::size_t at = openLength();
        int i = 1;
        for (;; ++i) {
            lua_rawgeti(L_, value, i);
            // The array ends at the first nil, so {1, nil, 3} writes just the 1.
            if (lua_isnil(L_, element)) break;
            if (kind == FieldType::Enum) enumHook(f, element);
            scalar(f, kind, element, lua_type(L_, element), false, false);
            lua_pop(L_, 1);
        }
        lua_pop(L_, 1);
        // `i` is still 1 when there was no element, and going back to `mark` takes the tag and
        // prefix out again. Under encodeDefaults the empty run stays, with length 0.
        if (i == 1 && !options_.encodeDefaults) {
            size_ = mark;
        } else {
            patchLength(at);
        }
        return;
    }
    for (int i = 1;; ++i) {
        lua_rawgeti(L_, value, i);
        if (lua_isnil(L_, element)) break;
        if (kind == FieldType::Message) {
            message(f, element, depth);
        } else if (kind != FieldType::Group) {
            if (kind == FieldType::Enum) enumHook(f, element);
            scalar(f, kind, element, lua_type(L_, element), false, true);
        }
        lua_pop(L_, 1);
    }
    lua_pop(L_, 1);
}

void MessageEncoder::map(const SchemaField& f, int value, int depth) {
    if (!lua_istable(L_, value)) typeError("table", "at", f, value);
    const SchemaType& entry = *f.refType();
    const SchemaField* keyField = entry.byNumber(1);
    const SchemaField* valueField = entry.byNumber(2);
    if (keyField == nullptr || valueField == nullptr) return;
    if (options_.encodeOrder) {
        sortedMap(f, *keyField, *valueField, value, depth);
        return;
    }
    lua_pushnil(L_);
    while (lua_next(L_, value) != 0) {
        const int v = lua_gettop(L_);
        mapEntry(f, *keyField, *valueField, v - 1, v, depth);
        lua_settop(L_, v - 1);
    }
}

void MessageEncoder::mapEntry(const SchemaField& f, const SchemaField& keyField, const SchemaField& valueField, int key,
                              int value, int depth) {
    const bool omitZero = !options_.encodeDefaults;
    putTag(f, 2);
    const std::size_t at = openLength();
    // Reading the key never converts it in place, which would upset lua_next.
    scalar(keyField, keyField.kind(), key, lua_type(L_, key), omitZero, true);
    const FieldType valueKind = valueField.kind();
    if (valueKind == FieldType::Message) {
        message(valueField, value, depth + 1);
    } else {
        if (valueKind == FieldType::Enum) enumHook(valueField, value);
        scalar(valueField, valueKind, value, lua_type(L_, value), omitZero, true);
    }
    patchLength(at);
}

namespace {

// Where a map key goes under encode_order: ascending by the value the key field writes (numbers
// as the field's signed or unsigned integers, strings bytewise, false before true). Keys that
// the field cannot take sort first; their encode fails anyway.
struct MapKeyOrder {
    int slot;  // index in the table of keys
    bool valid;
    std::uint64_t number;  // offset to unsigned order for signed fields
    std::string_view text;
};

MapKeyOrder mapKeyOrder(lua_State* L, int index, FieldType kind, int slot) {
    MapKeyOrder key{slot, false, 0, {}};
    switch (kind) {
    case FieldType::Bool: key.valid = true, key.number = lua_toboolean(L, index) ? 1 : 0; return key;
    case FieldType::String:
    case FieldType::Bytes:
        if (const std::optional<std::string_view> s = LuaBytes::view(L, index)) key.valid = true, key.text = *s;
        return key;
    default: break;
    }
    const std::optional<LuaInteger::Value> v = LuaInteger::read(L, index);
    if (!v || !v->fits64()) return key;
    std::uint64_t bits = v->bits();
    constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
    switch (kind) {
    case FieldType::Uint32:
    case FieldType::Fixed32: bits = static_cast<std::uint32_t>(bits); break;
    case FieldType::Uint64:
    case FieldType::Fixed64: break;
    case FieldType::Int32:
    case FieldType::Sint32:
    case FieldType::Sfixed32:
        bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(bits))) ^ kSignBit;
        break;
    default: bits ^= kSignBit; break;
    }
    key.valid = true;
    key.number = bits;
    return key;
}

} // namespace

void MessageEncoder::sortedMap(const SchemaField& f, const SchemaField& keyField, const SchemaField& valueField,
                               int value, int depth) {
    lua_newtable(L_);
    const int keys = lua_gettop(L_);
    int count = 0;
    lua_pushnil(L_);
    while (lua_next(L_, value) != 0) {
        lua_pop(L_, 1);
        lua_pushvalue(L_, -1);
        lua_rawseti(L_, keys, ++count);
    }
    const FieldType keyKind = keyField.kind();
    std::vector<MapKeyOrder> order;
    order.reserve(static_cast<std::size_t>(count));
    // The keys stay in the table of keys, so the strings the order points into stay alive.
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L_, keys, i);
        order.push_back(mapKeyOrder(L_, -1, keyKind, i));
        lua_pop(L_, 1);
    }
    std::stable_sort(order.begin(), order.end(), [](const MapKeyOrder& a, const MapKeyOrder& b) {
        if (a.valid != b.valid) return !a.valid;
        return a.number != b.number ? a.number < b.number : a.text < b.text;
    });
    for (const MapKeyOrder& key : order) {
        lua_rawgeti(L_, keys, key.slot);
        lua_pushvalue(L_, -1);
        lua_rawget(L_, value);
        mapEntry(f, keyField, valueField, keys + 1, keys + 2, depth);
        lua_settop(L_, keys);
    }
    lua_pop(L_, 1);
}

// ---- values ----

void MessageEncoder::scalar(const SchemaField& f, FieldType kind, int value, int luaType, bool omitZero,
                            bool withTag) {
    switch (kind) {
    case FieldType::Bool: {
        const bool b = lua_toboolean(L_, value) != 0;
        if (omitZero && !b) return;
        if (withTag) putTag(f, 0);
        putByte(b ? '\1' : '\0');
        return;
    }
    case FieldType::Double: {
        const std::uint64_t bits = WireConv::doubleBits(number(f, value, luaType));
        if (omitZero && bits == 0) return;
        if (withTag) putTag(f, 1);
        putFixed64(bits);
        return;
    }
    case FieldType::Float: {
        const std::uint32_t bits = WireConv::floatBits(static_cast<float>(number(f, value, luaType)));
        if (omitZero && bits == 0) return;
        if (withTag) putTag(f, 5);
        putFixed32(bits);
        return;
    }
    case FieldType::String:
    case FieldType::Bytes: {
        const std::string_view s = bytes(f, value, luaType);
        if (omitZero && s.empty()) return;
        if (withTag) putTag(f, 2);
        putVarint(s.size());
        putBytes(s);
        return;
    }
    case FieldType::Enum: {
        const std::int64_t n = enumNumber(f, value);
        if (omitZero && n == 0) return;
        if (withTag) putTag(f, 0);
        putVarint(static_cast<std::uint64_t>(n));
        return;
    }
    case FieldType::Fixed32:
    case FieldType::Sfixed32: {
        const auto v = static_cast<std::uint32_t>(integer(f, kind, value, luaType));
        if (omitZero && v == 0) return;
        if (withTag) putTag(f, 5);
        putFixed32(v);
        return;
    }
    case FieldType::Fixed64:
    case FieldType::Sfixed64: {
        const std::uint64_t v = integer(f, kind, value, luaType);
        if (omitZero && v == 0) return;
        if (withTag) putTag(f, 1);
        putFixed64(v);
        return;
    }
    default: break;
    }
    const std::uint64_t bits = integer(f, kind, value, luaType);
    std::uint64_t wire = bits;
    switch (kind) {
    // An int32 goes on the wire sign-extended to 64 bits.
    case FieldType::Int32:
        wire = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(bits)));
        break;
    case FieldType::Uint32: wire = static_cast<std::uint32_t>(bits); break;
    case FieldType::Sint32: wire = WireConv::encodeSint32(static_cast<std::int32_t>(bits)); break;
    case FieldType::Sint64: wire = WireConv::encodeSint64(static_cast<std::int64_t>(bits)); break;
    case FieldType::Int64:
    case FieldType::Uint64: break;
    default: return;
    }
    if (omitZero && wire == 0) return;
    if (withTag) putTag(f, 0);
    putVarint(wire);
}

std::uint64_t MessageEncoder::otherInteger(const SchemaField& f, FieldType kind, int value) const {
    const std::optional<LuaInteger::Value> v = LuaInteger::read(L_, value);
    if (!v) typeError("number", "for", f, value);
    // Beyond 64 bits no bits stand for the value: refused rather than cut to some of them.
    if (!v->fits64()) fail("number has no integer representation for field '" + f.name + "'");
    if (options_.checkRanges) {
        if (!v->integral) fail("number has no integer representation for field '" + f.name + "'");
        const IntegerRange range = rangeOf(kind);
        if (!v->within(range.min, range.max)) {
            fail(std::string("value out of range for ") + FieldTypes::name(kind) + " field '" + f.name + "'");
        }
    }
    return v->bits();
}

double MessageEncoder::number(const SchemaField& f, int value, int luaType) const {
    if (luaType == LUA_TNUMBER || (luaType == LUA_TSTRING && lua_isnumber(L_, value))) {
        return lua_tonumber(L_, value);
    }
    typeError("number", "for", f, value);
}

std::string_view MessageEncoder::bytes(const SchemaField& f, int value, int luaType) const {
    if (luaType == LUA_TSTRING) {
        std::size_t length = 0;
        const char* data = lua_tolstring(L_, value, &length);
        return {data, length};
    }
    const std::optional<std::string_view> s = LuaBytes::view(L_, value);
    if (!s) typeError("string", "for", f, value);
    return *s;
}

std::int64_t MessageEncoder::enumNumber(const SchemaField& f, int value) const {
    const int type = lua_type(L_, value);
    if (type == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L_, value, &length);
        const SchemaType* e = f.refType();
        if (const SchemaField* named = e == nullptr ? nullptr : e->byName(std::string_view(text, length))) {
            return named->number;
        }
        if (!LuaInteger::read(L_, value)) {
            fail("can not encode unknown enum '" + std::string(text, length) + "' at field '" + f.name + "'");
        }
    } else if (type != LUA_TNUMBER && type != LuaInteger::kCdataType) {
        typeError("number/string", "at enum", f, value);
    }
    return static_cast<std::int64_t>(integer(f, FieldType::Enum, value, type));
}

// ---- hooks ----

void MessageEncoder::enumHook(const SchemaField& f, int value) {
    if (!hooks_) return;
    if (const SchemaType* e = f.refType()) runHook(*e, value);
}

// The encode hook of the type, if it has one, is called with the value; a result other than nil
// is encoded instead.
void MessageEncoder::runHook(const SchemaType& type, int value) {
    if (!PbStateWrap::pushHook(L_, stateIndex_, PbStateWrap::EncodeHooks, type.slot())) return;
    // The hook gets the same table, not a copy, so what it changes in place is encoded even when
    // it returns nil.
    lua_pushvalue(L_, value);
    LuaRaised::call(L_, 1, 1);
    if (lua_isnil(L_, -1)) {
        lua_pop(L_, 1);
    } else {
        // Pops the result into the value's slot, so the caller goes on with the same index.
        // `false` replaces the value too.
        lua_replace(L_, value);
    }
}

} // namespace pb
