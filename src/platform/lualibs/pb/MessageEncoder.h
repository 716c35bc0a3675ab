#pragma once
#include <lua.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/PbState.h"

namespace pb {

// Writes Lua tables straight to wire data, walking the schema types: fields in number order,
// read raw from the table; keys that name no field are ignored; map entries in the table's order,
// or by ascending key under encode_order. Values are taken as scripts of
// lua-protobuf give them: integers as numbers, numeric or "#" strings or 64-bit cdata (wrapped to
// the field, or checked under check_ranges), bools by Lua truth, enums by name or number, bytes
// from strings, buffers or slices. Of a oneof only the lowest-numbered member that is set is
// written. proto3 fields without presence that hold their zero value are left out unless
// encode_default_values is on. Wrong values fail as the argument `arg` of the calling function.
// The output string is scratch space: the encoder writes from its start and grows it as needed,
// and result() gives what was written.
class MessageEncoder {
public:
    MessageEncoder(lua_State* L, PbState& state, int stateIndex, int keysIndex, const LuaArgs& args, int arg,
                   std::string& out);

    // The message at `valueIndex` (after its encode hook, if any).
    void encode(const SchemaType& type, int valueIndex);
    // The fields of `type` from the stack values starting at `first`, one per field in number
    // order; nil values are left out.
    void encodeFields(const SchemaType& type, int first, int count);
    std::string_view result() const { return {out_.data(), size_}; }

private:
    void body(const SchemaType& type, int table, int depth);
    // `luaType` is the value's lua_type, which the caller has at hand.
    void field(const SchemaType& owner, const SchemaField& field, int value, int luaType, int depth);
    void repeated(const SchemaType& owner, const SchemaField& field, int value, int depth);
    void map(const SchemaField& field, int value, int depth);
    void mapEntry(const SchemaField& field, const SchemaField& keyField, const SchemaField& valueField, int key,
                  int value, int depth);
    // Under encode_order: the entries by ascending key, so that equal tables give equal bytes.
    void sortedMap(const SchemaField& field, const SchemaField& keyField, const SchemaField& valueField, int value,
                   int depth);
    void message(const SchemaField& field, int value, int depth);
    void scalar(const SchemaField& field, FieldType kind, int value, int luaType, bool omitZero, bool withTag);
    void enumHook(const SchemaField& field, int value);
    void runHook(const SchemaType& type, int value);

    // Plain numbers, the usual case, take the short way; other forms and check_ranges the long one.
    std::uint64_t integer(const SchemaField& field, FieldType kind, int value, int luaType) const {
        if (!options_.checkRanges && luaType == LUA_TNUMBER) {
            constexpr double kTwoPow63 = 9223372036854775808.0;
            const double d = lua_tonumber(L_, value);
            if (d > -kTwoPow63 && d < kTwoPow63) return static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
        }
        return otherInteger(field, kind, value);
    }
    std::uint64_t otherInteger(const SchemaField& field, FieldType kind, int value) const;
    double number(const SchemaField& field, int value, int luaType) const;
    std::string_view bytes(const SchemaField& field, int value, int luaType) const;
    std::int64_t enumNumber(const SchemaField& field, int value) const;

    // ---- the output: `out_` is kept larger than what is written (`size_` bytes), so that
    // values go in by pointer ----
    char* room(std::size_t n) {
        if (out_.size() - size_ < n) grow(n);
        return out_.data() + size_;
    }
    void grow(std::size_t n);
    void putVarint(std::uint64_t v) {
        char* p = room(10);
        if (v < 0x80) {
            *p = static_cast<char>(v);
            ++size_;
        } else {
            putLongVarint(p, v);
        }
    }
    void putLongVarint(char* p, std::uint64_t v);
    void putByte(char c) {
        *room(1) = c;
        ++size_;
    }
    void putFixed32(std::uint32_t v);
    void putFixed64(std::uint64_t v);
    void putBytes(std::string_view bytes);
    void putTag(const SchemaField& field, std::uint32_t wire) {
        putVarint(static_cast<std::uint64_t>(static_cast<std::uint32_t>(field.number)) << 3 | wire);
    }
    // Room for a length prefix that patchLength fills in once the run is written.
    std::size_t openLength();
    void patchLength(std::size_t at);

    [[noreturn]] void fail(const std::string& problem) const { args_.fail(arg_, problem); }
    [[noreturn]] void typeError(const char* expected, const char* where, const SchemaField& field, int value) const;

    lua_State* L_;
    PbState& state_;
    const PbOptions options_;
    const bool hooks_;
    int stateIndex_;
    int keysIndex_;
    const LuaArgs& args_;
    int arg_;
    std::string& out_;
    std::size_t size_;
};

} // namespace pb
