#pragma once
#include <lua.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lualibs/pb/PbState.h"

namespace pb {

// Reads wire data straight into Lua tables, walking the schema types: a message is a table keyed
// by field name, a repeated field an array, a map a table; enums read as their value's name (the
// number without one, or always under enum_as_value), 64-bit integers as the state's Int64Mode
// says. The table of a oneof member also gets the oneof's name mapped to the member's name.
// Decoding into an existing table keeps its sub-tables: messages merge into them, arrays grow.
// Tables that the decoder makes get default values as the state's options say, and decode hooks
// run on each finished message. Malformed data throws LuaFault naming the byte (1-based).
class MessageDecoder {
public:
    // The state's userdata is at `stateIndex`, its key table at `keysIndex`.
    MessageDecoder(lua_State* L, PbState& state, int stateIndex, int keysIndex);

    // Decodes into the table at `tableIndex`, or into a new table when it is 0, and pushes the
    // result (that table, or what a hook replaced it with).
    void decode(const SchemaType& type, std::string_view bytes, int tableIndex);

private:
    class Seen;

    void fill(const SchemaType& type, const char* p, const char* end, int table, bool created, int depth);
    void singular(const SchemaType& type, const SchemaField& field, std::uint32_t wire, const char*& p,
                  const char* end, int table, int base, int depth);
    void repeated(const SchemaType& owner, const SchemaField& field, std::uint32_t wire, const char*& p,
                  const char* end, int table, int key, int depth);
    void mapEntry(const SchemaField& field, std::uint32_t wire, const char*& p, const char* end, int table,
                  int key, int depth);
    void nested(const SchemaType& type, const char*& p, const char* end, int table, int depth);
    void pushScalar(const SchemaField& field, FieldType kind, const char*& p, const char* end);
    void pushEnum(const SchemaField& field, std::int64_t number);
    void pushNewTable(const SchemaType& type);
    void pushContainer(int table, int key, bool isMap);
    void addDefaults(const SchemaType& type, int table, const Seen& seen, int depth);
    void pushDefaultMessage(const SchemaType& type, int depth);
    void runHook(const SchemaType& type);

    void checkWire(const SchemaField& field, FieldType kind, std::uint32_t wire, const char* at, bool proto3) const;
    const char* skip(std::uint32_t wire, std::uint64_t number, const char* p, const char* end, int depth) const;
    std::string_view readBytes(const char*& p, const char* end) const;
    std::uint64_t readVarint(const char*& p, const char* end) const;
    std::uint32_t readFixed32(const char*& p, const char* end) const;
    std::uint64_t readFixed64(const char*& p, const char* end) const;
    std::string offset(const char* at) const { return std::to_string(at - begin_ + 1); }
    [[noreturn]] void fail(const std::string& message) const;

    lua_State* L_;
    PbState& state_;
    const PbOptions options_;
    const bool hooks_;
    int stateIndex_;
    int keysIndex_;
    const char* begin_ = nullptr;
    std::vector<const SchemaType*> defaulting_;  // types whose default message is being made
};

} // namespace pb
