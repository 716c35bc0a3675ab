/*
 * Wraps one Lua state for the tests and turns Lua failures into strings or C++ exceptions. The
 * constructor runs the openers and extends package.path, after which chunks are run through run
 * and eval. Chunks share nothing but the state itself, so what one leaves for the next must be a
 * global or a loaded module.
 */
#include "PbLuaState.h"

#include <stdexcept>

#include "platform/lualibs/pb/PbOpeners.h"

namespace pbtest {

PbLuaState::PbLuaState() : L_(luaL_newstate()) {
    luaL_openlibs(L_);
    for (lua_CFunction opener : {luaopen_pb_io, luaopen_pb_conv, luaopen_pb_buffer, luaopen_pb_slice, luaopen_pb}) {
        lua_pushcfunction(L_, opener);
        if (lua_pcall(L_, 0, 1, 0) != 0) throw std::runtime_error(lua_tostring(L_, -1));
        lua_pop(L_, 1);
    }
    // Put in front of the old path, so a module in the data folder is found before one of the same
    // name elsewhere.
    run("package.path = '" + dataDir() + "/?.lua;' .. package.path");
}

PbLuaState::~PbLuaState() { lua_close(L_); }

std::string PbLuaState::dataDir() { return std::string(GC_SOURCE_DIR) + "/tests/platform/lualibs/pb/data"; }

std::string PbLuaState::run(const std::string& code) const {
    const int top = lua_gettop(L_);
    std::string error;
    if (luaL_loadbuffer(L_, code.data(), code.size(), "=test") != 0 || lua_pcall(L_, 0, 0, 0) != 0) {
        // Lua can raise any value, and lua_tostring gives null for a table.
        error = lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "(non-string error)";
        // "" stands for success, so an error with empty text needs another one.
        if (error.empty()) error = "(empty error)";
    }
    lua_settop(L_, top);
    return error;
}

std::string PbLuaState::eval(const std::string& code) const {
    const int top = lua_gettop(L_);
    if (luaL_loadbuffer(L_, code.data(), code.size(), "=test") != 0 || lua_pcall(L_, 0, 1, 0) != 0) {
        // Copied before the stack is reset, as Lua may free the string once it is popped.
        const std::string error = lua_tostring(L_, -1);
        lua_settop(L_, top);
        throw std::runtime_error(error);
    }
    std::size_t length = 0;
    const char* s = lua_tolstring(L_, -1, &length);
    // Built with the length, since encoded bytes may contain zeros.
    std::string out = s == nullptr ? std::string("(not a string)") : std::string(s, length);
    lua_settop(L_, top);
    return out;
}

std::string PbLuaState::loadProto(const std::string& fileName) const {
    // loadproto reports failure by its results, so assert turns that into an error run() can
    // return.
    return run("local f = assert(io.open('" + dataDir() + "/" + fileName + "'))\n"
               "local ok, err = require('pb').loadproto(f:read('*a'), '" + fileName + "')\n"
               "f:close()\n"
               "assert(ok, err)");
}

void PbLuaState::setString(const char* name, const std::string& value) const {
    lua_pushlstring(L_, value.data(), value.size());
    lua_setglobal(L_, name);
}

} // namespace pbtest
