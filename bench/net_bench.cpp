// The server connection's hot paths: packets through the reassembler into a Lua handler (against
// framing them by hand into the same handler), the byte buffer's packet encoding (against the
// scripts' struct library), and loopback packets end to end through the connection's frames into
// the script host (against blocking receives framed by hand into the same handler).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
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
constexpr std::size_t kReceiveSize = 65536;  // what one receive brings in at most
// 25 receives of 64 KiB hold 16,384 packets exactly; every receive but the last ends inside one.
constexpr int kChunksPerCycle = 25;
constexpr std::int64_t kPacketsPerCycle = kChunksPerCycle * static_cast<std::int64_t>(kReceiveSize) / kPacketSize;

// A stream of 100-byte packets (length 98, a message id counting up, a body), starting at packet `first`.
void appendPackets(std::vector<std::uint8_t>& stream, std::int64_t first, std::int64_t count) {
    for (std::int64_t p = first; p < first + count; ++p) {
        stream.push_back(kPacketSize - 2);
        stream.push_back(0);
        stream.push_back(static_cast<std::uint8_t>(p & 0xFF));
        stream.push_back(static_cast<std::uint8_t>((p >> 8) & 0x7F));
        for (int i = 4; i < kPacketSize; ++i) stream.push_back(static_cast<std::uint8_t>(i));
    }
}

// The stream cut as TCP cuts it: receives of 64 KiB each, whatever packet bounds fall where.
std::vector<std::vector<std::uint8_t>> cutIntoReceives() {
    std::vector<std::uint8_t> stream;
    appendPackets(stream, 0, kPacketsPerCycle);
    std::vector<std::vector<std::uint8_t>> chunks;
    for (std::size_t at = 0; at < stream.size(); at += kReceiveSize) {
        const auto end = static_cast<std::ptrdiff_t>(std::min(stream.size(), at + kReceiveSize));
        chunks.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.begin() + end);
    }
    return chunks;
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

double globalNumber(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}
double packetsReceived(ScriptHostBed& bed) { return globalNumber(bed.L(), "packets"); }

void checkEveryPacketArrived(benchmark::State& state, ScriptHostBed& bed, double expected) {
    if (globalNumber(bed.L(), "packets") != expected ||
        globalNumber(bed.L(), "received") != expected * (kPacketSize - 4)) {
        state.SkipWithError("onServerMessage did not receive every packet");
    }
}

// What the baselines do by hand: frame the received bytes (a packet cut at the end of a receive is
// kept and finished from the next) and call the global onServerMessage with lua_getglobal and
// lua_pcall for each packet.
class RawFramer {
public:
    explicit RawFramer(lua_State* L) : L_(L) {}

    void feed(const std::uint8_t* bytes, std::size_t count) {
        std::size_t offset = 0;
        if (!cut_.empty()) {
            offset = finishCutPacket(bytes, count);
            if (!cut_.empty()) return;
        }
        for (;;) {
            if (count - offset < 2) break;
            const std::size_t length = lengthAt(bytes + offset);
            if (count - offset < 2 + length) break;
            deliver(bytes + offset + 2, length);
            offset += 2 + length;
        }
        cut_.assign(bytes + offset, bytes + count);
    }

private:
    static std::size_t lengthAt(const std::uint8_t* at) { return static_cast<std::size_t>(at[0] | (at[1] << 8)); }

    std::size_t finishCutPacket(const std::uint8_t* bytes, std::size_t count) {
        std::size_t taken = std::min(count, cut_.size() < 2 ? 2 - cut_.size() : std::size_t{0});
        cut_.insert(cut_.end(), bytes, bytes + taken);
        if (cut_.size() < 2) return taken;
        const std::size_t whole = 2 + lengthAt(cut_.data());
        const std::size_t more = std::min(count - taken, whole - cut_.size());
        cut_.insert(cut_.end(), bytes + taken, bytes + taken + more);
        taken += more;
        if (cut_.size() == whole) {
            deliver(cut_.data() + 2, whole - 2);
            cut_.clear();
        }
        return taken;
    }

    void deliver(const std::uint8_t* packet, std::size_t length) {
        lua_getglobal(L_, "onServerMessage");
        lua_pushinteger(L_, static_cast<std::int16_t>(packet[0] | (packet[1] << 8)));
        lua_pushlstring(L_, reinterpret_cast<const char*>(packet + 2), length - 2);
        if (lua_pcall(L_, 2, 0, 0) != 0) throw std::runtime_error("onServerMessage failed");
    }

    lua_State* L_;
    std::vector<std::uint8_t> cut_;
};

// The real path: the reassembler with its default caller, which reaches onServerMessage through
// the running script host, over 25 receives of 64 KiB. Each receive is also copied into the logic
// pool, as its completion does.
void BM_ReassemblerIntoOnServerMessage(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    net::LogicRecvHandler handler(nullptr, net::DefaultLuaFuncCaller(bed.engine()));
    const auto chunks = cutIntoReceives();
    std::uint8_t index = 0;
    for (auto _ : state) {
        for (const auto& chunk : chunks) {
            fillChunk(handler, chunk);
            handler.ProcessPacket(index);
        }
    }
    checkEveryPacketArrived(state, bed, static_cast<double>(state.iterations() * kPacketsPerCycle));
    state.SetItemsProcessed(state.iterations() * kPacketsPerCycle);
    state.SetBytesProcessed(state.iterations() * kPacketsPerCycle * kPacketSize);
}
BENCHMARK(BM_ReassemblerIntoOnServerMessage)->Unit(benchmark::kMicrosecond);

// The same without the receive completion's share: the 25 receives are put into the pool outside
// the timed region, so that only the frames' processing is timed.
void BM_ReassemblerOnlyIntoOnServerMessage(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    net::LogicRecvHandler handler(nullptr, net::DefaultLuaFuncCaller(bed.engine()));
    const auto chunks = cutIntoReceives();
    std::uint8_t index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& chunk : chunks) fillChunk(handler, chunk);
        state.ResumeTiming();
        for (int i = 0; i < kChunksPerCycle; ++i) handler.ProcessPacket(index);
    }
    checkEveryPacketArrived(state, bed, static_cast<double>(state.iterations() * kPacketsPerCycle));
    state.SetItemsProcessed(state.iterations() * kPacketsPerCycle);
}
BENCHMARK(BM_ReassemblerOnlyIntoOnServerMessage)->Unit(benchmark::kMicrosecond);

// The baseline: the same 25 receives framed by hand into the same Lua function in the same state.
void BM_DirectLuaOnServerMessage(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    RawFramer framer(bed.L());
    const auto chunks = cutIntoReceives();
    for (auto _ : state) {
        for (const auto& chunk : chunks) framer.feed(chunk.data(), chunk.size());
    }
    checkEveryPacketArrived(state, bed, static_cast<double>(state.iterations() * kPacketsPerCycle));
    state.SetItemsProcessed(state.iterations() * kPacketsPerCycle);
    state.SetBytesProcessed(state.iterations() * kPacketsPerCycle * kPacketSize);
}
BENCHMARK(BM_DirectLuaOnServerMessage)->Unit(benchmark::kMicrosecond);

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

// ---- end to end: loopback packets through frames ----

// 10,486 packets, just over a megabyte: 16 receives of 64 KiB and a bit, most ending inside a packet.
constexpr std::int64_t kPacketsPerBurst = 10486;

// A server thread writing 100-byte packets on one connection: either without pause until the
// client goes (a flood), or a burst at a time when asked, which the kernel holds whole (loopback
// buffers take a few megabytes), so that the socket is full when the client starts reading.
class PacketServer {
public:
    enum class Mode { Flood, Bursts };

    explicit PacketServer(Mode mode)
        : mode_(mode), acceptor_(context_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {}
    ~PacketServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    PacketServer(const PacketServer&) = delete;
    PacketServer& operator=(const PacketServer&) = delete;

    int port() const { return acceptor_.local_endpoint().port(); }
    void start() {
        thread_ = std::thread([this] {
            asio::ip::tcp::socket peer(context_);
            acceptor_.accept(peer);
            if (mode_ == Mode::Flood) {
                flood(peer);
            } else {
                serveBursts(peer);
            }
        });
    }
    // Asks for one more burst and waits until the kernel holds all of it.
    void writeBurst() {
        std::unique_lock lock(mutex_);
        const std::int64_t wanted = ++asked_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return written_ >= wanted || stopping_; });
    }

private:
    static void flood(asio::ip::tcp::socket& peer) {
        std::vector<std::uint8_t> packets;
        appendPackets(packets, 0, 600);
        std::error_code error;
        while (!error) asio::write(peer, asio::buffer(packets), error);
    }
    void serveBursts(asio::ip::tcp::socket& peer) {
        std::vector<std::uint8_t> burst;
        appendPackets(burst, 0, kPacketsPerBurst);
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return asked_ > written_ || stopping_; });
            if (stopping_) return;
            lock.unlock();
            std::error_code error;
            asio::write(peer, asio::buffer(burst), error);
            lock.lock();
            ++written_;
            changed_.notify_all();
            if (error) return;
        }
    }

    Mode mode_;
    asio::io_context context_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t asked_ = 0;
    std::int64_t written_ = 0;
    bool stopping_ = false;
};

// The connection up, set up as the runner sets it up, to the script host's onServerMessage.
struct ConnectedClient {
    ConnectedClient(ScriptHostBed& bed, const PacketServer& server) : client(bed.engine()) {
        bool up = false;
        client.ConnectService("127.0.0.1", server.port(), [&up] { up = true; }, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!up && std::chrono::steady_clock::now() < deadline) client.Update(0);
        if (!up) throw std::runtime_error("the client did not connect");
    }
    ~ConnectedClient() { client.Disconnect(); }
    ConnectedClient(const ConnectedClient&) = delete;
    ConnectedClient& operator=(const ConnectedClient&) = delete;

    net::NetClient client;
};

// The socket full between frames: a burst of a megabyte waits in the kernel, then the
// connection's frames run until every packet of it has reached onServerMessage. Each frame takes
// one receive, 64 KiB but for the burst's end, cut wherever the receive ends.
void BM_LoopbackBurstThroughFrames(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    PacketServer server(PacketServer::Mode::Bursts);
    server.start();
    ConnectedClient connected(bed, server);
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        server.writeBurst();
        const double target = packetsReceived(bed) + static_cast<double>(kPacketsPerBurst);
        state.ResumeTiming();
        while (packetsReceived(bed) < target) {
            connected.client.Update(0);
            ++frames;
        }
    }
    checkEveryPacketArrived(state, bed, static_cast<double>(state.iterations() * kPacketsPerBurst));
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kPacketsPerBurst);
}
BENCHMARK(BM_LoopbackBurstThroughFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The baseline: the same bursts read with plain blocking receives of up to 64 KiB, framed by hand
// into the same handler in the same kind of state.
void BM_LoopbackBurstRawRecv(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    PacketServer server(PacketServer::Mode::Bursts);
    server.start();
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())));
    RawFramer framer(bed.L());
    std::vector<std::uint8_t> buffer(kReceiveSize);
    for (auto _ : state) {
        state.PauseTiming();
        server.writeBurst();
        const double target = packetsReceived(bed) + static_cast<double>(kPacketsPerBurst);
        state.ResumeTiming();
        while (packetsReceived(bed) < target) framer.feed(buffer.data(), socket.read_some(asio::buffer(buffer)));
    }
    checkEveryPacketArrived(state, bed, static_cast<double>(state.iterations() * kPacketsPerBurst));
    state.SetItemsProcessed(state.iterations() * kPacketsPerBurst);
    socket.close();
}
BENCHMARK(BM_LoopbackBurstRawRecv)->UseRealTime()->Unit(benchmark::kMicrosecond);

constexpr std::int64_t kPacketsPerMegabyte = (1 << 20) / kPacketSize;

// Back to back: a server thread keeps writing while the frames run one after the other, each
// taking what one receive has brought in since the last (at most 64 KiB), until a megabyte of
// packets has reached onServerMessage.
void BM_LoopbackMegabyteThroughFrames(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    PacketServer server(PacketServer::Mode::Flood);
    server.start();
    ConnectedClient connected(bed, server);
    std::int64_t frames = 0;
    for (auto _ : state) {
        const double target = packetsReceived(bed) + static_cast<double>(kPacketsPerMegabyte);
        while (packetsReceived(bed) < target) {
            connected.client.Update(0);
            ++frames;
        }
    }
    state.counters["frames_per_MiB"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kPacketsPerMegabyte);
}
BENCHMARK(BM_LoopbackMegabyteThroughFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The baseline: the same flood read with plain blocking receives of up to 64 KiB, framed by hand
// into the same handler.
void BM_LoopbackMegabyteRawRecv(benchmark::State& state) {
    ScriptHostBed bed(serverMessageMain, "gc-net-bench");
    PacketServer server(PacketServer::Mode::Flood);
    server.start();
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())));
    RawFramer framer(bed.L());
    std::vector<std::uint8_t> buffer(kReceiveSize);
    for (auto _ : state) {
        const double target = packetsReceived(bed) + static_cast<double>(kPacketsPerMegabyte);
        while (packetsReceived(bed) < target) framer.feed(buffer.data(), socket.read_some(asio::buffer(buffer)));
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerMegabyte);
    socket.close();
}
BENCHMARK(BM_LoopbackMegabyteRawRecv)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Throughput of the real path is the direct loop's time over its own: at least 80 % is at most 1.25x.
    RatioSummary::compare("BM_ReassemblerOnlyIntoOnServerMessage", "BM_DirectLuaOnServerMessage", "<= 1.25 (80 %)");
    RatioSummary::compare("BM_ReassemblerIntoOnServerMessage", "BM_DirectLuaOnServerMessage");
    RatioSummary::compare("BM_LoopbackBurstThroughFrames/real_time", "BM_LoopbackBurstRawRecv/real_time", "<= 1.25");
    RatioSummary::compare("BM_ByteBufferMixedPacketWriteReadFromLua", "BM_StructMixedPacketPackUnpackFromLua");
    RatioSummary::compare("BM_ByteBufferMixedPacketWriteReadFromLua", "BM_ByteBufferMixedPacketWriteRead", "", 1000, 1);
    RatioSummary::compare("BM_LoopbackMegabyteThroughFrames/real_time", "BM_LoopbackMegabyteRawRecv/real_time",
                          "<= 1.5");
    return RatioSummary::run(argc, argv);
}
