/*
 * Fills a protobuf message from a Lua table through reflection, checking types and ranges strictly
 * instead of letting Lua convert values. The walk follows the message's descriptor: each declared
 * field is looked up in the table by name, then goes to the map, repeated or single-value path,
 * and nested tables come back to fillMessage one level deeper. All steps share the Lua stack and
 * path_, which names the current place for error texts; scope guards restore both. A problem is
 * thrown as a LuaFault, which ends the whole fill and leaves the message partly filled.
 */
#include "platform/lualibs/pb/TableToMessage.h"

#include <google/protobuf/descriptor.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/lualibs/pb/Int64Value.h"
#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaFault.h"
#include "platform/lualibs/pb/WireScanner.h"

namespace gp = google::protobuf;
using Cpp = gp::FieldDescriptor::CppType;

namespace pb {

namespace {

// Stack room one table's level of encoding takes at most: a field's value, a map's key, value and
// key copy while it is walked, with some to spare; nested tables take theirs.
constexpr int kStackRoomPerTable = 8;

// Restores the path to what it was when a field's segment goes out of scope.
class PathSegment {
public:
    // Names are joined with a dot and bracketed segments are attached directly, giving paths such
    // as items[2].name. The old length is stored before anything is appended, and the segment must
    // not be empty because its first character is read.
    PathSegment(std::string& path, const std::string& segment) : path_(path), length_(path.size()) {
        if (!path_.empty() && segment.front() != '[') path_ += '.';
        path_ += segment;
    }
    // This also runs while a fault unwinds; the error text is unaffected since fail() has already
    // copied the path into it.
    ~PathSegment() { path_.resize(length_); }
    PathSegment(const PathSegment&) = delete;
    PathSegment& operator=(const PathSegment&) = delete;

private:
    std::string& path_;
    std::size_t length_;
};

// Pops what a scope pushed onto the Lua stack when it ends.
class StackTop {
public:
    // Guards nest: an inner one must end before the outer one, so each scope cuts the stack back
    // only to its own start.
    explicit StackTop(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    ~StackTop() { lua_settop(L_, top_); }
    StackTop(const StackTop&) = delete;
    StackTop& operator=(const StackTop&) = delete;

private:
    lua_State* L_;
    int top_;
};

} // namespace

// ---- errors ----

void TableToMessage::fail(const std::string& problem) const {
    // Does not return; callers rely on that and go on to use values that were just found valid.
    throw LuaFault("field '" + path_ + "': " + problem);
}

void TableToMessage::typeError(int valueIndex, const char* expected) const {
    fail(std::string(expected) + " expected, got " + LuaArgs::typeName(L_, valueIndex));
}

// Text of a map key for the path: the string a gives ["a"], the number 2 gives [2]. A key of
// another type shows its type name, so that the path can be built before the key is checked.
std::string TableToMessage::keyText(int keyIndex) const {
    switch (lua_type(L_, keyIndex)) {
    case LUA_TSTRING:
        return "[\"" + std::string(lua_tostring(L_, keyIndex)) + "\"]";
    case LUA_TNUMBER: {
        // lua_tostring turns a number into a string in place. Doing that to the original key would
        // confuse the lua_next walk in fillMap, so a copy is converted.
        lua_pushvalue(L_, keyIndex);
        std::string text = "[" + std::string(lua_tostring(L_, -1)) + "]";
        lua_pop(L_, 1);
        return text;
    }
    case LUA_TBOOLEAN:
        return lua_toboolean(L_, keyIndex) ? "[true]" : "[false]";
    default:
        return std::string("[") + LuaArgs::typeName(L_, keyIndex) + "]";
    }
}

// ---- messages ----

void TableToMessage::fill(int tableIndex, gp::Message& message) {
    // The message is not cleared: fields missing from the table keep their values, and repeated
    // fields are appended to.
    path_.clear();
    fillMessage(tableIndex, message, 0);
}

// The table index must be absolute, because it is used again after other values have been pushed.
// Table keys that match no declared field are not noticed.
void TableToMessage::fillMessage(int tableIndex, gp::Message& message, int depth) {
    // A table that holds itself would otherwise recurse until the C stack runs out.
    if (depth > WireScanner::kMaxDepth) fail("messages nested too deep (more than 100 levels)");
    if (!lua_checkstack(L_, kStackRoomPerTable)) fail("Lua stack exhausted");
    const gp::Descriptor* type = message.GetDescriptor();
    // The field already set for each oneof, by the oneof's index, so that a second one can be
    // reported along with the first.
    std::vector<const gp::FieldDescriptor*> oneofChoice(static_cast<std::size_t>(type->oneof_decl_count()), nullptr);
    for (int i = 0; i < type->field_count(); ++i) {
        const gp::FieldDescriptor* field = type->field(i);
        const StackTop top(L_);
        lua_pushlstring(L_, field->name().data(), field->name().size());
        // Raw access, so no metamethod runs during the walk.
        lua_rawget(L_, tableIndex);
        // Only nil counts as absent; false goes on and is checked as a value. The guard pops the
        // nil on continue.
        if (lua_isnil(L_, -1)) continue;
        const int value = lua_gettop(L_);
        const PathSegment segment(path_, field->name());
        // The oneof that protobuf makes up for a proto3 optional field is not a real one, so such
        // fields skip this check.
        if (const gp::OneofDescriptor* oneof = field->real_containing_oneof()) {
            const gp::FieldDescriptor*& chosen = oneofChoice[static_cast<std::size_t>(oneof->index())];
            if (chosen != nullptr) fail("oneof '" + oneof->name() + "' already has '" + chosen->name() + "' set");
            chosen = field;
        }
        // Maps are tested first because a map field is also repeated in its descriptor.
        if (field->is_map()) {
            fillMap(value, message, field, depth);
        } else if (field->is_repeated()) {
            fillRepeated(value, message, field, depth);
        } else {
            setValue(value, message, field, false, depth);
        }
    }
}

void TableToMessage::fillRepeated(int tableIndex, gp::Message& message, const gp::FieldDescriptor* field, int depth) {
    if (lua_type(L_, tableIndex) != LUA_TTABLE) typeError(tableIndex, "table");
    // The length operator's border decides the count. An empty table adds nothing, and a nil
    // inside the counted range fails the element's type check.
    const auto count = static_cast<int>(lua_objlen(L_, tableIndex));
    for (int i = 1; i <= count; ++i) {
        const StackTop top(L_);
        lua_rawgeti(L_, tableIndex, i);
        const PathSegment segment(path_, "[" + std::to_string(i) + "]");
        setValue(lua_gettop(L_), message, field, true, depth);
    }
}

void TableToMessage::fillMap(int tableIndex, gp::Message& message, const gp::FieldDescriptor* field, int depth) {
    if (lua_type(L_, tableIndex) != LUA_TTABLE) typeError(tableIndex, "table");
    const gp::Descriptor* entryType = field->message_type();
    const gp::FieldDescriptor* keyField = entryType->map_key();
    const gp::FieldDescriptor* valueField = entryType->map_value();
    // A nil key starts the walk. Each round leaves just the key on the stack for the next
    // lua_next, which pops it when the table is done.
    lua_pushnil(L_);
    while (lua_next(L_, tableIndex) != 0) {
        const int key = lua_gettop(L_) - 1;
        const int value = key + 1;
        {
            const PathSegment segment(path_, keyText(key));
            gp::Message* entry = message.GetReflection()->AddMessage(&message, field);
            // The key is read from a copy: lua_next needs the original untouched.
            lua_pushvalue(L_, key);
            setValue(lua_gettop(L_), *entry, keyField, false, depth);
            lua_pop(L_, 1);
            // One level deeper, since the entry is itself a message around the value. For a map in
            // the top message at depth 0, a message value is filled at depth 2.
            setValue(value, *entry, valueField, false, depth + 1);
        }
        lua_settop(L_, key);
    }
}

// ---- values ----

void TableToMessage::setValue(int valueIndex, gp::Message& message, const gp::FieldDescriptor* field, bool add,
                              int depth) {
    const gp::Reflection* reflection = message.GetReflection();
    switch (field->cpp_type()) {
    case Cpp::CPPTYPE_BOOL: {
        // No truthiness: 0, 1 or "true" is refused.
        if (lua_type(L_, valueIndex) != LUA_TBOOLEAN) typeError(valueIndex, "boolean");
        const bool b = lua_toboolean(L_, valueIndex) != 0;
        add ? reflection->AddBool(&message, field, b) : reflection->SetBool(&message, field, b);
        return;
    }
    case Cpp::CPPTYPE_STRING: {
        if (lua_type(L_, valueIndex) != LUA_TSTRING) typeError(valueIndex, "string");
        std::size_t length = 0;
        const char* data = lua_tolstring(L_, valueIndex, &length);
        // Built with the length, so zero bytes inside the string survive. Bytes fields take this
        // path too.
        std::string s(data, length);
        add ? reflection->AddString(&message, field, std::move(s)) : reflection->SetString(&message, field, std::move(s));
        return;
    }
    case Cpp::CPPTYPE_ENUM:
        setEnum(valueIndex, message, field, add);
        return;
    case Cpp::CPPTYPE_MESSAGE: {
        if (lua_type(L_, valueIndex) != LUA_TTABLE) typeError(valueIndex, "table");
        // The child is created before its table is read, so an empty table still makes the
        // submessage present.
        gp::Message* child = add ? reflection->AddMessage(&message, field) : reflection->MutableMessage(&message, field);
        fillMessage(valueIndex, *child, depth + 1);
        return;
    }
    default:
        setNumber(valueIndex, message, field, add);
    }
}

void TableToMessage::setNumber(int valueIndex, gp::Message& message, const gp::FieldDescriptor* field, bool add) {
    const gp::Reflection* reflection = message.GetReflection();
    const int type = lua_type(L_, valueIndex);
    const Cpp cpp = field->cpp_type();
    if (cpp == Cpp::CPPTYPE_DOUBLE || cpp == Cpp::CPPTYPE_FLOAT) {
        // 64-bit cdata is not accepted for floating-point fields, only plain Lua numbers.
        if (type != LUA_TNUMBER) typeError(valueIndex, "number");
        const double d = lua_tonumber(L_, valueIndex);
        if (cpp == Cpp::CPPTYPE_DOUBLE) {
            add ? reflection->AddDouble(&message, field, d) : reflection->SetDouble(&message, field, d);
        } else {
            const auto f = static_cast<float>(d);
            add ? reflection->AddFloat(&message, field, f) : reflection->SetFloat(&message, field, f);
        }
        return;
    }
    if (type != LUA_TNUMBER && type != Int64Value::kCdataType) typeError(valueIndex, "integer");
    // Cdata can be anything, so one that holds no 64-bit integer is reported as a wrong type here
    // rather than as out of range below.
    if (type == Int64Value::kCdataType && Int64Value::read(L_, valueIndex).kind == Int64Value::Kind::None) {
        typeError(valueIndex, "integer");
    }
    // Refuses fractions such as 1.5, and NaN too, since it is unequal to itself.
    if (type == LUA_TNUMBER && std::floor(lua_tonumber(L_, valueIndex)) != lua_tonumber(L_, valueIndex)) {
        fail("number has no integer representation");
    }
    // Names the declared protobuf type, such as sint32, not the C++ type that several of them
    // share. It throws, so the optionals below are read only when they hold a value.
    auto outOfRange = [&] { fail(std::string("value out of range for ") + field->type_name()); };
    if (cpp == Cpp::CPPTYPE_UINT32 || cpp == Cpp::CPPTYPE_UINT64) {
        const std::optional<std::uint64_t> u = LuaArgs::asUnsigned(L_, valueIndex);
        if (!u) outOfRange();
        const std::uint64_t value = *u;
        if (cpp == Cpp::CPPTYPE_UINT64) {
            add ? reflection->AddUInt64(&message, field, value) : reflection->SetUInt64(&message, field, value);
            return;
        }
        // 4294967295 is the largest value that passes; 4294967296 would become 0 in the cast.
        if (value > std::numeric_limits<std::uint32_t>::max()) outOfRange();
        const auto v32 = static_cast<std::uint32_t>(value);
        add ? reflection->AddUInt32(&message, field, v32) : reflection->SetUInt32(&message, field, v32);
        return;
    }
    const std::optional<std::int64_t> s = LuaArgs::asSigned(L_, valueIndex);
    if (!s) outOfRange();
    const std::int64_t value = *s;
    if (cpp == Cpp::CPPTYPE_INT64) {
        add ? reflection->AddInt64(&message, field, value) : reflection->SetInt64(&message, field, value);
        return;
    }
    // Checked at 64 bits before narrowing: 2147483648 fails here instead of turning negative.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) outOfRange();
    const auto v32 = static_cast<std::int32_t>(value);
    add ? reflection->AddInt32(&message, field, v32) : reflection->SetInt32(&message, field, v32);
}

// Accepts a value's name or its number. Names must be declared in the enum, while a number is
// checked only for fitting 32 bits, not for being declared.
void TableToMessage::setEnum(int valueIndex, gp::Message& message, const gp::FieldDescriptor* field, bool add) {
    const gp::Reflection* reflection = message.GetReflection();
    int number = 0;
    if (lua_type(L_, valueIndex) == LUA_TSTRING) {
        const gp::EnumValueDescriptor* named = field->enum_type()->FindValueByName(lua_tostring(L_, valueIndex));
        if (named == nullptr) {
            fail("'" + std::string(lua_tostring(L_, valueIndex)) + "' is no value of enum " + field->enum_type()->full_name());
        }
        number = named->number();
    } else if (lua_type(L_, valueIndex) == LUA_TNUMBER || lua_type(L_, valueIndex) == Int64Value::kCdataType) {
        const std::optional<std::int64_t> s = LuaArgs::asSigned(L_, valueIndex);
        if (!s || *s < std::numeric_limits<std::int32_t>::min() || *s > std::numeric_limits<std::int32_t>::max()) {
            fail("enum value must be a 32-bit integer");
        }
        number = static_cast<int>(*s);
    } else {
        typeError(valueIndex, "enum name or number");
    }
    add ? reflection->AddEnumValue(&message, field, number) : reflection->SetEnumValue(&message, field, number);
}

} // namespace pb
