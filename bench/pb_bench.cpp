// Two messages from Lua: a small login request (three fields) and a typical login response (a
// dozen fields and ten heroes). pb.encode/pb.decode against each other, and the response against
// the same message written and read by hand, once ByteBuffer-style (struct.pack with little-endian
// integers and 16-bit-counted strings) and once as protobuf wire data with pb.buffer.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/struct/StructLib.h"

namespace {

// Runs Lua message codecs over fixed data and reports time and bytes for each. This script, run
// once per Lua state, builds the tables, the encoded inputs for the decoders and the global
// functions that the benchmarks call by name. LuaBench owns the state and makes those calls;
// runLua times a single function, while runEncode also measures an encode against its decode. The
// modules must be opened before the script runs, since it starts by requiring them, and the
// encoded globals must exist before a decoder is called or a length is read.
constexpr const char* kSetup = R"lua(
pb = require 'pb'
struct = require 'struct'
local buffer = require 'pb.buffer'
assert(pb.loadproto([[
  syntax = "proto3";
  package login;
  message LoginReq { string account = 1; string token = 2; int32 version = 3; }
  message Hero { int32 id = 1; int32 level = 2; int32 star = 3; string name = 4; }
  message LoginResp {
    int32 code = 1; int64 uid = 2; string name = 3; int32 level = 4; int32 exp = 5;
    int32 gold = 6; int32 diamond = 7; int32 vip = 8; string token = 9; int64 server_time = 10;
    bool first_login = 11; string server_name = 12; repeated Hero heroes = 13;
  }
]], 'login.proto'))

resp = { code = 0, uid = 1234567890123LL, name = "PlayerOne", level = 42, exp = 987654, gold = 1500000,
         diamond = 3200, vip = 5, token = "3f2a9c0e5b7d4e1f8a6c2b9d0e3f4a5b", server_time = 1700000000LL,
         first_login = false, server_name = "S12-Dragon", heroes = {} }
for i = 1, 10 do resp.heroes[i] = { id = 1000 + i, level = 30 + i, star = i % 6, name = "hero" .. i } end
wire = pb.encode('login.LoginResp', resp)

function pbEncode() return pb.encode('login.LoginResp', resp) end
function pbDecode() return pb.decode('login.LoginResp', wire) end

req = { account = "player.one@example.com", token = "3f2a9c0e5b7d4e1f8a6c2b9d0e3f4a5b", version = 3 }
reqWire = pb.encode('login.LoginReq', req)
function pbEncodeSmall() return pb.encode('login.LoginReq', req) end
function pbDecodeSmall() return pb.decode('login.LoginReq', reqWire) end

local spack, sunpack = struct.pack, struct.unpack
local function str(s) return spack('<H', #s) .. s end
function handEncode()
  local parts = { spack('<i4 i8', resp.code, tonumber(resp.uid)), str(resp.name),
                  spack('<i4 i4 i4 i4 i4', resp.level, resp.exp, resp.gold, resp.diamond, resp.vip),
                  str(resp.token), spack('<i8 B', tonumber(resp.server_time), resp.first_login and 1 or 0),
                  str(resp.server_name), spack('<H', #resp.heroes) }
  for _, h in ipairs(resp.heroes) do
    parts[#parts + 1] = spack('<i4 i4 i4', h.id, h.level, h.star)
    parts[#parts + 1] = str(h.name)
  end
  return table.concat(parts)
end
handWire = handEncode()

local function readStr(data, pos)
  local n = sunpack('<H', data, pos)
  return data:sub(pos + 2, pos + 1 + n), pos + 2 + n
end
function handDecode()
  local data, m = handWire, {}
  local pos
  m.code, m.uid, pos = sunpack('<i4 i8', data)
  m.name, pos = readStr(data, pos)
  m.level, m.exp, m.gold, m.diamond, m.vip, pos = sunpack('<i4 i4 i4 i4 i4', data, pos)
  m.token, pos = readStr(data, pos)
  m.server_time, m.first_login, pos = sunpack('<i8 B', data, pos)
  m.server_name, pos = readStr(data, pos)
  local count
  count, pos = sunpack('<H', data, pos)
  m.heroes = {}
  for i = 1, count do
    local h = {}
    h.id, h.level, h.star, pos = sunpack('<i4 i4 i4', data, pos)
    h.name, pos = readStr(data, pos)
    m.heroes[i] = h
  end
  return m
end

function bufferEncode()
  local b = buffer.new()
  b:pack('vv vI vs vv vv vv vv vv vs vI vs', 8, resp.code, 16, resp.uid, 26, resp.name, 32, resp.level,
         40, resp.exp, 48, resp.gold, 56, resp.diamond, 64, resp.vip, 74, resp.token, 80, resp.server_time,
         98, resp.server_name)
  for _, h in ipairs(resp.heroes) do
    b:pack('v(vv vv vv vs)', 106, 8, h.id, 16, h.level, 24, h.star, 34, h.name)
  end
  return b:result()
end
)lua";

// Owns one Lua state with the script loaded. Each benchmark run makes its own, so garbage and heap
// growth from one run do not carry over into the next.
class LuaBench {
public:
    LuaBench() : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        // The standard libraries are opened first because the script needs require, ipairs and
        // table.concat. The openers' results are dropped here, so the script reaches the modules
        // through require and not through values left on the stack.
        for (lua_CFunction opener :
             {luaopen_pb_io, luaopen_pb_conv, luaopen_pb_buffer, luaopen_pb_slice, luaopen_pb, luaopen_struct}) {
            lua_pushcfunction(L_, opener);
            lua_call(L_, 0, 0);
        }
        // Compiles and runs the script here, before any timed loop, so calls measure the functions
        // and not their compilation.
        check(luaL_dostring(L_, kSetup));
    }
    ~LuaBench() { lua_close(L_); }
    // A copy would hold the same lua_State and close it a second time.
    LuaBench(const LuaBench&) = delete;
    LuaBench& operator=(const LuaBench&) = delete;

    // Calls a global function without arguments and discards its one result. The name lookup and
    // the protected call are part of every measured time, for encoders and decoders alike.
    void call(const char* function) {
        lua_getglobal(L_, function);
        check(lua_pcall(L_, 0, 1, 0));
        // Keeps the stack level between calls; without the pop, each iteration would leave a value
        // behind until the stack overflowed.
        lua_pop(L_, 1);
    }
    // The length of a global string in bytes. It does not stop at a zero byte, which binary
    // message data may contain.
    std::size_t globalLength(const char* name) {
        lua_getglobal(L_, name);
        const std::size_t n = lua_objlen(L_, -1);
        lua_pop(L_, 1);
        return n;
    }

private:
    // Expects the error message on top of the stack, where Lua leaves it after a failed load or
    // call. A failure ends the whole program, so no figures are reported for a function that
    // raised an error.
    void check(int status) {
        if (status == 0) return;
        std::fprintf(stderr, "lua: %s\n", lua_tostring(L_, -1));
        std::abort();
    }
    lua_State* L_;
};

// Times one function. The message size is read from the global named by bytesGlobal, not from what
// the function returns, so a decoder, which returns a table, can report bytes per second too.
void runLua(benchmark::State& state, const char* function, const char* bytesGlobal) {
    LuaBench lua;
    for (auto _ : state) lua.call(function);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lua.globalLength(bytesGlobal)));
    state.counters["message_bytes"] = static_cast<double>(lua.globalLength(bytesGlobal));
}

// Encode, with decode of the same message as its baseline: after the timed loop, as many encodes
// and decodes again, alternating in batches so that both see the same machine load, and
// "per_decode" is the encode time over the decode time.
void runEncode(benchmark::State& state, const char* encode, const char* decode, const char* bytesGlobal) {
    using Clock = std::chrono::steady_clock;
    LuaBench lua;
    for (auto _ : state) lua.call(encode);
    constexpr benchmark::IterationCount kBatch = 200;
    Clock::duration encodeTime{};
    Clock::duration decodeTime{};
    // Whole batches, rounded up: 1,001 iterations give 6 batches, so 1,200 encodes and 1,200
    // decodes. Both counts are equal, so the two totals can be divided directly.
    for (benchmark::IterationCount done = 0; done < state.iterations(); done += kBatch) {
        const Clock::time_point start = Clock::now();
        for (benchmark::IterationCount i = 0; i < kBatch; ++i) lua.call(encode);
        // This one reading ends the encode span and starts the decode span.
        const Clock::time_point encoded = Clock::now();
        for (benchmark::IterationCount i = 0; i < kBatch; ++i) lua.call(decode);
        encodeTime += encoded - start;
        decodeTime += Clock::now() - encoded;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lua.globalLength(bytesGlobal)));
    state.counters["message_bytes"] = static_cast<double>(lua.globalLength(bytesGlobal));
    // Converted to floating-point seconds first, because dividing the clock's integer durations
    // would cut the fraction: 3 ms over 2 ms would give 1 instead of 1.5.
    state.counters["per_decode"] = std::chrono::duration<double>(encodeTime).count() /
                                   std::chrono::duration<double>(decodeTime).count();
}

// The encode runs go through runEncode and carry the per_decode counter; the decode runs need only
// runLua. The last argument must name the encoded form of the same message.
void BM_PbEncodeSmall(benchmark::State& state) { runEncode(state, "pbEncodeSmall", "pbDecodeSmall", "reqWire"); }
void BM_PbDecodeSmall(benchmark::State& state) { runLua(state, "pbDecodeSmall", "reqWire"); }
void BM_PbEncodeMedium(benchmark::State& state) { runEncode(state, "pbEncode", "pbDecode", "wire"); }
void BM_PbDecodeMedium(benchmark::State& state) { runLua(state, "pbDecode", "wire"); }
// The size comes from handWire, since this layout has no field tags and its length differs from
// the protobuf form.
void BM_HandEncodeByteBufferStyle(benchmark::State& state) { runLua(state, "handEncode", "handWire"); }
// Each read hands on the position where the next one starts. For a 9-byte string at position 13,
// readStr takes the count from bytes 13 and 14, returns bytes 15 to 23 and continues at 24.
void BM_HandDecodeByteBufferStyle(benchmark::State& state) { runLua(state, "handDecode", "handWire"); }
// The script writes each protobuf tag as a plain number, field number times 8 plus wire type:
// heroes is field 13 with length-prefixed data (type 2), so 13 * 8 + 2 = 106. A change to a field
// number in the schema needs the same change there.
void BM_HandEncodePbBuffer(benchmark::State& state) { runLua(state, "bufferEncode", "wire"); }

BENCHMARK(BM_PbEncodeSmall);
BENCHMARK(BM_PbDecodeSmall);
BENCHMARK(BM_PbEncodeMedium);
BENCHMARK(BM_PbDecodeMedium);
BENCHMARK(BM_HandEncodeByteBufferStyle);
BENCHMARK(BM_HandDecodeByteBufferStyle);
BENCHMARK(BM_HandEncodePbBuffer);

} // namespace

// Stands outside the unnamed namespace because it defines the program's main.
BENCHMARK_MAIN();
