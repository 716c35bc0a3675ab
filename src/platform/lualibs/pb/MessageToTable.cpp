/*
 * Walks a protobuf message through its descriptor and reflection and rebuilds it as Lua values,
 * which pass from method to method on the Lua stack. Filling a table pushes a name and a value for
 * each field that counts as present and sets the pair raw. Singular values and repeated elements
 * take separate paths because reflection has separate accessors for them, and both come back to
 * filling when the value is a message. Each level of nesting reserves its own stack room first.
 */
#include "platform/lualibs/pb/MessageToTable.h"

#include <google/protobuf/descriptor.h>

#include <string>

#include "platform/lualibs/pb/Int64Value.h"
#include "platform/lualibs/pb/LuaFault.h"

namespace gp = google::protobuf;
using Cpp = gp::FieldDescriptor::CppType;

namespace pb {

namespace {

// Stack room one message's level of decoding takes at most: a field's key and value, a repeated
// field's table with a map entry's key and value, with some to spare; nested messages take theirs.
constexpr int kStackRoomPerMessage = 8;

// The length is passed along, so zero bytes inside a bytes field are kept.
void pushString(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }

} // namespace

void MessageToTable::ensureStack() {
    if (!lua_checkstack(L_, kStackRoomPerMessage)) throw LuaFault("Lua stack exhausted while decoding");
}

// ---- messages ----

void MessageToTable::fill(const gp::Message& message, int tableIndex) {
    // `tableIndex` must be absolute, because keys and values are pushed before each set. Skipped
    // fields aren't cleared, so a table that already had entries keeps them.
    ensureStack();
    const gp::Descriptor* type = message.GetDescriptor();
    const gp::Reflection* reflection = message.GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const gp::FieldDescriptor* field = type->field(i);
        // Empty repeated fields and maps are left out, as are unset fields with presence. An unset
        // plain proto3 int32 has no presence, so it goes on and reads as 0.
        if (field->is_repeated() ? reflection->FieldSize(message, field) == 0
                                 : field->has_presence() && !reflection->HasField(message, field)) {
            continue;
        }
        pushString(L_, field->name());
        pushField(message, field);
        lua_rawset(L_, tableIndex);
        // This is null for the synthetic oneof that protobuf makes around a proto3 optional field,
        // so those add no extra key. For a real oneof `kind` with `text` set, the table gets kind
        // = "text" beside the value.
        if (const gp::OneofDescriptor* oneof = field->real_containing_oneof()) {
            pushString(L_, oneof->name());
            pushString(L_, field->name());
            lua_rawset(L_, tableIndex);
        }
    }
}

void MessageToTable::pushMessage(const gp::Message& message) {
    const gp::Descriptor* type = message.GetDescriptor();
    lua_createtable(L_, 0, type->field_count());
    // The index is taken while the new table is on top. Filling leaves the stack level, so the
    // table is on top again for the caller.
    fill(message, lua_gettop(L_));
}

void MessageToTable::pushField(const gp::Message& message, const gp::FieldDescriptor* field) {
    if (!field->is_repeated()) {
        pushSingular(message, field);
        return;
    }
    const gp::Reflection* reflection = message.GetReflection();
    const int count = reflection->FieldSize(message, field);
    if (field->is_map()) {
        lua_createtable(L_, 0, count);
        const gp::FieldDescriptor* keyField = field->message_type()->map_key();
        const gp::FieldDescriptor* valueField = field->message_type()->map_value();
        // Entries later on the wire win over earlier ones with the same key, as in protobuf.
        for (int i = 0; i < count; ++i) {
            const gp::Message& entry = reflection->GetRepeatedMessage(message, field, i);
            // An entry that lacks its key or value on the wire reads as the type's default here,
            // and a missing message value gives a table of its defaults.
            pushSingular(entry, keyField);
            pushSingular(entry, valueField);
            lua_rawset(L_, -3);
        }
        return;
    }
    lua_createtable(L_, count, 0);
    for (int i = 0; i < count; ++i) {
        pushElement(message, field, i);
        // Protobuf counts elements from 0 and Lua arrays from 1.
        lua_rawseti(L_, -2, i + 1);
    }
}

// ---- values ----

void MessageToTable::pushEnum(const gp::EnumDescriptor* type, int number) {
    // When several names share a number, the one declared first is found.
    const gp::EnumValueDescriptor* value = type->FindValueByNumber(number);
    if (value != nullptr) {
        pushString(L_, value->name());
    } else {
        lua_pushnumber(L_, number);
    }
}

void MessageToTable::pushSingular(const gp::Message& message, const gp::FieldDescriptor* field) {
    const gp::Reflection* r = message.GetReflection();
    // The C++ type groups several wire types: int32, sint32 and sfixed32 share one case, as do
    // string and bytes. 32-bit integers fit a Lua number exactly, but 64-bit ones may not:
    // 9007199254740993 would become 9007199254740992.
    switch (field->cpp_type()) {
    case Cpp::CPPTYPE_INT32: lua_pushnumber(L_, r->GetInt32(message, field)); return;
    case Cpp::CPPTYPE_UINT32: lua_pushnumber(L_, r->GetUInt32(message, field)); return;
    case Cpp::CPPTYPE_INT64: Int64Value::pushSigned(L_, r->GetInt64(message, field)); return;
    case Cpp::CPPTYPE_UINT64: Int64Value::pushUnsigned(L_, r->GetUInt64(message, field)); return;
    case Cpp::CPPTYPE_DOUBLE: lua_pushnumber(L_, r->GetDouble(message, field)); return;
    case Cpp::CPPTYPE_FLOAT: lua_pushnumber(L_, r->GetFloat(message, field)); return;
    case Cpp::CPPTYPE_BOOL: lua_pushboolean(L_, r->GetBool(message, field)); return;
    case Cpp::CPPTYPE_ENUM: pushEnum(field->enum_type(), r->GetEnumValue(message, field)); return;
    case Cpp::CPPTYPE_STRING: {
        // The reference may point to the message's own string or to `scratch`, so `scratch` has to
        // live until the push has copied the bytes.
        std::string scratch;
        pushString(L_, r->GetStringReference(message, field, &scratch));
        return;
    }
    case Cpp::CPPTYPE_MESSAGE: pushMessage(r->GetMessage(message, field)); return;
    }
}

// `i` counts from 0 and must be below the field's size, which reflection doesn't report as an
// ordinary error.
void MessageToTable::pushElement(const gp::Message& message, const gp::FieldDescriptor* field, int i) {
    const gp::Reflection* r = message.GetReflection();
    switch (field->cpp_type()) {
    case Cpp::CPPTYPE_INT32: lua_pushnumber(L_, r->GetRepeatedInt32(message, field, i)); return;
    case Cpp::CPPTYPE_UINT32: lua_pushnumber(L_, r->GetRepeatedUInt32(message, field, i)); return;
    case Cpp::CPPTYPE_INT64: Int64Value::pushSigned(L_, r->GetRepeatedInt64(message, field, i)); return;
    case Cpp::CPPTYPE_UINT64: Int64Value::pushUnsigned(L_, r->GetRepeatedUInt64(message, field, i)); return;
    case Cpp::CPPTYPE_DOUBLE: lua_pushnumber(L_, r->GetRepeatedDouble(message, field, i)); return;
    case Cpp::CPPTYPE_FLOAT: lua_pushnumber(L_, r->GetRepeatedFloat(message, field, i)); return;
    case Cpp::CPPTYPE_BOOL: lua_pushboolean(L_, r->GetRepeatedBool(message, field, i)); return;
    case Cpp::CPPTYPE_ENUM: pushEnum(field->enum_type(), r->GetRepeatedEnumValue(message, field, i)); return;
    case Cpp::CPPTYPE_STRING: {
        std::string scratch;
        pushString(L_, r->GetRepeatedStringReference(message, field, i, &scratch));
        return;
    }
    case Cpp::CPPTYPE_MESSAGE: pushMessage(r->GetRepeatedMessage(message, field, i)); return;
    }
}

// Works from the descriptor alone, without a message. A proto2 field declared with a default of 5
// gives 5, and one without gives zero, or the first value's name for an enum. One value is pushed
// in each case, nil included, so callers can count on the stack growing by one.
void MessageToTable::pushDefault(const gp::FieldDescriptor* field) {
    switch (field->cpp_type()) {
    case Cpp::CPPTYPE_INT32: lua_pushnumber(L_, field->default_value_int32()); return;
    case Cpp::CPPTYPE_UINT32: lua_pushnumber(L_, field->default_value_uint32()); return;
    case Cpp::CPPTYPE_INT64: Int64Value::pushSigned(L_, field->default_value_int64()); return;
    case Cpp::CPPTYPE_UINT64: Int64Value::pushUnsigned(L_, field->default_value_uint64()); return;
    case Cpp::CPPTYPE_DOUBLE: lua_pushnumber(L_, field->default_value_double()); return;
    case Cpp::CPPTYPE_FLOAT: lua_pushnumber(L_, field->default_value_float()); return;
    case Cpp::CPPTYPE_BOOL: lua_pushboolean(L_, field->default_value_bool()); return;
    case Cpp::CPPTYPE_ENUM: pushEnum(field->enum_type(), field->default_value_enum()->number()); return;
    case Cpp::CPPTYPE_STRING: pushString(L_, field->default_value_string()); return;
    case Cpp::CPPTYPE_MESSAGE: lua_pushnil(L_); return;
    }
}

} // namespace pb
