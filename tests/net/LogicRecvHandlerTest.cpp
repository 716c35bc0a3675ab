#include "net/LogicRecvHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "net/LuaCallRecorder.h"

namespace net {

using namespace net;
using nettest::LuaCallRecorder;
using Message = LuaCallRecorder::Message;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::int32_t kFramingError = LogicRecvHandler::FRAMING_ERROR;

// The reassembler without a socket: chunks are put into its logic pool as a receive would.
class Reassembler {
public:
    Reassembler() : handler(nullptr, recorder.caller()) {}

    void arrive(const Bytes& chunk) {
        auto buffer = handler.GetLogicRecvBufQueue()->GetEmptyBuf();
        buffer->GetMemoryStream().Write(chunk);
        // Writing leaves the position at the end, so it is put back to the start of the content
        // before the flag offers the chunk to the handler.
        buffer->GetMemoryStream().Seek(0);
        buffer->SetUsedFlag(true);
    }
    // One frame's processing; returns the messages it delivered.
    std::vector<Message> frame() {
        // The recorder keeps the messages of all frames, so the ones already there are skipped to
        // return only what this frame added.
        const std::size_t before = recorder.messages().size();
        std::uint8_t index = 0;
        EXPECT_TRUE(handler.ProcessPacket(index));
        auto all = recorder.messages();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    // Must be declared before the handler: the handler is constructed with a caller that points to
    // this recorder, and the recorder has to outlive it.
    LuaCallRecorder recorder;
    LogicRecvHandler handler;
};

// The two lists are paired by index, so each chunk needs an entry in perFrame, an empty one where
// nothing is delivered.
struct FramingCase {
    const char* name;
    std::vector<Bytes> chunks;                  // one chunk per frame
    std::vector<std::vector<Message>> perFrame;  // what each frame delivers
};

const FramingCase kFramingCases[] = {
    {"one packet", {{0x06, 0x00, 0x05, 0x00, 0x41, 0x42, 0x43, 0x44}}, {{{5, "ABCD"}}}},
    {"empty body, negative id", {{0x02, 0x00, 0xFF, 0xFF}}, {{{-1, ""}}}},
    {"body split across chunks", {{0x04, 0x00, 0x01, 0x00, 0x41}, {0x42}}, {{}, {{1, "AB"}}}},
    {"length split across chunks", {{0x04}, {0x00, 0x07, 0x00, 0x58, 0x59}}, {{}, {{7, "XY"}}}},
    {"two packets in one chunk", {{0x03, 0x00, 0x01, 0x00, 0x41, 0x02, 0x00, 0x02, 0x00}}, {{{1, "A"}, {2, ""}}}},
    {"length 1 is a framing error", {{0x01, 0x00, 0x41, 0x02, 0x00, 0x09, 0x00}}, {{{kFramingError, std::nullopt}}}},
    {"length 0 is a framing error", {{0x00, 0x00, 0x02, 0x00, 0x09, 0x00}}, {{{kFramingError, std::nullopt}}}},
    {"length 0x8000 is a framing error", {{0x00, 0x80, 0x02, 0x00, 0x09, 0x00}}, {{{kFramingError, std::nullopt}}}},
    // TCP keeps no packet bounds: a later chunk may begin inside a body, so nothing after a framing
    // error is a packet any more.
    {"framing error drops the rest and every later chunk",
     {{0x01, 0x00, 0x41, 0x04}, {0x02, 0x00, 0x03, 0x00}, {0x06, 0x00, 0x9A, 0x02, 'e', 'v', 'i', 'l'}},
     {{{kFramingError, std::nullopt}}, {}, {}}},
    {"bad length shorter than it claims waits as a tail",
     {{0x01, 0x00}, {0x41}},
     {{}, {{kFramingError, std::nullopt}}}},
    {"packet after a tail-completed one",
     {{0x03, 0x00, 0x01}, {0x00, 0x41, 0x02, 0x00, 0x02, 0x00}},
     {{}, {{1, "A"}, {2, ""}}}},
    {"length and body cut over four chunks",
     {{0x05}, {0x00, 0x03}, {0x00, 0x41, 0x42}, {0x43}},
     {{}, {}, {}, {{3, "ABC"}}}},
    {"a tail finished, packets, then a new tail",
     {{0x03, 0x00, 0x01}, {0x00, 0x41, 0x02, 0x00, 0x05, 0x00, 0x03, 0x00}, {0x02, 0x00, 0x42}},
     {{}, {{1, "A"}, {5, ""}}, {{2, "B"}}}},
    {"length 0 cut after its first byte is a framing error", {{0x00}, {0x00, 0x02, 0x00, 0x05, 0x00}},
     {{}, {{kFramingError, std::nullopt}}}},
    {"negative length cut after its first byte is a framing error", {{0xFF}, {0xFF, 0x02, 0x00, 0x05, 0x00}},
     {{}, {{kFramingError, std::nullopt}}}},
};

} // namespace

TEST(LogicRecvHandlerTest, FramingCases) {
    for (const FramingCase& c : kFramingCases) {
        SCOPED_TRACE(c.name);
        // A new handler for each case, so that a tail left by one cannot leak into the next.
        Reassembler r;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            r.arrive(c.chunks[i]);
            EXPECT_EQ(r.frame(), c.perFrame[i]) << "frame " << i;
        }
    }
}

TEST(LogicRecvHandlerTest, LargestPacketAndBodyBytesArePassedUnchanged) {
    Reassembler r;
    Bytes packet = {0xFF, 0x7F, 0x34, 0x12};  // length 32767, id 0x1234
    std::string body;
    // 32767 less the two id bytes leaves 32765. The pattern runs through all 256 byte values, so a
    // body cut at a zero byte or altered as text would show.
    for (int i = 0; i < 32765; ++i) body.push_back(static_cast<char>(i % 256));
    packet.insert(packet.end(), body.begin(), body.end());
    r.arrive(packet);
    EXPECT_EQ(r.frame(), (std::vector<Message>{{0x1234, body}}));
}

TEST(LogicRecvHandlerTest, AtMostOneChunkPerFrameInArrivalOrder) {
    Reassembler r;
    r.arrive({0x02, 0x00, 0x01, 0x00});
    r.arrive({0x02, 0x00, 0x02, 0x00});
    EXPECT_EQ(r.frame(), (std::vector<Message>{{1, ""}}));
    EXPECT_EQ(r.frame(), (std::vector<Message>{{2, ""}}));
    EXPECT_EQ(r.frame(), std::vector<Message>{}) << "no chunk waiting is not a failure";
}

TEST(LogicRecvHandlerTest, ClearDiscardsTheTailAndWaitingChunks) {
    Reassembler r;
    // A length of 4 needs 2 + 4 = 6 bytes in total. Five are here, so all five are kept as the
    // tail.
    r.arrive({0x04, 0x00, 0x01, 0x00, 0x41});
    r.frame();
    ASSERT_EQ(r.handler.GetRemainingSize(), 5u);
    r.arrive({0x02, 0x00, 0x08, 0x00});
    r.handler.Clear();
    EXPECT_EQ(r.handler.GetRemainingSize(), 0u);
    EXPECT_EQ(r.frame(), std::vector<Message>{}) << "the waiting chunk went with the old pool";
    r.arrive({0x02, 0x00, 0x09, 0x00});
    EXPECT_EQ(r.frame(), (std::vector<Message>{{9, ""}})) << "no stale tail in front";
}

TEST(LogicRecvHandlerTest, ChunksThatOnlyGrowTheTailGoBackToThePool) {
    Reassembler r;
    r.arrive({0xFF, 0x7F});  // a packet of 32,767 bytes after its length, arriving a byte a frame
    r.frame();
    for (int i = 0; i < 40; ++i) {
        r.arrive({static_cast<std::uint8_t>(i)});
        EXPECT_EQ(r.frame(), std::vector<Message>{});
    }
    EXPECT_EQ(r.handler.GetRemainingSize(), 42u);
    EXPECT_EQ(r.handler.GetLogicRecvBufQueue()->GetBuffNum(), 10) << "a chunk taken into the tail is free again";
}

TEST(LogicRecvHandlerTest, ADisconnectInTheHandlerOfAPacketFinishedFromTheTailDropsTheRestOfTheChunk) {
    Reassembler r;
    r.recorder.onCall = [&r](const LuaCallRecorder::Call& call) {
        if (std::get<std::int32_t>(call.args.at(0)) == 1) r.handler.Clear();
    };
    r.arrive({0x03, 0x00, 0x01});
    r.frame();
    r.arrive({0x00, 0x41, 0x02, 0x00, 0x02, 0x00, 0x04});
    EXPECT_EQ(r.frame(), (std::vector<Message>{{1, "A"}}));
    EXPECT_EQ(r.handler.GetRemainingSize(), 0u) << "nothing of the old connection waits as a tail";
    r.arrive({0x02, 0x00, 0x09, 0x00});
    EXPECT_EQ(r.frame(), (std::vector<Message>{{9, ""}}));
}

TEST(LogicRecvHandlerTest, AFailingPacketHandlerIsReportedOnStandardOutputAndTheNextPacketStillArrives) {
    Reassembler r;
    // The recorder stores the call before onCall throws, so the failed message still counts as
    // delivered.
    r.recorder.onCall = [](const LuaCallRecorder::Call& call) {
        if (std::get<std::int32_t>(call.args.at(0)) == 1) throw std::runtime_error("Main.lua:3: boom");
    };
    r.arrive({0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02, 0x00});
    testing::internal::CaptureStdout();
    const auto delivered = r.frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(delivered, (std::vector<Message>{{1, ""}, {2, ""}}));
    EXPECT_NE(out.find("Main.lua:3: boom"), std::string::npos) << out;
}

// Unlike a failure while handling an ordinary packet, this one is not caught inside ProcessPacket.
TEST(LogicRecvHandlerTest, AFailingFramingErrorHandlerPassesToTheCaller) {
    Reassembler r;
    r.recorder.onCall = [](const LuaCallRecorder::Call&) { throw std::runtime_error("handler failed"); };
    r.arrive({0x00, 0x00});
    std::uint8_t index = 0;
    EXPECT_THROW(r.handler.ProcessPacket(index), std::runtime_error);
}

TEST(LogicRecvHandlerTest, AChunkWithAFramingErrorGoesBackToThePool) {
    Reassembler r;
    for (int i = 0; i < 30; ++i) {
        r.arrive({0x00, 0x00});
        r.frame();
    }
    EXPECT_EQ(r.handler.GetLogicRecvBufQueue()->GetBuffNum(), 10)
        << "bad and dropped chunks must not pile up in the pool";
    EXPECT_EQ(r.recorder.count("onServerMessage"), 1u) << "the chunks after the first framing error are dropped unread";
    r.handler.Clear();
    r.arrive({0x02, 0x00, 0x07, 0x00});
    EXPECT_EQ(r.frame(), (std::vector<Message>{{7, ""}})) << "a new connection is framed afresh";
}

} // namespace net
