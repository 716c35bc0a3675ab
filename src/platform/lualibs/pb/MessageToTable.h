#pragma once
#include <google/protobuf/message.h>
#include <lua.hpp>

namespace pb {

// Turns a protobuf message into Lua values: a message is a table keyed by field name, a repeated
// field an array, a map a table, an enum the value's name (its number when the name is unknown),
// 64-bit integers int64_t/uint64_t cdata, bytes and strings Lua strings. Fields without presence
// (proto3 singular scalars) always appear, with their default when not on the wire; for a set
// member of a oneof the oneof's name holds the member's name.
class MessageToTable {
public:
    explicit MessageToTable(lua_State* L) : L_(L) {}

    // Sets the message's fields into the table at `tableIndex`.
    void fill(const google::protobuf::Message& message, int tableIndex);

    // Pushes a field's default value (what an unset singular field reads as); nil for messages.
    void pushDefault(const google::protobuf::FieldDescriptor* field);

private:
    void pushField(const google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field);
    void pushElement(const google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field, int i);
    void pushSingular(const google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field);
    void pushMessage(const google::protobuf::Message& message);
    void pushEnum(const google::protobuf::EnumDescriptor* type, int number);
    void ensureStack();

    lua_State* L_;
};

} // namespace pb
