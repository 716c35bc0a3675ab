// The connection end to end over real TCP on loopback: a small server in the test, the client
// pumped frame by frame the way the start-up component pumps it.
#include "net/NetClient.h"

#include <gtest/gtest.h>

#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "net/ByteBuffer.h"
#include "net/LoopbackServer.h"
#include "net/LuaCallRecorder.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/FreePort.h"
#include "support/LogCapture.h"

namespace net {

using namespace net;
using namespace std::chrono_literals;
using nettest::LoopbackServer;
using nettest::LuaCallRecorder;
using Message = LuaCallRecorder::Message;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Builds a packet as it goes over the wire: a 16-bit length and a 16-bit id, both low byte first,
// then the body. The length counts the id but not itself, so packet(3, "v6") is 04 00 03 00 76 36.
// The length is cut to 16 bits, so a body has to stay within 65,533 bytes.
Bytes packet(std::int16_t id, const std::string& body) {
    const auto length = static_cast<std::uint16_t>(body.size() + 2);
    Bytes out(4 + body.size());
    out[0] = static_cast<std::uint8_t>(length & 0xFF);
    out[1] = static_cast<std::uint8_t>(length >> 8);
    out[2] = static_cast<std::uint8_t>(id & 0xFF);
    out[3] = static_cast<std::uint8_t>((id >> 8) & 0xFF);
    std::copy(body.begin(), body.end(), out.begin() + 4);
    return out;
}

// The bytes already carry their framing. Tests that compare what the server receives rely on
// nothing being added on the way.
ByteBuffer scriptPacket(const Bytes& bytes) {
    ByteBuffer buffer;
    buffer.WriteBytes(bytes);
    return buffer;
}

// The single client, fresh for every test (it goes with the test's engine), talking to a recorder
// instead of the script host.
class NetClientTest : public ::testing::Test {
protected:
    // Also called by hand after an engine restart, because the new client has to be given the
    // recorder again.
    void SetUp() override { client().SetLuaFuncCaller(lua.caller()); }
    // The retry count is a static shared by every client of the process.
    void TearDown() override { NetClient::m_iTryCnt = 0; }

    // Looked up on each call instead of being kept: a test may restart the engine or destroy the
    // instance, and a held reference would then dangle.
    NetClient& client() { return core::Singleton<NetClient>::Instance(fx.engine()); }

    // One frame of the start-up component's pump.
    void frame() { frame(client()); }
    void frame(NetClient& which) {
        // Counted before Update(), so calls made during the first pump are recorded as frame 1,
        // and frame 0 means before any pump.
        ++lua.frame;
        which.Update(1.0f / 60.0f);
    }
    // Frames until the condition holds; fails the test after the deadline (real time, since the
    // peer is a real socket).
    bool pumpUntil(const std::function<bool()>& condition, const std::string& what) {
        return pumpUntil(condition, what, client());
    }
    bool pumpUntil(const std::function<bool()>& condition, const std::string& what, NetClient& which,
                   std::chrono::milliseconds deadline = 10s) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        // The condition is tested before each frame. One that already holds runs no frame at all,
        // and a condition with side effects, such as server.sendSome(), runs once per pass.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                // ADD_FAILURE marks the test as failed but does not leave it. Tests that cannot go
                // on without the condition wrap the call in ASSERT_TRUE.
                ADD_FAILURE() << "timed out waiting for " << what;
                return false;
            }
            frame(which);
            // Gives the I/O thread a chance to complete socket work between frames.
            std::this_thread::yield();
        }
        return true;
    }

    // Connects the single client to `server` and accepts it there.
    bool connect(LoopbackServer& server, const std::string& host = "") {
        const bool started = client().ConnectService(host.empty() ? server.address() : host, server.port(),
                                                     [this] { ++successes; }, [this] { ++failures; });
        EXPECT_TRUE(started);
        // The kernel finishes the handshake without any frame, so accept() can come first. The
        // success function is called from a frame, so it is seen only by pumping.
        return started && server.accept() && pumpUntil([this] { return successes > 0; }, "the connect's success");
    }

    LogicRecvBufQueue& logicPool() { return *client().GetNetManager()->GetLogicRecvHandler()->GetLogicRecvBufQueue(); }
    TSocket& transport() { return *client().GetNetManager()->getTSocket(); }

    testsupport::LogCapture log;
    LuaCallRecorder lua;
    int successes = 0;
    int failures = 0;
    // Declared last and so destroyed first: the engine and its client go while the recorder, the
    // log capture and the counters that the callbacks use still exist.
    testsupport::EngineFixture fx{testsupport::installFrameworkServices};
};

// ---- no connection ----

TEST_F(NetClientTest, PumpWithoutAConnectionCallsNoLuaFunction) {
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(lua.calls.empty());
    EXPECT_FALSE(client().IsConnected());
}

TEST_F(NetClientTest, DisconnectThenTwoFramesCallsDisconnectFromServerOnceOnTheFirst) {
    client().Disconnect();
    frame();
    frame();
    ASSERT_EQ(lua.count("disconnectFromServer"), 1u);
    // A call made inside Disconnect() itself would carry frame 0. Frame 1 shows that it waits for
    // the next pump.
    EXPECT_EQ(lua.calls[0].frame, 1);
}

TEST_F(NetClientTest, AccountKeepsItsValueWhenGivenNone) {
    client().account(std::string("player1"));
    client().account(std::nullopt);
    EXPECT_EQ(client().account(), "player1");
}

// ---- connecting ----

TEST_F(NetClientTest, ConnectsAndReportsSuccessOnce) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));
    EXPECT_TRUE(client().IsConnected());
    EXPECT_EQ(client().GetSocketError(), 0);
    EXPECT_EQ(transport().netStatus(), NetStatus::SOCKET_TYEP_GAMING);
    EXPECT_EQ(log.count("开始链接服务器"), 1u);
    EXPECT_EQ(log.count("连接成功了"), 1u);
    // Further frames give a second report the chance to show up.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(NetClientTest, ConnectWhileConnectedReturnsFalseAndReplacesTheStoredTarget) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));
    int other = 0;
    // Nothing is tried on port 1. The call is turned down because a connection exists, yet the new
    // target is already stored, so GetPort() gives 1 while the old connection stays up.
    EXPECT_FALSE(client().ConnectService("127.0.0.1", 1, [&] { ++other; }, [&] { ++other; }));
    EXPECT_EQ(client().GetPort(), 1);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(client().IsConnected());
}

TEST_F(NetClientTest, RefusedPortIsTriedFourTimesThenFailsOnce) {
    // Nothing listens on this port, so loopback refuses each try at once instead of letting it
    // time out.
    const int port = testsupport::freePort();
    ASSERT_TRUE(client().ConnectService("127.0.0.1", port, [this] { ++successes; }, [this] { ++failures; }));
    pumpUntil([this] { return failures > 0; }, "the failure callback");
    for (int i = 0; i < 3; ++i) frame();
    // One first try and three retries. All four together lead to a single failure call, and giving
    // up puts the retry count back to 0.
    EXPECT_EQ(log.count("开始链接服务器"), 4u);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(NetClient::m_iTryCnt, 0);
    EXPECT_EQ(client().GetSocketError(), ECONNREFUSED);
    client().Disconnect();
    EXPECT_EQ(client().GetSocketError(), ECONNREFUSED) << "a close keeps the last connect error";
}

TEST_F(NetClientTest, FailingOnceThenSucceedingLeavesTheRetryCountAtOne) {
    const int port = testsupport::freePort();
    ASSERT_TRUE(client().ConnectService("127.0.0.1", port, [this] { ++successes; }, [this] { ++failures; }));
    // Wait for the refusal without pumping, so the server can come up before the retry starts.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (transport().netStatus() != NetStatus::SOCKET_TYEP_CONNECT_FAILED && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
    }
    ASSERT_EQ(transport().netStatus(), NetStatus::SOCKET_TYEP_CONNECT_FAILED);
    LoopbackServer server("127.0.0.1", port);
    frame();  // reports the failure and retries at once
    ASSERT_TRUE(server.accept());
    pumpUntil([this] { return successes > 0; }, "the retry's success");
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    // A success does not reset the count. Since it is static it would carry over into the next
    // test, which is why TearDown() clears it.
    EXPECT_EQ(NetClient::m_iTryCnt, 1);
    EXPECT_EQ(log.count("开始链接服务器"), 2u);
}

TEST_F(NetClientTest, NumericIpv6AddressConnectsOverIpv6) {
    // Needs IPv6 on the loopback interface; without it the server's constructor throws and the
    // test fails instead of being skipped.
    LoopbackServer server("::1");
    ASSERT_TRUE(connect(server));
    EXPECT_TRUE(transport().GetIPEndPoint().address().is_v6());
    ASSERT_TRUE(server.send(packet(3, "v6")));
    pumpUntil([this] { return lua.messages().size() == 1; }, "the packet over IPv6");
    EXPECT_EQ(lua.messages(), (std::vector<Message>{{3, "v6"}}));
}

TEST_F(NetClientTest, HostNameIsResolvedToItsFirstAddress) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    ASSERT_EQ(getaddrinfo("localhost", nullptr, &hints, &found), 0);
    char text[64] = {};
    // NI_NUMERICHOST gives the address as digits, the only form LoopbackServer can parse. The text
    // is copied out before freeaddrinfo() releases the list that holds the address.
    getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof(text), nullptr, 0, NI_NUMERICHOST);
    freeaddrinfo(found);
    LoopbackServer server(text);
    ASSERT_TRUE(connect(server, "localhost"));
    EXPECT_EQ(transport().GetIPEndPoint().address().to_string(), text);
}

TEST_F(NetClientTest, PortOutOfRangeFailsToStartAndIsLogged) {
    // 70000 cut to 16 bits would be 4464, a valid port, so the range has to be checked before the
    // number is narrowed.
    EXPECT_FALSE(client().ConnectService("127.0.0.1", 70000, [this] { ++successes; }, [this] { ++failures; }));
    EXPECT_EQ(log.count("ex:=[port 70000 is out of range]"), 1u);
    EXPECT_EQ(transport().netStatus(), NetStatus::SOCKET_TYEP_INIT)
        << "a connect that never started leaves nothing under way";
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(successes + failures, 0) << "a false result calls neither function";
    LoopbackServer server;
    EXPECT_TRUE(connect(server)) << "the next connect is not refused as if one were under way";
    EXPECT_EQ(successes, 1);
}

// ---- sending ----

TEST_F(NetClientTest, BytesWrittenBeforeTheConnectLeaveOnTheFirstFrameAfterSuccess) {
    LoopbackServer server;
    // There is no socket yet, so the message can only wait in the send buffer.
    client().SendMessage(scriptPacket(packet(1, "early")));
    ASSERT_TRUE(client().ConnectService(server.address(), server.port(), [this] { ++successes; }, nullptr));
    client().SendMessage(scriptPacket(packet(2, "while connecting")));
    ASSERT_TRUE(server.accept());
    pumpUntil([this] { return successes > 0; }, "the connect's success");
    // pumpUntil() stops straight after the frame that raised successes, so no later frame can have
    // emptied the buffer.
    EXPECT_EQ(client().GetNetManager()->GetLogicSendHandler()->SendBufSize(), 0) << "flushed in the success frame";
    // Both messages have to come out as one stream, in the order they were written, although one
    // was written before the connect and one during it.
    Bytes expected = packet(1, "early");
    const Bytes second = packet(2, "while connecting");
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(server.receive(expected.size()), expected);
}

TEST_F(NetClientTest, BytesWrittenBeforeADisconnectAreDiscarded) {
    LoopbackServer server;
    client().SendMessage(scriptPacket(packet(1, "stale")));
    client().Disconnect();
    ASSERT_TRUE(connect(server));
    client().SendMessage(scriptPacket(packet(2, "fresh")));
    frame();
    // Both packets are 9 bytes long and a leftover would be first in the stream, so reading 9
    // bytes would return the stale packet if it had survived the disconnect.
    const Bytes fresh = packet(2, "fresh");
    EXPECT_EQ(server.receive(fresh.size()), fresh);
}

TEST_F(NetClientTest, EverythingWrittenInOneFrameLeavesInOneSendInOrder) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));
    ByteBuffer twice = scriptPacket(packet(7, "x"));
    client().SendMessage(twice);
    client().SendMessage(twice);
    // An empty buffer must add neither bytes nor a list entry.
    client().SendMessage(ByteBuffer());
    frame();
    const auto& sendList = transport().GetSendBufQueue().GetSendList();
    ASSERT_EQ(sendList.size(), 1u);
    // Each packet is 4 bytes of header and 1 of body, so two make 10.
    EXPECT_EQ(sendList[0]->GetMemoryStream().Length(), 10u);
    const Bytes one = packet(7, "x");
    Bytes expected = one;
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(server.receive(expected.size()), expected);
}

TEST_F(NetClientTest, APartialSendIsContinuedWithTheRemainingBytes) {
    // The small receive buffer here and the small send buffer below hold far less than the 2 MiB
    // payload, so the first send has to be partial.
    LoopbackServer server("127.0.0.1", 0, 4096);
    ASSERT_TRUE(connect(server));
    ASSERT_TRUE(transport().SetSendBufferSize(4096));
    Bytes payload(2 * 1024 * 1024);
    // The pattern repeats every 251 bytes, a prime. A piece lost or sent twice at a power-of-two
    // boundary therefore shifts the pattern and shows in the comparison.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7 % 251);
    client().SendMessage(scriptPacket(payload));
    frame();
    // This one buffer is followed through its whole life: partly sent, finished, then free for
    // reuse.
    const auto buffer = transport().GetSendBufQueue().GetSendList().at(0);
    // The reader has not read anything: the socket takes only part of the buffer.
    pumpUntil([&] { return buffer->GetTransferByteNum() > 0; }, "the first partial send");
    // A partly sent buffer must not look free, or a later flush could overwrite bytes that are
    // still waiting.
    EXPECT_FALSE(buffer->IsFinished());
    EXPECT_FALSE(buffer->GetEmptyFlag());
    // No frame runs while the server reads, so the rest of the payload has to be sent by the
    // transport's own completions and not by Update().
    const Bytes received = server.receive(payload.size(), 30s);
    ASSERT_EQ(received.size(), payload.size());
    EXPECT_TRUE(received == payload) << "every byte once, in order";
    pumpUntil([&] { return buffer->GetEmptyFlag(); }, "the buffer to be free again");
    EXPECT_TRUE(server.receiveFor(50ms).empty()) << "nothing is sent twice";
}

// A reader that takes nothing for many frames: every frame's flush waits behind the partial send
// before it, so the bytes arrive in the order written, none lost and none twice.
TEST_F(NetClientTest, BytesOfLaterFramesWaitBehindASlowReadersPartialSend) {
    LoopbackServer server("127.0.0.1", 0, 4096);
    ASSERT_TRUE(connect(server));
    ASSERT_TRUE(transport().SetSendBufferSize(4096));
    // 300 packets of 32,004 bytes each, about 9.6 MB, far more than the small socket buffers can
    // hold.
    constexpr int kFrames = 30, kPacketsPerFrame = 10;
    constexpr std::size_t kBody = 32000;
    Bytes expected;
    for (int f = 0; f < kFrames; ++f) {
        for (int p = 0; p < kPacketsPerFrame; ++p) {
            const int n = f * kPacketsPerFrame + p;
            std::string body(kBody, '\0');
            // The value depends on both the packet number and the position, so swapped packets and
            // shifted bytes both show. Packet 0 starts with seven bytes of 0 and then seven of 1,
            // while packet 1 starts at 31.
            for (std::size_t i = 0; i < kBody; ++i) body[i] = static_cast<char>((n * 31 + i / 7) & 0xFF);
            const Bytes one = packet(static_cast<std::int16_t>(n), body);
            client().SendMessage(scriptPacket(one));
            expected.insert(expected.end(), one.begin(), one.end());
        }
        // Each flush hands over ten packets, 320,040 bytes, while the server is still reading
        // nothing.
        frame();
    }
    // The last frame has already run, so everything still waiting has to follow without another
    // pump.
    const Bytes received = server.receive(expected.size(), 60s);
    ASSERT_EQ(received.size(), expected.size());
    // The sizes are equal by now, so one end is enough for both ranges. Dividing the offset by
    // 32,004 names the packet: offset 64,008 is the first byte of packet 2.
    const auto mismatch = std::mismatch(received.begin(), received.end(), expected.begin());
    EXPECT_TRUE(mismatch.first == received.end())
        << "first wrong byte at offset " << (mismatch.first - received.begin()) << " (packet "
        << (mismatch.first - received.begin()) / (kBody + 4) << ")";
    EXPECT_TRUE(server.receiveFor(50ms).empty()) << "nothing is sent twice";
}

// ---- receiving ----

struct SplitCase {
    const char* name;
    // Each chunk is sent by itself, and the next one only once the client has taken it.
    std::vector<Bytes> chunks;
    // The messages due after each chunk, with an empty list where the chunk ends inside a packet.
    // It needs one entry per chunk.
    std::vector<std::vector<Message>> perChunk;
};

TEST_F(NetClientTest, FramingCasesArriveAsSeparateChunks) {
    // In "split length", 04 alone is half a length; with the 00 it reads 4, which is the id 7 and
    // the two bytes "XY". A length of 1 is too short for the id, and 00 80 reads as 0x8000,
    // negative as a signed 16-bit number. Both give a single -9999 without a body, and the rest of
    // the chunk is dropped, even the valid packet 02 00 05 00 at its end.
    const SplitCase cases[] = {
        {"split length", {{0x04}, {0x00, 0x07, 0x00, 0x58, 0x59}}, {{}, {{7, "XY"}}}},
        {"split body", {{0x04, 0x00, 0x01, 0x00, 0x41}, {0x42}}, {{}, {{1, "AB"}}}},
        {"bad length 01 00", {{0x01, 0x00, 0x41, 0x02, 0x00, 0x05, 0x00}}, {{{-9999, std::nullopt}}}},
        {"bad length 00 80", {{0x00, 0x80, 0x02, 0x00, 0x05, 0x00}}, {{{-9999, std::nullopt}}}},
        {"two packets in one chunk", {{0x03, 0x00, 0x01, 0x00, 0x41, 0x02, 0x00, 0x02, 0x00}}, {{{1, "A"}, {2, ""}}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        fx.restartEngine();  // a fresh single client: the last one went with the last engine
        // The framework runs SetUp() once per test, not once per case, so the new client gets its
        // recorder here.
        SetUp();
        // connect() waits for successes to rise above 0, so the count of the last case has to go
        // first.
        successes = failures = 0;
        LoopbackServer server;
        ASSERT_TRUE(connect(server));
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            // This position moves on for every chunk taken, even one that completes no packet.
            // Waiting for a message instead would time out on the lone 04.
            const std::int32_t chunksBefore = logicPool().GetUsedPos();
            const std::size_t messagesBefore = lua.messages().size();
            ASSERT_TRUE(server.send(c.chunks[i]));
            // The next chunk is sent only after this one has been taken, so they stay separate.
            pumpUntil([&] { return logicPool().GetUsedPos() > chunksBefore; }, "chunk " + std::to_string(i));
            const auto all = lua.messages();
            // The recorder keeps the messages of earlier chunks and cases, so only those added
            // since messagesBefore are compared.
            EXPECT_EQ(std::vector<Message>(all.begin() + static_cast<std::ptrdiff_t>(messagesBefore), all.end()),
                      c.perChunk[i])
                << "chunk " << i;
        }
    }
}

TEST_F(NetClientTest, MoreThanOneReceiveOfWaitingBytesArrivesAsSeveralChunksOnSeparateFrames) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));
    constexpr int kPackets = 100;
    // 4 bytes of header and 996 of body make 1,000 per packet, so the 100 packets do not fit in
    // one receive of 65,536 bytes.
    for (int i = 0; i < kPackets; ++i)
        server.queue(packet(static_cast<std::int16_t>(i), std::string(996, static_cast<char>('a' + i % 26))));
    std::vector<int> chunksPerFrame;
    pumpUntil(
        [&] {
            // The condition also does the sending: on each pass the server writes what the socket
            // takes now. A blocking send could wait for room that only further frames make, and
            // those run on this same thread.
            server.sendSome();
            return static_cast<int>(lua.messages().size()) == kPackets;
        },
        "all 100 packets");
    // Replay the frame numbers: no frame delivered more than one receive's worth of packets.
    std::map<int, int> perFrame;
    // Counts calls and not messages, because only a call keeps its frame number. Each call here is
    // one packet.
    for (const auto& call : lua.calls) ++perFrame[call.frame];
    EXPECT_GE(perFrame.size(), 2u) << "100,000 bytes cannot come in one 65,536-byte chunk";
    // One receive holds 65 whole packets. The extra one allows for a packet that began in the
    // chunk before and ends in this one, so the limit is 66.
    for (const auto& [frameNumber, count] : perFrame) EXPECT_LE(count, 65536 / 1000 + 1) << "frame " << frameNumber;
    const auto messages = lua.messages();
    for (int i = 0; i < kPackets; ++i) {
        ASSERT_EQ(messages[static_cast<std::size_t>(i)].id, i) << "in arrival order";
        EXPECT_EQ(messages[static_cast<std::size_t>(i)].body->size(), 996u);
    }
    // One buffer has served all the receives, so it is reused and no second one was added.
    EXPECT_EQ(transport().GetRecvBufQueue().GetBuffNum(), 1);
}

TEST_F(NetClientTest, AtMostOneChunkIsProcessedPerFrame) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));
    // 40 packets of 5,004 bytes are 200,160 bytes, which need at least four receives of 65,536.
    for (int i = 0; i < 40; ++i) server.queue(packet(static_cast<std::int16_t>(i), std::string(5000, 'z')));
    std::int32_t last = logicPool().GetUsedPos();
    bool atMostOne = true;
    pumpUntil(
        [&] {
            server.sendSome();
            // The condition runs once between two frames, so the difference to last is what a
            // single frame took.
            const std::int32_t now = logicPool().GetUsedPos();
            // Keeps an earlier violation: once false, the flag stays false whatever later frames
            // do.
            atMostOne = atMostOne && now - last <= 1;
            last = now;
            return lua.messages().size() == 40;
        },
        "all 40 packets");
    EXPECT_TRUE(atMostOne);
}

// ---- losing the connection ----

TEST_F(NetClientTest, ServerCloseIsReportedOnceOnTheNextFrames) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));
    server.closeClient();
    pumpUntil([this] { return lua.count("disconnectFromServer") > 0; }, "disconnectFromServer");
    // The report must not come again, though the frames after it still find no connection.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(lua.count("disconnectFromServer"), 1u);
    EXPECT_EQ(log.count("Server DisConnect!!!"), 1u);
    EXPECT_FALSE(client().IsConnected());
    // The same status as before any connect, so a new one can start.
    EXPECT_EQ(transport().netStatus(), NetStatus::SOCKET_TYEP_INIT);
}

TEST_F(NetClientTest, PacketsBeforeTheServerCloseAreDeliveredFirst) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));
    ASSERT_TRUE(server.send(packet(4, "last words")));
    // The close comes only after the packet has been delivered. The comparison at the end then
    // shows that the close neither drops nor repeats it.
    pumpUntil([this] { return !lua.messages().empty(); }, "the packet");
    server.closeClient();
    pumpUntil([this] { return lua.count("disconnectFromServer") > 0; }, "disconnectFromServer");
    EXPECT_EQ(lua.messages(), (std::vector<Message>{{4, "last words"}}));
}

TEST_F(NetClientTest, ConnectionResetIsReportedLikeAServerClose) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));
    server.resetClient();
    pumpUntil([this] { return lua.count("disconnectFromServer") > 0; }, "disconnectFromServer after a reset");
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(lua.count("disconnectFromServer"), 1u);
    // Lua gets the same call as for an orderly close; only the log tells the two apart. A reset is
    // logged with the system's error text and not with the server-close line.
    EXPECT_EQ(log.count("ex:=[Connection reset by peer]"), 1u);
    EXPECT_EQ(log.count("Server DisConnect!!!"), 0u);
    EXPECT_FALSE(client().IsConnected());
}

// A new connect replaces a socket whose connect has completed but whose success no frame has
// reported yet; the new socket is not connected until its own connect completes.
TEST_F(NetClientTest, ConnectAgainBeforeTheSuccessIsReportedStartsOnAFreshSocket) {
    LoopbackServer first;
    LoopbackServer second;
    ASSERT_TRUE(client().ConnectService(
        first.address(), first.port(), [this] { ++successes; }, [this] { ++failures; }));
    ASSERT_TRUE(first.accept());
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Watches the status without running a frame. A frame would report the success, and the second
    // ConnectService() would then be turned down because the client is connected.
    while (transport().netStatus() != NetStatus::SOCKET_TYEP_CONNECT_SUCCESSED &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
    }
    ASSERT_EQ(transport().netStatus(), NetStatus::SOCKET_TYEP_CONNECT_SUCCESSED);
    // No check of IsConnected here: a loopback connect may complete on the I/O thread at once,
    // so either answer is right; a stale flag of the first socket showed as the crash below.
    ASSERT_TRUE(client().ConnectService(
        second.address(), second.port(), [this] { ++successes; }, [this] { ++failures; }));
    ASSERT_TRUE(second.accept());
    ASSERT_TRUE(pumpUntil([this] { return successes > 0; }, "the second connect's success"));
    EXPECT_TRUE(client().IsConnected());
    EXPECT_EQ(failures, 0);
    // Both connects count in the same variables, so the count does not say which socket won. A
    // packet sent by the second server does.
    ASSERT_TRUE(second.send(packet(7, "second")));
    pumpUntil([this] { return !lua.messages().empty(); }, "a packet from the second server");
    EXPECT_EQ(lua.messages(), (std::vector<Message>{{7, "second"}}));
}

// The state follows the socket between frames: once the transport has seen the reset, the client
// is no longer connected, before the next frame carries out the disconnect and reports it.
TEST_F(NetClientTest, ResetEndsTheConnectedStateBeforeTheNextFrame) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));
    frame();  // a receive is posted
    EXPECT_TRUE(client().IsConnected());
    server.resetClient();
    // Only yields in this loop: without a frame, the change of state can come only from the
    // transport.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (client().IsConnected() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    EXPECT_FALSE(client().IsConnected());
    EXPECT_EQ(lua.count("disconnectFromServer"), 0u);
    frame();
    EXPECT_EQ(lua.count("disconnectFromServer"), 1u);
    EXPECT_FALSE(client().IsConnected());
}

TEST_F(NetClientTest, OurOwnDisconnectIsNotReportedAsAServerClose) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));
    frame();  // a receive is posted
    client().Disconnect();
    frame();
    frame();
    EXPECT_EQ(server.receive(1, 5s).size(), 0u) << "the server sees the close";
    for (int i = 0; i < 5; ++i) frame();
    // Lua hears of our own disconnect through the same function as of a server close, so the log
    // is what shows the difference.
    EXPECT_EQ(lua.count("disconnectFromServer"), 1u);
    EXPECT_EQ(log.count("Server DisConnect!!!"), 0u);
    // The posted receive ends when the socket closes under it, and that must not be logged as a
    // connection error.
    EXPECT_EQ(log.countContaining("ex:=["), 0u);
}

TEST_F(NetClientTest, ReconnectAfterAServerClose) {
    LoopbackServer first;
    ASSERT_TRUE(connect(first));
    first.closeClient();
    pumpUntil([this] { return lua.count("disconnectFromServer") > 0; }, "disconnectFromServer");
    LoopbackServer second;
    ASSERT_TRUE(connect(second));
    EXPECT_EQ(log.count("m_Socket 不为null，new对象时清理"), 0u) << "the closed socket was already gone";
    ASSERT_TRUE(second.send(packet(9, "again")));
    pumpUntil([this] { return !lua.messages().empty(); }, "a packet on the new connection");
    EXPECT_EQ(lua.messages(), (std::vector<Message>{{9, "again"}}));
}

// The transport goes before the handlers its completions hand bytes to: a client destroyed while
// bytes arrive leaves no completion behind (the sanitizer builds see one that touches what is gone).
TEST_F(NetClientTest, AClientDestroyedWhileBytesArriveLeavesNoCompletionBehind) {
    // Whether a receive completes before, during or after the destruction varies from run to run,
    // so ten rounds give the race more chances.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        LoopbackServer server;
        LuaCallRecorder own;
        int connected = 0;
        // Held by pointer so that the test chooses the moment of destruction.
        auto direct = std::make_unique<NetClient>(own.caller());
        ASSERT_TRUE(direct->ConnectService(server.address(), server.port(), [&] { ++connected; }, nullptr));
        ASSERT_TRUE(server.accept());
        pumpUntil([&] { return connected > 0; }, "the success", *direct);  // its last frame posted a receive
        // 20 packets of 4,004 bytes make 80,080 bytes, more than one receive can take, so data may
        // still be on its way when the client goes.
        for (int i = 0; i < 20; ++i) server.queue(packet(static_cast<std::int16_t>(i), std::string(4000, 'q')));
        server.sendSome();
        // No check follows. A completion that outlives the client would show as a crash or a
        // sanitizer report.
        direct.reset();
    }
}

// A close seen by a client that is gone before its next frame goes with it: the next single client
// has nothing to carry out.
TEST_F(NetClientTest, AServerCloseSeenByAClientThatIsGoneChangesNothing) {
    LoopbackServer server;
    ASSERT_TRUE(connect(server));  // its last frame posted a receive
    server.closeClient();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The transport writes this line without a frame. The close has been seen but not carried out,
    // which is the state the client has to be destroyed in.
    while (log.count("Server DisConnect!!!") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(log.count("Server DisConnect!!!"), 1u) << "the transport saw the close";
    NetClient::DestroyInstance(fx.engine());
    // client() now gives a new instance, which needs the recorder before it can report anything.
    // If the old client's close had outlived it, the frames below would call disconnectFromServer.
    client().SetLuaFuncCaller(lua.caller());
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(lua.count("disconnectFromServer"), 0u);
}

// A close seen on the transport of a client made directly is carried out by the single client.
TEST_F(NetClientTest, ServerCloseOnADirectlyMadeClientDisconnectsTheSingleClient) {
    LoopbackServer server;
    LuaCallRecorder own;
    // Shares the engine with the single client but has its own recorder, so the test can tell
    // which of the two made the Lua call.
    NetClient direct(fx.engine(), own.caller());
    int connected = 0;
    ASSERT_TRUE(direct.ConnectService(server.address(), server.port(), [&] { ++connected; }, nullptr));
    ASSERT_TRUE(server.accept());
    pumpUntil([&] { return connected > 0; }, "the direct client's success", direct);
    server.closeClient();
    // Only the direct client is pumped up to this point. The single client has not run a frame in
    // this test yet.
    pumpUntil([&] { return log.count("Server DisConnect!!!") > 0; }, "the close", direct);
    // Pumps the single client, which never connected itself. It still carries out the disconnect,
    // and the report goes to its recorder and not to the direct client's.
    frame();
    EXPECT_EQ(lua.count("disconnectFromServer"), 1u);
    EXPECT_EQ(own.count("disconnectFromServer"), 0u);
}

} // namespace

} // namespace net
