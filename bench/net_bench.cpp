// The server connection's hot paths: packets through the reassembler into a Lua handler (against
// calling the handler directly), the byte buffer's packet encoding (against the scripts' struct
// library), and loopback bytes per frame end to end.
#include <benchmark/benchmark.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>

#include <lua.hpp>

#include "net/ByteBuffer.h"
#include "net/ByteBufferWrap.h"
#include "net/LogicRecvHandler.h"
#include "net/NetClient.h"
#include "platform/engine/Log.h"
#include "platform/lua/Binder.h"
#include "platform/lua/LuaState.h"
#include "platform/lualibs/struct/StructLib.h"

using namespace ZeRedido;

namespace {

// ---- a Lua state with the handler, called the way CallLuaFunc calls it ----

class LuaState {
public:
    LuaState() : L(luaL_newstate()) {
        luaL_openlibs(L);
        lua_pushcfunction(L, luaopen_struct);
        lua_call(L, 0, 1);
        lua_setglobal(L, "struct");
        run("received = 0\nfunction onServerMessage(id, body) received = received + #body end");
    }
    ~LuaState() { lua_close(L); }
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    void run(const char* code) {
        if (luaL_dostring(L, code) != 0) throw std::runtime_error(lua_tostring(L, -1));
    }
    // Global lookup by name, arguments pushed by kind, protected call, results dropped.
    void call(const std::string& name, const std::vector<ScriptValue>& args) {
        lua_getglobal(L, name.c_str());
        for (const ScriptValue& arg : args) {
            switch (arg.index()) {
                case 2: lua_pushinteger(L, std::get<std::int32_t>(arg)); break;
                case 5: {
                    const std::string& bytes = std::get<ScriptBytes>(arg).bytes;
                    lua_pushlstring(L, bytes.data(), bytes.size());
                    break;
                }
                default: lua_pushnil(L); break;
            }
        }
        if (lua_pcall(L, static_cast<int>(args.size()), 0, 0) != 0) {
            lua_pop(L, 1);
            throw std::runtime_error("onServerMessage failed");
        }
    }

    lua_State* L;
};

constexpr int kPacketSize = 100;
constexpr int kPacketsPerChunk = 600;  // 60,000 bytes: one receive's worth

std::vector<std::uint8_t> chunkOfPackets() {
    std::vector<std::uint8_t> chunk;
    for (int p = 0; p < kPacketsPerChunk; ++p) {
        chunk.push_back(kPacketSize - 2);
        chunk.push_back(0);
        chunk.push_back(static_cast<std::uint8_t>(p & 0xFF));
        chunk.push_back(static_cast<std::uint8_t>(p >> 8));
        for (int i = 4; i < kPacketSize; ++i) chunk.push_back(static_cast<std::uint8_t>(i));
    }
    return chunk;
}

// ---- reassembler into Lua, against the direct call ----

void BM_ReassemblerIntoLuaOnServerMessage(benchmark::State& state) {
    LuaState lua;
    LogicRecvHandler handler(nullptr, [&lua](const std::string& name, const std::vector<ScriptValue>& args) { lua.call(name, args); });
    const std::vector<std::uint8_t> chunk = chunkOfPackets();
    std::uint8_t index = 0;
    for (auto _ : state) {
        // What a receive completion does, then one frame's processing.
        auto buffer = handler.GetLogicRecvBufQueue()->GetEmptyBuf();
        buffer->GetMemoryStream().Write(chunk);
        buffer->GetMemoryStream().Seek(0);
        buffer->SetUsedFlag(true);
        handler.ProcessPacket(index);
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerChunk);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(chunk.size()));
}
BENCHMARK(BM_ReassemblerIntoLuaOnServerMessage);

// The same without the receive completion's share (copying the chunk into the logic pool):
// chunks are handed over in batches outside the timed region.
void BM_ReassemblerOnlyIntoLuaOnServerMessage(benchmark::State& state) {
    LuaState lua;
    LogicRecvHandler handler(nullptr, [&lua](const std::string& name, const std::vector<ScriptValue>& args) { lua.call(name, args); });
    const std::vector<std::uint8_t> chunk = chunkOfPackets();
    constexpr int kBatch = 64;
    std::uint8_t index = 0;
    int waiting = 0;
    for (auto _ : state) {
        if (waiting == 0) {
            state.PauseTiming();
            for (int i = 0; i < kBatch; ++i) {
                auto buffer = handler.GetLogicRecvBufQueue()->GetEmptyBuf();
                buffer->GetMemoryStream().Write(chunk);
                buffer->GetMemoryStream().Seek(0);
                buffer->SetUsedFlag(true);
            }
            waiting = kBatch;
            state.ResumeTiming();
        }
        handler.ProcessPacket(index);
        --waiting;
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerChunk);
}
BENCHMARK(BM_ReassemblerOnlyIntoLuaOnServerMessage);

void BM_DirectLuaOnServerMessage(benchmark::State& state) {
    LuaState lua;
    const std::string body(kPacketSize - 4, 'b');
    for (auto _ : state) {
        for (int p = 0; p < kPacketsPerChunk; ++p) {
            lua_getglobal(lua.L, "onServerMessage");
            lua_pushinteger(lua.L, p);
            lua_pushlstring(lua.L, body.data(), body.size());
            if (lua_pcall(lua.L, 2, 0, 0) != 0) throw std::runtime_error("onServerMessage failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerChunk);
    state.SetBytesProcessed(state.iterations() * kPacketsPerChunk * kPacketSize);
}
BENCHMARK(BM_DirectLuaOnServerMessage);

// ---- a mixed packet: ByteBuffer against the struct library ----

void BM_ByteBufferMixedPacketWriteRead(benchmark::State& state) {
    for (auto _ : state) {
        ByteBuffer out;
        out.WriteShort(40);
        out.WriteShort(7);
        out.WriteInt(123456);
        out.WriteLong(1234567890123LL);
        out.WriteFloat(1.5f);
        out.WriteDouble(2.25);
        out.WriteString("hello world");
        ByteBuffer in(out.ToBytes());
        benchmark::DoNotOptimize(in.ReadShort() + in.ReadShort() + in.ReadInt());
        benchmark::DoNotOptimize(in.ReadLong());
        benchmark::DoNotOptimize(in.ReadFloat() + in.ReadDouble());
        benchmark::DoNotOptimize(in.ReadString());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ByteBufferMixedPacketWriteRead);

void BM_StructMixedPacketPackUnpackFromLua(benchmark::State& state) {
    LuaState lua;
    lua.run(
        "local pack, unpack = struct.pack, struct.unpack\n"
        "function mixed(n)\n"
        "  for i = 1, n do\n"
        "    local s = pack('<hhil>fd<Hc0', 40, 7, 123456, 1234567890123, 1.5, 2.25, 11, 'hello world')\n"
        "    local a, b, c, d, e, f, t = unpack('<hhil>fd<Hc0', s)\n"
        "  end\n"
        "end");
    constexpr int kPerCall = 1000;
    for (auto _ : state) {
        lua_getglobal(lua.L, "mixed");
        lua_pushinteger(lua.L, kPerCall);
        if (lua_pcall(lua.L, 1, 0, 0) != 0) throw std::runtime_error(lua_tostring(lua.L, -1));
    }
    state.SetItemsProcessed(state.iterations() * kPerCall);
}
BENCHMARK(BM_StructMixedPacketPackUnpackFromLua);

// The same packet built and read by a script through the ByteBuffer bindings.
void BM_ByteBufferMixedPacketWriteReadFromLua(benchmark::State& state) {
    engine::Log::setConsole(false);
    lua::LuaState lua;
    lua.setScriptLoader({[](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                         [](const std::string&) { return std::string(); }});
    lua.start();
    {
        lua::Binder binder(lua);
        ByteBufferWrap::Register(binder);
    }
    lua.doString(
        "function mixed(n)\n"
        "  for i = 1, n do\n"
        "    local out = ByteBuffer.New()\n"
        "    out:WriteShort(40) out:WriteShort(7) out:WriteInt(123456) out:WriteLong(1234567890123)\n"
        "    out:WriteFloat(1.5) out:WriteDouble(2.25) out:WriteString('hello world')\n"
        "    local r = ByteBuffer.New(out:ToBytes())\n"
        "    local a, b, c, d = r:ReadShort(), r:ReadShort(), r:ReadInt(), r:ReadLong()\n"
        "    local e, f, t = r:ReadFloat(), r:ReadDouble(), r:ReadString()\n"
        "  end\n"
        "end");
    constexpr int kPerCall = 1000;
    for (auto _ : state) {
        lua_getglobal(lua.L(), "mixed");
        lua_pushinteger(lua.L(), kPerCall);
        if (lua_pcall(lua.L(), 1, 0, 0) != 0) throw std::runtime_error(lua_tostring(lua.L(), -1));
    }
    state.SetItemsProcessed(state.iterations() * kPerCall);
    engine::Log::setConsole(true);
}
BENCHMARK(BM_ByteBufferMixedPacketWriteReadFromLua);

// ---- end to end: loopback bytes per frame ----

// A server thread that keeps the connection full of 100-byte packets until the client goes.
class FloodingServer {
public:
    FloodingServer() : acceptor_(context_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {}
    ~FloodingServer() {
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return acceptor_.local_endpoint().port(); }
    void start() {
        thread_ = std::thread([this] {
            asio::ip::tcp::socket peer(context_);
            acceptor_.accept(peer);
            const std::vector<std::uint8_t> chunk = chunkOfPackets();
            std::error_code error;
            while (!error) asio::write(peer, asio::buffer(chunk), error);
        });
    }

private:
    asio::io_context context_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
};

void BM_LoopbackBytesPerFrame(benchmark::State& state) {
    FloodingServer server;
    server.start();
    std::int64_t delivered = 0;
    NetClient client([&delivered](const std::string&, const std::vector<ScriptValue>& args) {
        if (args.size() > 1) delivered += static_cast<std::int64_t>(std::get<ScriptBytes>(args[1]).bytes.size()) + 4;
    });
    bool up = false;
    client.ConnectService("127.0.0.1", server.port(), [&up] { up = true; }, nullptr);
    while (!up) client.Update(0);
    for (auto _ : state) client.Update(0);
    state.counters["bytes_per_frame"] = benchmark::Counter(static_cast<double>(delivered) / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(delivered);
    client.Disconnect();
}
BENCHMARK(BM_LoopbackBytesPerFrame)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
