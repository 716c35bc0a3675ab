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
// run on each finished message. A message cut off in a tag, or in a value of no known field, ends
// there with what was read; other malformed data throws LuaFault naming the byte (1-based).
class MessageDecoder {
public:
    // The state's userdata is at `stateIndex`, its key table at `keysIndex`.
    MessageDecoder(lua_State* L, PbState& state, int stateIndex, int keysIndex);

    // Decodes into the table at `tableIndex`, or into a new table when it is 0, and pushes the
    // result (that table, or what a hook replaced it with).
    void decode(const SchemaType& type, std::string_view bytes, int tableIndex);

    // One whole decode call of a pb function, for the state at `stateIndex`: pushes the result.
    static void call(lua_State* L, PbState& state, int stateIndex, const SchemaType& type, std::string_view bytes,
                     int tableIndex);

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
    void pushEnum(const SchemaField& field, std::uint64_t wire);
    void pushNewTable(const SchemaType& type);
    void pushContainer(int table, int key, bool isMap);
    void addDefaults(const SchemaType& type, int table, const Seen& seen, int depth);
    void pushDefaultMessage(const SchemaType& type, int depth);
    void runHook(const SchemaType& type);

    enum class VarintRead { Done, Truncated, Overlong };
    // A varint of more than one byte; `p` moves only when it is Done.
    static VarintRead longVarint(const char*& p, const char* end, std::uint64_t& value);

    void checkWire(const SchemaField& field, FieldType kind, std::uint32_t wire, const char* at, bool proto3) const;
    // The next tag of a message with bytes left; false when the message ends in the middle of it.
    bool readTag(const char*& p, const char* end, std::uint64_t& tag) const {
        const auto first = static_cast<unsigned char>(*p);
        if (first < 0x80 && first >= 8) {  // one byte, a field number from 1 to 15
            tag = first;
            ++p;
            return true;
        }
        return readOtherTag(p, end, tag);
    }
    bool readOtherTag(const char*& p, const char* end, std::uint64_t& tag) const;
    // Passes over a value of no known field; false when it runs past `end`.
    bool skip(std::uint32_t wire, std::uint64_t number, const char*& p, const char* end, int depth) const;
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
