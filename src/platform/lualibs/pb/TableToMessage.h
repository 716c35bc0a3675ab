#pragma once
#include <google/protobuf/message.h>
#include <lua.hpp>

#include <string>

namespace pb {

// Fills a protobuf message from a Lua table, field by field as the message type declares them;
// keys that name no field are ignored. A value of the wrong Lua type or out of range throws
// LuaFault naming the field by its path ("items[2].name").
class TableToMessage {
public:
    explicit TableToMessage(lua_State* L) : L_(L) {}

    void fill(int tableIndex, google::protobuf::Message& message);

private:
    void fillMessage(int tableIndex, google::protobuf::Message& message, int depth);
    void fillRepeated(int tableIndex, google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field,
                      int depth);
    void fillMap(int tableIndex, google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field,
                 int depth);
    void setValue(int valueIndex, google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field,
                  bool add, int depth);
    void setNumber(int valueIndex, google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field,
                   bool add);
    void setEnum(int valueIndex, google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field,
                 bool add);
    std::string keyText(int keyIndex) const;

    [[noreturn]] void fail(const std::string& problem) const;
    [[noreturn]] void typeError(int valueIndex, const char* expected) const;

    lua_State* L_;
    std::string path_;
};

} // namespace pb
