// The `pb.io` module: whole-file binary reads and writes for schemas and wire data.
#include <cstdio>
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

// read([path]): the whole file, or all of standard input without a path.
int read(lua_State* L) {
    const LuaArgs args(L, "pb.io.read");
    std::string bytes;
    if (args.isNone(1)) {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        bytes = engine::FileSystem::readFile(std::string(args.string(1)));
    }
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

std::string joinedStrings(const LuaArgs& args, lua_State* L, int first) {
    std::string all;
    for (int i = first; i <= lua_gettop(L); ++i) all += args.string(i);
    return all;
}

// write(...): the strings to standard output, unchanged.
int write(lua_State* L) {
    const LuaArgs args(L, "pb.io.write");
    const std::string all = joinedStrings(args, L, 1);
    const bool ok = std::fwrite(all.data(), 1, all.size(), stdout) == all.size() && std::fflush(stdout) == 0;
    lua_pushboolean(L, ok);
    return 1;
}

// dump(path, ...): the strings as the file's whole content, written to a temporary file and
// renamed into place.
int dump(lua_State* L) {
    const LuaArgs args(L, "pb.io.dump");
    const std::string path(args.string(1));
    engine::FileSystem::writeFileAtomic(path, joinedStrings(args, L, 2));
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
