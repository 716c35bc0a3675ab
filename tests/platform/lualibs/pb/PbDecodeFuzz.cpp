// libFuzzer target for pb.decode: any bytes decode or fail with a Lua error, never crash, and
// whatever decodes encodes again.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/lualibs/pb/PbOpeners.h"

namespace {

// The chunk's argument is the path of the schema file. In roundTrip only decoding is protected: a
// failure there is accepted if its error is a string, while an encoding failure escapes to the
// caller and counts as a finding.
constexpr const char* kSetup = R"lua(
pb = require 'pb'
local f = assert(io.open(...))
assert(pb.loadproto(f:read('*a'), 'allkinds.proto'))
f:close()
function roundTrip(typeName, bytes)
  local ok, decoded = pcall(pb.decode, typeName, bytes)
  if not ok then
    assert(type(decoded) == 'string', decoded)
    return
  end
  pb.encode(typeName, decoded)
end
)lua";

// The one state of the run, closed at exit so the leak check sees everything released.
struct StateCloser {
    lua_State* L;
    ~StateCloser() { lua_close(L); }
};

// The static local is built on the first call and reused for later inputs, so the schema is parsed
// only once.
lua_State* fuzzState() {
    static const StateCloser state{[] {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        for (lua_CFunction opener : {luaopen_pb_io, luaopen_pb_conv, luaopen_pb_buffer, luaopen_pb_slice, luaopen_pb}) {
            lua_pushcfunction(state, opener);
            lua_call(state, 0, 0);
        }
        luaL_loadstring(state, kSetup);
        lua_pushstring(state, GC_SOURCE_DIR "/tests/platform/lualibs/pb/data/allkinds.proto");
        if (lua_pcall(state, 1, 0, 0) != 0) {
            std::fprintf(stderr, "fuzz set-up failed: %s\n", lua_tostring(state, -1));
            std::abort();
        }
        return state;
    }()};
    return state.L;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lua_State* L = fuzzState();
    for (const char* typeName : {"kinds.AllKinds", "kinds.Item"}) {
        lua_getglobal(L, "roundTrip");
        lua_pushstring(L, typeName);
        // The explicit length keeps zero bytes in the input, which a C string would cut short.
        lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
        // Aborting is what makes libFuzzer record the input as a failure.
        if (lua_pcall(L, 2, 0, 0) != 0) {
            std::fprintf(stderr, "%s: %s\n", typeName, lua_tostring(L, -1));
            std::abort();
        }
    }
    // One collection step per input spreads the cost of clearing the garbage that decoding leaves.
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
