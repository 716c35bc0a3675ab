// The bindings as the game's scripts use them: the real script host runs Main.lua, the scripts
// build packets with ByteBuffer and talk to a loopback server through the single NetClient.
#include "net/NetClientWrap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "net/ByteBufferWrap.h"
#include "net/LoopbackServer.h"
#include "net/NetClient.h"
#include "platform/lua/LuaState.h"
#include "startup/LuaClient.h"
#include "startup/ScriptHostFixture.h"
#include "support/FreePort.h"

namespace net {

using namespace std::chrono_literals;
using nettest::LoopbackServer;
using net::NetClient;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The globals the host and the client call by name, plus helpers for the tests. Each event is
// added to a list, so one comparison checks both order and count. tostring(body) makes a framing
// error, which has no body, read "-9999:nil", while an empty packet reads "-1:". The error is
// raised with level 0, so Lua adds no position and the log text can be matched exactly. connect
// sends the six bytes 04 00 4d 00 ff ff from inside its success function, then a nil message that
// must add nothing.
const char* kMain = R"(
events = {}
local function note(what) events[#events + 1] = what end
function Main() end
function onServerMessage(id, body)
  if body == "boom" then error("handler failed on purpose", 0) end
  if body == "bye" then note(id .. ":bye") Singleton_ZeRedido_NetClient.Instance:Disconnect() return end
  note(id .. ":" .. tostring(body))
end
function disconnectFromServer() note("disconnect") end
function hex(s) return (s:gsub(".", function(c) return string.format("%02x", c:byte()) end)) end
function connect(port)
  local client = Singleton_ZeRedido_NetClient.GetInstance()
  return client:ConnectService("127.0.0.1", port,
    function()
      note("ok")
      local b = ByteBuffer.New()
      b:WriteShort(4) b:WriteShort(77) b:WriteShort(-1)
      client:SendMessage(b)
      client:SendMessage(nil)
    end,
    function() note("failed") end)
end
)";

class NetScriptTest : public ::testing::Test {
protected:
    // Main.lua and the built-in scripts are put in place before the host is added, because the
    // host runs Main.lua from them.
    NetScriptTest() {
        scripts.script("lua", "Main.lua.bytes", kMain);
        host.builtinScripts(scripts);
        host.addHost();
    }
    // The single client goes with the host's engine; the retry count is a static of the process.
    ~NetScriptTest() override { NetClient::m_iTryCnt = 0; }

    void run(const std::string& code) { startup::LuaClient::GetMainState(host.fx.engine())->doString(code, "=test"); }
    std::string errorOf(const std::string& code) {
        try {
            run(code);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "<no error>";
    }
    std::string eval(const std::string& expression) { return host.eval(expression); }
    std::string events() { return eval("table.concat(events, ',')"); }

    // The start-up component's pump, until the condition holds or the deadline passes.
    bool pumpUntil(const std::function<bool()>& condition, const std::string& what) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "timed out waiting for " << what << "; events: " << events();
                return false;
            }
            NetClient::GetInstance(host.fx.engine()).Update(1.0f / 60.0f);
            std::this_thread::yield();
        }
        return true;
    }

    startup::ScriptHostFixture host;
    startup::ScriptTree scripts;
};

// ---- ByteBuffer ----

TEST_F(NetScriptTest, ByteBufferWritesTheDocumentedBytes) {
    // Integers are little-endian, but float and double are big-endian: 1.0 starts with 3f.
    // WriteString puts a 16-bit count of bytes, not characters, in front, so one three-byte UTF-8
    // character gives 0300; WriteBytes and WriteBuffer add no count. Fractions are cut toward zero
    // (1.9 gives 01, -1.9 gives -1), and 3e9 is held at the largest 32-bit integer, ffffff7f.
    const std::pair<const char*, const char*> cases[] = {
        {"b:WriteShort(6) b:WriteShort(5) b:WriteString('AB')", "060005000200" "4142"},
        {"b:WriteShort(-1)", "ffff"},
        {"b:WriteByte(1.9) b:WriteByte(-1)", "01ff"},
        {"b:WriteInt(-1.9) b:WriteInt(3e9)", "ffffffff" "ffffff7f"},
        {"b:WriteFloat(1.0) b:WriteDouble(1.0)", "3f800000" "3ff0000000000000"},
        {"b:WriteLong(-2) b:WriteLong(0x0102030405060708LL)", "feffffffffffffff" "0807060504030201"},
        {"b:WriteString('') b:WriteString('\\228\\184\\173')", "0000" "0300e4b8ad"},
        {"b:WriteBytes('\1\2') b:WriteBuffer(ByteBuffer.New():ToBytes()) b:WriteBuffer('AB')", "0102" "4142"},
    };
    for (const auto& [code, expected] : cases) {
        // b is left global so that the separate eval below can still reach it.
        run(std::string("b = ByteBuffer.New() ") + code);
        EXPECT_EQ(eval("hex(b:ToBytes():ToLuaString())"), expected) << code;
    }
}

TEST_F(NetScriptTest, ByteBufferReadsWhatItIsGiven) {
    run("r = ByteBuffer.New('\\1\\0\\0\\0\\65\\255\\255\\2\\0\\0\\0AB\\2\\0hi')");
    EXPECT_EQ(eval("r:ReadInt()"), "1");
    EXPECT_EQ(eval("r:ReadByte()"), "65");
    EXPECT_EQ(eval("r:ReadShort()"), "65535");
    run("bytes = r:ReadBytes()");
    EXPECT_EQ(eval("bytes.Length"), "2") << "ReadBytes gives a byte array";
    EXPECT_EQ(eval("r:ReadString()"), "hi");
    EXPECT_EQ(eval("hex(ByteBuffer.New('\\2\\0\\192\\128'):ReadString())"), "efbfbd" "efbfbd") << "an overlong NUL";
    EXPECT_NE(errorOf("r:ReadByte()").find("end of data"), std::string::npos);

    run("w = ByteBuffer.New() w:WriteLong(1234567890123LL) w:WriteDouble(-2.5) w:WriteInt(5) w:WriteBuffer('xyz')");
    run("r2 = ByteBuffer.New(w:ToBytes())");
    EXPECT_EQ(eval("r2:ReadLong() == 1234567890123LL"), "true") << "ReadLong gives a 64-bit integer";
    EXPECT_EQ(eval("r2:ReadDouble()"), "-2.5");
    EXPECT_EQ(eval("type(r2:ReadBuffer())"), "string");
}

TEST_F(NetScriptTest, ByteBufferMisuseRaisesLuaErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"ByteBuffer.New('x'):WriteInt(1)", "ByteBuffer.WriteInt: the buffer was made for reading"},
        {"ByteBuffer.New():ReadInt()", "ByteBuffer.ReadInt: the buffer was made for writing"},
        {"ByteBuffer.New('x'):ToBytes()", "ByteBuffer.ToBytes: the buffer was made for reading"},
        {"ByteBuffer.New('\\255\\255\\255\\255'):ReadBytes()", "ByteBuffer.ReadBytes: negative count -1"},
        {"local b = ByteBuffer.New() b:Close() b:WriteByte(1)", "ByteBuffer.WriteByte: the buffer is closed"},
        {"ByteBuffer.New():WriteString(string.rep('x', 65536))", "does not fit its 16-bit count"},
        {"ByteBuffer.New(1, 2)", "invalid arguments to ctor method: ByteBuffer.New"},
        {"ByteBuffer.New():WriteBytes(true)", "expected"},
        // A number is not byte data, though Lua would turn it into text.
        {"ByteBuffer.New():WriteBytes(42)", "bad argument #2 to 'WriteBytes' (ByteArray expected, got number)"},
        {"ByteBuffer.New():WriteBuffer(42)", "bad argument #2 to 'WriteBuffer' (ByteArray expected, got number)"},
        {"ByteBuffer.New(42)", "bad argument #1 to 'New' (ByteArray expected, got number)"},
    };
    for (const auto& [code, message] : cases) {
        const std::string error = errorOf(code);
        EXPECT_NE(error.find(message), std::string::npos) << code << " raised: " << error;
    }
    EXPECT_EQ(errorOf("ByteBuffer.New(nil):WriteByte(1)"), "<no error>") << "nil makes a writing buffer";
}

// ---- NetClient ----

TEST_F(NetScriptTest, SingleClientIsTheSameObjectEverywhere) {
    run("c = Singleton_ZeRedido_NetClient.GetInstance() c.account = 'hero' c.account = nil");
    EXPECT_EQ(eval("Singleton_ZeRedido_NetClient.Instance.account"), "hero");
    EXPECT_EQ(NetClient::GetInstance(host.fx.engine()).account(), "hero");
    run("other = ZeRedido.NetClient.New()");
    EXPECT_EQ(eval("other.account"), "") << "a client made with New is separate";
    EXPECT_EQ(eval("other:IsConnected()"), "false");
    EXPECT_EQ(eval("other:GetSocketError()"), "0");
}

TEST_F(NetScriptTest, ScriptsConnectSendAndReceive) {
    LoopbackServer server;
    EXPECT_EQ(eval("connect(" + std::to_string(server.port()) + ")"), "true");
    ASSERT_TRUE(server.accept());
    pumpUntil([&] { return events() == "ok"; }, "the success function");
    // The script wrote the length 4, the id 77 (4D) and a body of FF FF. No Update runs between
    // the success and this read, so the bytes must have left in the success frame itself.
    EXPECT_EQ(server.receive(6), (Bytes{0x04, 0x00, 0x4D, 0x00, 0xFF, 0xFF})) << "sent in the success frame";
    EXPECT_EQ(eval("Singleton_ZeRedido_NetClient.Instance:IsConnected()"), "true");

    // Two packets in one send: length 6 with id 5 and ABCD, then length 2 with an empty body. The
    // id is signed, so FF FF reaches the script as -1.
    ASSERT_TRUE(server.send({0x06, 0x00, 0x05, 0x00, 'A', 'B', 'C', 'D', 0x02, 0x00, 0xFF, 0xFF}));
    pumpUntil([&] { return events() == "ok,5:ABCD,-1:"; }, "two packets");
    // A length of 1 is a framing error. It does not end the connection: the disconnect event comes
    // only after the server closes below.
    ASSERT_TRUE(server.send({0x01, 0x00, 0x41}));
    pumpUntil([&] { return events() == "ok,5:ABCD,-1:,-9999:nil"; }, "the framing error");
    server.closeClient();
    pumpUntil([&] { return events() == "ok,5:ABCD,-1:,-9999:nil,disconnect"; }, "disconnectFromServer");
}

// After a framing error the stream cannot be cut into packets any more: TCP does not keep the
// packets' bounds, so a later chunk may start inside a packet's body. The client reports -9999,
// closes the connection as a dead one and takes nothing more of it, however the bytes look.
TEST_F(NetScriptTest, AFramingErrorClosesTheConnectionAndNothingLaterIsAPacket) {
    LoopbackServer server;
    EXPECT_EQ(eval("connect(" + std::to_string(server.port()) + ")"), "true");
    ASSERT_TRUE(server.accept());
    pumpUntil([&] { return events() == "ok"; }, "the success function");
    // A good packet, then a length of 1 and a byte.
    ASSERT_TRUE(server.send({0x06, 0x00, 0x05, 0x00, 'A', 'B', 'C', 'D', 0x01, 0x00, 0x0A}));
    pumpUntil([&] { return events() == "ok,5:ABCD,-9999:nil"; }, "the framing error");
    // What the server meant as the rest of a body, which read from its start is packet 666 "evil".
    server.send({0x06, 0x00, 0x9A, 0x02, 'e', 'v', 'i', 'l'});
    pumpUntil([&] { return server.clientClosed(); }, "the client's close");
    pumpUntil([&] { return events() == "ok,5:ABCD,-9999:nil,disconnect"; }, "disconnectFromServer");
    for (int i = 0; i < 10; ++i) NetClient::GetInstance(host.fx.engine()).Update(0);
    EXPECT_EQ(events(), "ok,5:ABCD,-9999:nil,disconnect");
    EXPECT_EQ(host.log.count("ex:=[packet length 1 is below 2: the stream cannot be cut into packets any more]"), 1u);
}

// A connect that has ended, either way, leaves the client holding none of the script's
// functions: the state is disposed at quit with no reference still held.
TEST_F(NetScriptTest, AnEndedConnectKeepsNeitherFunction) {
    {
        LoopbackServer server;
        EXPECT_EQ(eval("connect(" + std::to_string(server.port()) + ")"), "true");
        ASSERT_TRUE(server.accept());
        pumpUntil([&] { return events() == "ok"; }, "the success function");
    }
    pumpUntil([&] { return events() == "ok,disconnect"; }, "the server's close");
    run("client = ZeRedido.NetClient.New() "
        "client:ConnectService('127.0.0.1', " +
        std::to_string(testsupport::freePort()) + ", function() end, function() events[#events + 1] = 'failed' end)");
    pumpUntil([&] {
        run("client:Update(0)");
        return events() == "ok,disconnect,failed";
    }, "the failure function");
    host.fx.engine().shutdown();
    EXPECT_EQ(host.log.countContaining("references still held"), 0u) << "the client kept a function";
}

// A refused ConnectService that no connect under way reports to (a bad address, or a client that is
// connected already) lets its two functions go at once, instead of holding them until the state ends.
TEST_F(NetScriptTest, ARefusedConnectKeepsNeitherFunction) {
    LoopbackServer server;
    EXPECT_EQ(eval("connect(" + std::to_string(server.port()) + ")"), "true");
    ASSERT_TRUE(server.accept());
    pumpUntil([&] { return events() == "ok"; }, "the success function");
    const char* refused[] = {
        "Singleton_ZeRedido_NetClient.Instance:ConnectService('127.0.0.1', 1, function() end, function() end)",
        "keep(ZeRedido.NetClient.New()):ConnectService('127.0.0.1', 70000, function() end, function() end)",
        "keep(ZeRedido.NetClient.New()):ConnectService('no such host.invalid', 1, function() end, function() end)",
    };
    run("kept = {} function keep(client) kept[#kept + 1] = client return client end");
    const std::size_t connected = startup::LuaClient::GetMainState(host.fx.engine())->runtime().liveReferences();
    for (const char* call : refused) {
        EXPECT_EQ(eval(call), "false") << call;
        run("collectgarbage() collectgarbage()");
        EXPECT_EQ(startup::LuaClient::GetMainState(host.fx.engine())->runtime().liveReferences(), connected)
            << call << " kept its functions";
    }
    EXPECT_EQ(eval("Singleton_ZeRedido_NetClient.Instance:IsConnected()"), "true")
        << "the refused call left the connection alone";
}

// What the client holds for the server is bounded: past 16 MiB a SendMessage raises an error and
// queues nothing. What waited for the connection goes out once it is up, whole, in order.
TEST_F(NetScriptTest, TheSendQueueHoldsAtMost16MebibytesAndWhatWaitedGoesOut) {
    run("big = ByteBuffer.New() big:WriteBytes(string.rep('\\7', 1048576)) queued = 0 "
        "for i = 1, 20 do "
        "  local client = Singleton_ZeRedido_NetClient.Instance "
        "  local ok, err = pcall(client.SendMessage, client, big) "
        "  if not ok then failure = err break end "
        "  queued = queued + 1 "
        "end");
    EXPECT_EQ(eval("queued"), "16");
    EXPECT_EQ(eval("failure"), "SendMessage: the send queue is full (16777216 bytes wait, at most 16777216): "
                               "this message of 1048576 bytes was not queued");
    EXPECT_EQ(eval("Singleton_ZeRedido_NetClient.Instance.queuedBytes"), "16777216");
    LoopbackServer server;
    EXPECT_EQ(eval("Singleton_ZeRedido_NetClient.Instance:ConnectService('127.0.0.1', " +
                   std::to_string(server.port()) +
                   ", function() events[#events + 1] = 'ok' end, nil)"),
              "true");
    ASSERT_TRUE(server.accept());
    pumpUntil([&] { return events() == "ok"; }, "the success function");
    NetClient::GetInstance(host.fx.engine()).Update(0);
    const Bytes received = server.receive(16 << 20, 20s);
    ASSERT_EQ(received.size(), 16u << 20) << "what waited";
    EXPECT_EQ(std::count(received.begin(), received.end(), 7), 16 << 20);
    EXPECT_EQ(eval("Singleton_ZeRedido_NetClient.Instance:Disconnect()"), "0");
    EXPECT_EQ(server.receive(1, 5s).size(), 0u) << "and nothing more before the close";
}

// Bytes queued and then dropped by the end of the connection (a Disconnect in the same frame, a
// connection that breaks first) are not lost in silence: Disconnect returns how many, unsentBytes
// tells, and the log says so.
TEST_F(NetScriptTest, BytesThatNeverLeftAreReported) {
    LoopbackServer server;
    EXPECT_EQ(eval("connect(" + std::to_string(server.port()) + ")"), "true");
    ASSERT_TRUE(server.accept());
    pumpUntil([&] { return events() == "ok"; }, "the success function");
    NetClient::GetInstance(host.fx.engine()).Update(0);
    ASSERT_EQ(server.receive(6).size(), 6u);
    // Until its completion the client cannot know that the socket took them.
    pumpUntil([&] { return eval("Singleton_ZeRedido_NetClient.Instance.queuedBytes") == "0"; },
              "the success packet to leave");
    run("local c = Singleton_ZeRedido_NetClient.Instance "
        "local b = ByteBuffer.New() b:WriteShort(6) b:WriteShort(9) b:WriteInt(1) "
        "c:SendMessage(b) c:SendMessage(b) "
        "dropped = c:Disconnect()");
    EXPECT_EQ(eval("dropped"), "16");
    EXPECT_EQ(eval("Singleton_ZeRedido_NetClient.Instance.unsentBytes"), "16");
    EXPECT_EQ(host.log.count("NetClient: 16 bytes queued for the server were not sent (the connection ended first)"),
              1u);
    EXPECT_EQ(server.receive(1, 5s).size(), 0u) << "nothing went out before the close";
    EXPECT_EQ(eval("Singleton_ZeRedido_NetClient.Instance:Disconnect()"), "0") << "nothing was queued any more";
}

TEST_F(NetScriptTest, AFailingPacketHandlerDoesNotStopTheNextPacket) {
    LoopbackServer server;
    EXPECT_EQ(eval("connect(" + std::to_string(server.port()) + ")"), "true");
    ASSERT_TRUE(server.accept());
    pumpUntil([&] { return events() == "ok"; }, "the success function");
    // Both packets travel in one chunk, so the error is raised while the rest of that chunk is
    // still waiting to be handled. The second packet arrives only if the error is caught for each
    // call on its own.
    ASSERT_TRUE(server.send({0x06, 0x00, 0x01, 0x00, 'b', 'o', 'o', 'm', 0x03, 0x00, 0x02, 0x00, 'z'}));
    // Capturing starts after the connect, so the output holds just what the handlers cause. It
    // must be ended by GetCapturedStdout before another capture can begin.
    testing::internal::CaptureStdout();
    pumpUntil([&] { return events() == "ok,2:z"; }, "the packet after the failing one");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("handler failed on purpose"), std::string::npos) << out;
    EXPECT_EQ(host.log.count("onServerMessage: handler failed on purpose"), 1u) << "every script error reaches the log";
}

// A handler that disconnects ends its chunk: nothing more of it reaches Lua, no tail survives, and
// the next connection's packets arrive whole.
TEST_F(NetScriptTest, ADisconnectInsideTheHandlerDropsTheRestOfItsChunk) {
    {
        LoopbackServer server;
        EXPECT_EQ(eval("connect(" + std::to_string(server.port()) + ")"), "true");
        ASSERT_TRUE(server.accept());
        pumpUntil([&] { return events() == "ok"; }, "the success function");
        // "bye", then a packet and a lone byte that must never be seen.
        ASSERT_TRUE(server.send({0x05, 0x00, 0x01, 0x00, 'b', 'y', 'e', 0x03, 0x00, 0x02, 0x00, 'x', 0x09}));
        pumpUntil([&] { return events() == "ok,1:bye,disconnect"; }, "the disconnect");
    }
    // The script looks up events by its global name on every call, so replacing the table is
    // enough to start from an empty list.
    run("events = {}");
    LoopbackServer again;
    EXPECT_EQ(eval("connect(" + std::to_string(again.port()) + ")"), "true");
    ASSERT_TRUE(again.accept());
    pumpUntil([&] { return events() == "ok"; }, "the second connect");
    ASSERT_TRUE(again.send({0x04, 0x00, 0x03, 0x00, 'o', 'k'}));
    pumpUntil([&] { return events() == "ok,3:ok"; }, "the next connection's packet");
    EXPECT_EQ(events(), "ok,3:ok");
}

TEST_F(NetScriptTest, RefusedConnectCallsTheFailureFunctionOnce) {
    const int port = testsupport::freePort();
    EXPECT_EQ(eval("connect(" + std::to_string(port) + ")"), "true");
    pumpUntil([&] { return events() == "failed"; }, "the failure function");
    for (int i = 0; i < 5; ++i) NetClient::GetInstance(host.fx.engine()).Update(0);
    EXPECT_EQ(events(), "failed");
    EXPECT_EQ(eval("Singleton_ZeRedido_NetClient.Instance:GetSocketError()"), std::to_string(ECONNREFUSED));
}

TEST_F(NetScriptTest, DisconnectFromAScriptIsReportedOnTheNextUpdate) {
    run("Singleton_ZeRedido_NetClient.Instance:Disconnect()");
    // The call alone reports nothing; disconnectFromServer runs from Update. Of the two updates
    // below, only one may add the event.
    EXPECT_EQ(events(), "");
    run("Singleton_ZeRedido_NetClient.Instance:Update(0.016)");
    run("Singleton_ZeRedido_NetClient.Instance:Update(0.016)");
    EXPECT_EQ(events(), "disconnect");
}

} // namespace

} // namespace net
