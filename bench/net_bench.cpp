// The server connection's hot paths: packets through the reassembler into a Lua handler (against
// calling the handler directly), the byte buffer's packet encoding (against the scripts' struct
// library), and loopback bytes end to end through the connection's frames into the script host.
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
#include "platform/engine/Engine.h"
#include "net/NetClient.h"
#include "platform/engine/Log.h"
#include "platform/lua/Binder.h"
#include "platform/lua/LuaState.h"
#include "platform/lualibs/struct/StructLib.h"
#include "RatioSummary.h"
#include "ScriptHostBed.h"

using namespace net;

namespace {

// ---- a bare Lua state with the struct library ----

class LuaState {
public:
    LuaState() : L(luaL_newstate()) {
        luaL_openlibs(L);
        lua_pushcfunction(L, luaopen_struct);
        lua_call(L, 0, 1);
        lua_setglobal(L, "struct");
    }
    ~LuaState() { lua_close(L); }
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    void run(const char* code) {
        if (luaL_dostring(L, code) != 0) throw std::runtime_error(lua_tostring(L, -1));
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

// The handler a game's scripts would have, in the script host's state.
const char* const serverMessageMain =
    "received, packets = 0, 0\n"
    "function onServerMessage(id, body) received = received + #body packets = packets + 1 end\n"
    "function Main() end\n";

void fillChunk(net::LogicRecvHandler& handler, const std::vector<std::uint8_t>& chunk) {
    auto buffer = handler.GetLogicRecvBufQueue()->GetEmptyBuf();
    buffer->GetMemoryStream().Write(chunk);
    buffer->GetMemoryStream().Seek(0);
    buffer->SetUsedFlag(true);
}

double globalNumber(ScriptHostBed& bed, const char* name) {
    lua_getglobal(bed.L(), name);
    const double value = lua_tonumber(bed.L(), -1);
    lua_pop(bed.L(), 1);
    return value;
}
double receivedBytes(ScriptHostBed& bed) { return globalNumber(bed, "received"); }
// Bytes on the wire of the packets that reached the script.
double wireBytes(ScriptHostBed& bed) { return globalNumber(bed, "packets") * kPacketSize; }

// The real path: the reassembler with its default caller, which reaches onServerMessage through
// the running script host's CallLuaFunc. Each iteration also does what a receive completion does
// (copy a chunk into the logic pool).
void BM_ReassemblerIntoOnServerMessage(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    net::LogicRecvHandler handler(nullptr, {});
    const std::vector<std::uint8_t> chunk = chunkOfPackets();
    std::uint8_t index = 0;
    for (auto _ : state) {
        fillChunk(handler, chunk);
        handler.ProcessPacket(index);
    }
    if (receivedBytes(bed) != static_cast<double>(state.iterations()) * kPacketsPerChunk * (kPacketSize - 4)) {
        state.SkipWithError("onServerMessage did not receive every packet");
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerChunk);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(chunk.size()));
}
BENCHMARK(BM_ReassemblerIntoOnServerMessage);

// The same without the receive completion's share: chunks are handed over in batches outside the
// timed region, so that only the frame's processing is timed.
void BM_ReassemblerOnlyIntoOnServerMessage(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    net::LogicRecvHandler handler(nullptr, {});
    const std::vector<std::uint8_t> chunk = chunkOfPackets();
    constexpr int kBatch = 64;
    std::uint8_t index = 0;
    int waiting = 0;
    for (auto _ : state) {
        if (waiting == 0) {
            state.PauseTiming();
            for (int i = 0; i < kBatch; ++i) fillChunk(handler, chunk);
            waiting = kBatch;
            state.ResumeTiming();
        }
        handler.ProcessPacket(index);
        --waiting;
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerChunk);
}
BENCHMARK(BM_ReassemblerOnlyIntoOnServerMessage);

// The baseline: a C loop calling the same Lua function with the same arguments in the same state.
void BM_DirectLuaOnServerMessage(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    lua_State* L = bed.L();
    const std::string body(kPacketSize - 4, 'b');
    for (auto _ : state) {
        for (int p = 0; p < kPacketsPerChunk; ++p) {
            lua_getglobal(L, "onServerMessage");
            lua_pushinteger(L, p);
            lua_pushlstring(L, body.data(), body.size());
            if (lua_pcall(L, 2, 0, 0) != 0) throw std::runtime_error("onServerMessage failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerChunk);
    state.SetBytesProcessed(state.iterations() * kPacketsPerChunk * kPacketSize);
}
BENCHMARK(BM_DirectLuaOnServerMessage);

// ---- a mixed packet: ByteBuffer against the struct library ----

void BM_ByteBufferMixedPacketWriteRead(benchmark::State& state) {
    for (auto _ : state) {
        net::ByteBuffer out;
        out.WriteShort(40);
        out.WriteShort(7);
        out.WriteInt(123456);
        out.WriteLong(1234567890123LL);
        out.WriteFloat(1.5f);
        out.WriteDouble(2.25);
        out.WriteString("hello world");
        net::ByteBuffer in(out.ToBytes());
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
    engine::Engine engine(engine::EngineConfig{"/nonexistent/gc-net-bench", "/nonexistent", "/nonexistent"});
    lua::LuaState lua(engine);
    lua.setScriptLoader({[](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                         [](const std::string&) { return std::string(); }});
    lua.start();
    {
        lua::Binder binder(lua);
        net::ByteBufferWrap::Register(binder);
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

constexpr std::int64_t kMegabyte = 1 << 20;

// Frames of the connection pumped back to back, each taking what one receive has brought in since
// the last (at most 65,536 bytes), until a megabyte has reached onServerMessage in the script host.
void BM_LoopbackMegabyteThroughFrames(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    FloodingServer server;
    server.start();
    net::NetClient client(bed.engine());
    bool up = false;
    client.ConnectService("127.0.0.1", server.port(), [&up] { up = true; }, nullptr);
    while (!up) client.Update(0);
    std::int64_t frames = 0;
    for (auto _ : state) {
        const double target = wireBytes(bed) + static_cast<double>(kMegabyte);
        while (wireBytes(bed) < target) {
            client.Update(0);
            ++frames;
        }
    }
    state.counters["frames_per_MiB"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(state.iterations() * kMegabyte);
    client.Disconnect();
}
BENCHMARK(BM_LoopbackMegabyteThroughFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The baseline: the same flood read with plain blocking receives of up to 65,536 bytes.
void BM_LoopbackMegabyteRawRecv(benchmark::State& state) {
    FloodingServer server;
    server.start();
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())));
    std::vector<std::uint8_t> buffer(65536);
    for (auto _ : state) {
        std::int64_t read = 0;
        while (read < kMegabyte) read += static_cast<std::int64_t>(socket.read_some(asio::buffer(buffer)));
    }
    state.SetBytesProcessed(state.iterations() * kMegabyte);
    socket.close();
}
BENCHMARK(BM_LoopbackMegabyteRawRecv)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Throughput of the real path is the direct loop's time over its own: at least 80 % is at most 1.25x.
    RatioSummary::compare("BM_ReassemblerOnlyIntoOnServerMessage", "BM_DirectLuaOnServerMessage", "<= 1.25 (80 %)");
    RatioSummary::compare("BM_ReassemblerIntoOnServerMessage", "BM_DirectLuaOnServerMessage");
    RatioSummary::compare("BM_ByteBufferMixedPacketWriteReadFromLua", "BM_StructMixedPacketPackUnpackFromLua");
    RatioSummary::compare("BM_ByteBufferMixedPacketWriteReadFromLua", "BM_ByteBufferMixedPacketWriteRead", "", 1000, 1);
    RatioSummary::compare("BM_LoopbackMegabyteThroughFrames/real_time", "BM_LoopbackMegabyteRawRecv/real_time");
    return RatioSummary::run(argc, argv);
}
