// The `pb.io` module: whole-file binary reads and writes for schemas and wire data. Each function
// gives a true value (or the bytes read), or nil and the reason when the file system fails.
#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/engine/FileSystem.h"
#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/PbOpeners.h"

namespace pb {

namespace {

// What lua-protobuf's io functions give on a failure: nil and the reason.
int pushFailure(lua_State* L, const std::string& reason) {
    lua_pushnil(L);
    lua_pushlstring(L, reason.data(), reason.size());
    return 2;
}

// read([path]): the whole file, or all of standard input without a path.
int read(lua_State* L) {
    const LuaArgs args(L, "read");
    std::string bytes;
    if (args.isNone(1)) {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) return pushFailure(L, "cannot read standard input");
    } else {
        const std::string path(args.string(1));
        try {
            bytes = engine::FileSystem::readFile(path);
        } catch (const std::exception& e) {
            return pushFailure(L, e.what());
        }
    }
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

// As io.write takes them: strings and numbers; besides, the bytes of buffers and slices.
std::string joinedArgs(const LuaArgs& args, lua_State* L, int first) {
    std::string all;
    for (int i = first; i <= lua_gettop(L); ++i) {
        if (lua_type(L, i) == LUA_TNUMBER) {
            all += lua_tostring(L, i);
        } else {
            all += args.bytes(i);
        }
    }
    return all;
}

// write(...): the bytes to standard output, unchanged.
int write(lua_State* L) {
    const LuaArgs args(L, "write");
    const std::string all = joinedArgs(args, L, 1);
    if (std::fwrite(all.data(), 1, all.size(), stdout) != all.size() || std::fflush(stdout) != 0) {
        return pushFailure(L, "cannot write to standard output");
    }
    lua_pushboolean(L, 1);
    return 1;
}

// dump(path, ...): the bytes as the file's whole content, written to a temporary file and renamed
// into place, so that a failed write leaves the old file as it was.
int dump(lua_State* L) {
    const LuaArgs args(L, "dump");
    const std::string path(args.string(1));
    const std::string all = joinedArgs(args, L, 2);
    try {
        engine::FileSystem::writeFileAtomic(path, all);
    } catch (const std::exception& e) {
        return pushFailure(L, e.what());
    }
    lua_pushboolean(L, 1);
    return 1;
}

int open(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"read", luaEntry<read>},
        {"write", luaEntry<write>},
        {"dump", luaEntry<dump>},
        {nullptr, nullptr},
    };
    return LuaModule::open(L, "pb.io", kFunctions);
}

} // namespace

} // namespace pb

extern "C" int luaopen_pb_io(lua_State* L) { return pb::luaEntry<pb::open>(L); }
