// The `pb` module, with lua-protobuf's interface: schemas, encode and decode of messages from Lua
// tables, options, hooks, default tables and states. The reflection functions are in PbInfo.
#include <google/protobuf/stubs/logging.h>

#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "platform/lualibs/pb/BufferData.h"
#include "platform/lualibs/pb/DefaultValues.h"
#include "platform/lualibs/pb/HexText.h"
#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/MessageDecoder.h"
#include "platform/lualibs/pb/MessageEncoder.h"
#include "platform/lualibs/pb/PbInfo.h"
#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/pb/PbStateWrap.h"

namespace pb {

namespace {

// The current state, pushed for the length of a call so that pb.state() in a hook cannot drop it.
// Every function of the module has the state's box as its upvalue.
struct Current {
    explicit Current(lua_State* L) : state(PbStateWrap::pushCurrent(L, lua_upvalueindex(1))), index(lua_gettop(L)) {}
    PbState& state;
    int index;
};

const SchemaType& messageArg(const LuaArgs& args, const Current& current, int arg) {
    return PbStateWrap::messageArg(current.state, args, arg);
}

// The loaded type (message or enum) that hooks and defaults are kept for.
const SchemaType& anyTypeArg(const LuaArgs& args, const Current& current, int arg) {
    const SchemaType* type = PbStateWrap::findType(current.state, args.string(arg));
    if (type == nullptr) args.fail(arg, "type not found");
    return *type;
}

std::string fullName(std::string_view name) {
    return !name.empty() && name.front() == '.' ? std::string(name) : "." + std::string(name);
}

// ---- loading schemas ----

int pushLoadResult(lua_State* L, const PbState::LoadResult& result) {
    lua_pushboolean(L, result.ok ? 1 : 0);
    lua_pushnumber(L, static_cast<double>(result.offset));
    return 2;
}

int load(lua_State* L) {
    const LuaArgs args(L, "load");
    lua_settop(L, 1);
    const std::string_view bytes = args.bytes(1);
    const Current current(L);
    return pushLoadResult(L, current.state.load(bytes));
}

int loadfile(lua_State* L) {
    const LuaArgs args(L, "loadfile");
    lua_settop(L, 1);
    const std::string path(args.string(1));
    const std::optional<std::string> bytes = engine::FileSystem::tryReadFile(path);
    if (!bytes) {
        lua_pushnil(L);
        lua_pushstring(L, (path + ": cannot open file").c_str());
        return 2;
    }
    const Current current(L);
    return pushLoadResult(L, current.state.load(*bytes));
}

// Without a name, the file is named after its text: loading the same text again replaces it,
// while two different texts stay two files.
std::string protoFileName(std::string_view text) {
    return "loadproto_" + std::to_string(std::hash<std::string_view>{}(text)) + ".proto";
}

int loadproto(lua_State* L) {
    const LuaArgs args(L, "loadproto");
    lua_settop(L, 2);
    const std::string_view text = args.string(1);
    const std::string name = args.isNone(2) ? protoFileName(text) : std::string(args.string(2));
    const Current current(L);
    const PbState::ProtoResult result = current.state.loadProto(text, name);
    lua_pushboolean(L, result.ok ? 1 : 0);
    if (result.ok) return 1;
    lua_pushlstring(L, result.message.data(), result.message.size());
    return 2;
}

// clear() forgets everything, clear(type) one type, clear(type, field) one field of a type.
int clear(lua_State* L) {
    const LuaArgs args(L, "clear");
    lua_settop(L, 2);
    const Current current(L);
    if (args.isNone(1)) {
        current.state.clear();
        PbStateWrap::resetTables(L, current.index);
        return 0;
    }
    const std::string name = fullName(args.string(1));
    if (args.isNone(2)) {
        current.state.schemas().clearType(name);
    } else {
        current.state.schemas().clearField(name, args.string(2));
    }
    return 0;
}

// ---- encode and decode ----

int encode(lua_State* L) {
    const LuaArgs args(L, "encode");
    lua_settop(L, 3);
    const Current current(L);
    const SchemaType& type = messageArg(args, current, 1);
    args.table(2);
    WireWriter* target = nullptr;
    if (!args.isNone(3)) {
        target = BufferData::test(L, 3);
        if (target == nullptr) args.typeError(3, BufferData::kTypeName);
    }
    const SchemaStore::Use use(current.state.schemas());
    PbStateWrap::pushTable(L, current.index, PbStateWrap::Keys);
    PbState::Output output(current.state);
    MessageEncoder encoder(L, current.state, current.index, lua_gettop(L), args, 2, output.bytes());
    encoder.encode(type, 2);
    const std::string_view bytes = encoder.result();
    if (target != nullptr) {
        target->raw(bytes);
        lua_pushvalue(L, 3);
    } else {
        lua_pushlstring(L, bytes.data(), bytes.size());
    }
    return 1;
}

// Decodes into the table at `tableArg` (0: a new one) and pushes the result.
void decodeBytes(lua_State* L, const Current& current, const SchemaType& type, std::string_view bytes, int tableArg) {
    MessageDecoder::call(L, current.state, current.index, type, bytes, tableArg);
}

int decode(lua_State* L) {
    const LuaArgs args(L, "decode");
    lua_settop(L, 3);
    const Current current(L);
    const SchemaType& type = messageArg(args, current, 1);
    std::string_view bytes = args.bytes(2);
    if (!args.isNone(3)) args.table(3);
    // A hook may change a buffer or slice while its bytes are read; a string cannot change.
    std::string copy;
    if (lua_type(L, 2) != LUA_TSTRING && current.state.options().decodeHooks) {
        copy.assign(bytes);
        bytes = copy;
    }
    decodeBytes(L, current, type, bytes, args.isNone(3) ? 0 : 3);
    return 1;
}

// pack(type, ...): the values are the type's fields in number order.
int pack(lua_State* L) {
    const LuaArgs args(L, "pack");
    const int top = lua_gettop(L);
    const Current current(L);
    const SchemaType& type = messageArg(args, current, 1);
    const SchemaStore::Use use(current.state.schemas());
    PbStateWrap::pushTable(L, current.index, PbStateWrap::Keys);
    PbState::Output output(current.state);
    MessageEncoder encoder(L, current.state, current.index, lua_gettop(L), args, 2, output.bytes());
    encoder.encodeFields(type, 2, top - 1);
    lua_pushlstring(L, encoder.result().data(), encoder.result().size());
    return 1;
}

// unpack(data, type): the decoded message's fields in number order. Scripts written the other way
// round, unpack(type, data), are served too: a type name is told from wire data by being loaded.
int unpack(lua_State* L) {
    const LuaArgs args(L, "unpack");
    lua_settop(L, 2);
    const Current current(L);
    const auto namesType = [&](int arg) {
        return lua_type(L, arg) == LUA_TSTRING && PbStateWrap::findType(current.state, args.string(arg)) != nullptr;
    };
    const int dataArg = namesType(1) && !namesType(2) ? 2 : 1;
    const std::string_view bytes = args.bytes(dataArg);
    const SchemaType& type = messageArg(args, current, 3 - dataArg);
    decodeBytes(L, current, type, bytes, 0);
    const int table = lua_gettop(L);
    const auto count = static_cast<int>(type.fields().size());
    if (!lua_checkstack(L, count + 2)) args.fail(2, "too many fields");
    for (const std::uint32_t index : type.numberOrder()) {
        const std::string& name = type.fields()[index].name;
        lua_pushlstring(L, name.data(), name.size());
        lua_rawget(L, table);
    }
    return count;
}

// ---- options, hooks, defaults and states ----

int option(lua_State* L) {
    const LuaArgs args(L, "option");
    lua_settop(L, 1);
    const std::string_view name = args.string(1);
    const Current current(L);
    if (!current.state.options().set(name)) args.fail(1, "invalid option '" + std::string(name) + "'");
    return 0;
}

// hook(type [, fn]) and encode_hook(type [, fn]): the type's hook before the call; a second
// argument (a function, or nil) replaces it.
int setHook(lua_State* L, const char* function, PbStateWrap::Table table) {
    const LuaArgs args(L, function);
    const int top = lua_gettop(L);
    lua_settop(L, 2);
    const Current current(L);
    const SchemaType* type = &anyTypeArg(args, current, 1);
    if (top >= 2 && !lua_isnil(L, 2) && !lua_isfunction(L, 2)) args.typeError(2, "function");
    PbStateWrap::pushTable(L, current.index, table);
    const int hooks = lua_gettop(L);
    lua_pushlightuserdata(L, const_cast<TypeSlot*>(type->slot()));
    lua_rawget(L, hooks);
    if (top >= 2) {
        lua_pushlightuserdata(L, const_cast<TypeSlot*>(type->slot()));
        lua_pushvalue(L, 2);
        lua_rawset(L, hooks);
        if (lua_isfunction(L, 2)) {
            (table == PbStateWrap::DecodeHooks ? current.state.hasDecodeHooks : current.state.hasEncodeHooks) = true;
        }
    }
    return 1;
}

int hook(lua_State* L) { return setHook(L, "hook", PbStateWrap::DecodeHooks); }
int encodeHook(lua_State* L) { return setHook(L, "encode_hook", PbStateWrap::EncodeHooks); }

// defaults(type [, table | nil]): the type's table of defaults before the call (made when it has
// none); a second argument replaces it. "*array" and "*map" name the metatables that decoded
// arrays and maps get while they are set.
int defaults(lua_State* L) {
    const LuaArgs args(L, "defaults");
    const int top = lua_gettop(L);
    lua_settop(L, 2);
    const Current current(L);
    const std::string_view name = args.string(1);
    const bool isArray = name == DefaultValues::kArrayKey;
    const bool isMap = name == DefaultValues::kMapKey;
    const SchemaType* type = isArray || isMap ? nullptr : &anyTypeArg(args, current, 1);
    if (top >= 2 && !lua_isnil(L, 2)) args.table(2);
    PbStateWrap::pushTable(L, current.index, PbStateWrap::Defaults);
    const int tables = lua_gettop(L);
    auto pushKey = [&] {
        type == nullptr ? lua_pushstring(L, isArray ? DefaultValues::kArrayKey : DefaultValues::kMapKey)
                        : lua_pushlightuserdata(L, const_cast<TypeSlot*>(type->slot()));
    };
    if (type != nullptr) {
        DefaultValues::pushTable(L, current.state, current.index, *type);
    } else {
        pushKey();
        lua_rawget(L, tables);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            pushKey();
            lua_pushvalue(L, -2);
            lua_rawset(L, tables);
        }
    }
    if (top >= 2) {
        pushKey();
        lua_pushvalue(L, 2);
        lua_rawset(L, tables);
    }
    if (type == nullptr) {
        pushKey();
        lua_rawget(L, tables);
        (isArray ? current.state.hasArrayMeta : current.state.hasMapMeta) = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    return 1;
}

// state(): the current state; state(s) makes s (a pb.State, or nil for a fresh one) current and
// returns the one before.
int state(lua_State* L) {
    const LuaArgs args(L, "state");
    const int top = lua_gettop(L);
    lua_settop(L, 1);
    if (top >= 1 && !lua_isnil(L, 1) && PbStateWrap::test(L, 1) == nullptr) args.typeError(1, PbStateWrap::kTypeName);
    PbStateWrap::pushCurrent(L, lua_upvalueindex(1));
    if (top >= 1) PbStateWrap::setCurrent(L, 1);
    return 1;
}

// ---- hex ----

int tohex(lua_State* L) {
    const LuaArgs args(L, "tohex");
    const std::string_view bytes = args.bytes(1);
    const auto [offset, length] = args.range(2, bytes.size());
    const std::string hex = HexText::encode(bytes.substr(offset, length));
    lua_pushlstring(L, hex.data(), hex.size());
    return 1;
}

int fromhex(lua_State* L) {
    const LuaArgs args(L, "fromhex");
    std::size_t bad = 0;
    const std::optional<std::string> bytes = HexText::decode(args.string(1), bad);
    if (!bytes)
        args.fail(1, bad == 0 ? "odd number of hex digits" : "invalid hex digit at position " + std::to_string(bad));
    lua_pushlstring(L, bytes->data(), bytes->size());
    return 1;
}

// ---- opening ----

// libprotobuf's own messages (from the parser and the descriptor pool) go to the engine's log.
void logToEngine(google::protobuf::LogLevel level, const char* file, int line, const std::string& message) {
    const std::string text = "libprotobuf " + std::string(file) + ":" + std::to_string(line) + ": " + message;
    switch (level) {
    case google::protobuf::LOGLEVEL_INFO: engine::Log::info(text); return;
    case google::protobuf::LOGLEVEL_WARNING: engine::Log::warning(text); return;
    default: engine::Log::error(text); return;
    }
}

void preloadUnsafe(lua_State* L) {
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "preload");
        if (lua_istable(L, -1)) {
            lua_pushcfunction(L, luaopen_pb_unsafe);
            lua_setfield(L, -2, "pb.unsafe");
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

int open(lua_State* L) {
    static std::once_flag logHandler;
    std::call_once(logHandler, [] { google::protobuf::SetLogHandler(logToEngine); });
    PbStateWrap::defineClass(L);
    preloadUnsafe(L);
    static const luaL_Reg kFunctions[] = {
        {"load", luaEntry<load>},
        {"loadfile", luaEntry<loadfile>},
        {"loadproto", luaEntry<loadproto>},
        {"clear", luaEntry<clear>},
        {"encode", luaEntry<encode>},
        {"decode", luaEntry<decode>},
        {"pack", luaEntry<pack>},
        {"unpack", luaEntry<unpack>},
        {"option", luaEntry<option>},
        {"hook", luaEntry<hook>},
        {"encode_hook", luaEntry<encodeHook>},
        {"defaults", luaEntry<defaults>},
        {"state", luaEntry<state>},
        {"tohex", luaEntry<tohex>},
        {"fromhex", luaEntry<fromhex>},
        {nullptr, nullptr},
    };
    lua_newtable(L);
    const int module = lua_gettop(L);
    PbStateWrap::pushBox(L);
    const int box = lua_gettop(L);
    for (const luaL_Reg* f = kFunctions; f->name != nullptr; ++f) {
        lua_pushvalue(L, box);
        lua_pushcclosure(L, f->func, 1);
        lua_setfield(L, module, f->name);
    }
    PbInfo::addFunctions(L, module, box);
    lua_pop(L, 1);
    LuaModule::store(L, "pb");
    return 1;
}

} // namespace

} // namespace pb

extern "C" int luaopen_pb(lua_State* L) { return pb::luaEntry<pb::open>(L); }
