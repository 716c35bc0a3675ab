// The byte stream and the three buffer pools that hand bytes between the main thread and the
// completion threads.
#include "net/LogicRecvBufQueue.h"
#include "net/SendBufferQueue.h"
#include "net/SocketRecvBufQueue.h"

#include <gtest/gtest.h>

#include <string>

#include "net/MemoryStream.h"
#include "net/TNetConfig.h"

namespace net {

using namespace net;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Does by hand what a completed receive does: take an empty chunk, write the bytes, then raise the
// used flag. The flag goes up last because GetUsedBuf hands out only chunks that carry it. The
// chunk is returned so that a test can change its flag later.
std::shared_ptr<LogicRecvBuffer> fillChunk(LogicRecvBufQueue& pool, const std::string& text) {
    auto chunk = pool.GetEmptyBuf();
    chunk->GetMemoryStream().Write(bytesOf(text));
    chunk->SetUsedFlag(true);
    return chunk;
}

std::string textOf(const std::shared_ptr<LogicRecvBuffer>& chunk) {
    const auto content = chunk->GetMemoryStream().Content();
    return {content.begin(), content.end()};
}

} // namespace

// ---- byte stream ----

TEST(MemoryStreamTest, WriteExtendsLengthAndShrinkingMovesThePositionBack) {
    // A capacity of 4 is too small for the six bytes, so the first write has to grow the array.
    MemoryStream stream(4);
    stream.Write(bytesOf("abcdef"));
    EXPECT_EQ(stream.Length(), 6u);
    EXPECT_EQ(stream.Position(), 6u);
    EXPECT_GE(stream.Capacity(), 6u);
    // Writing two bytes at position 1 turns "abcdef" into "aXYdef" and leaves the position at 3.
    stream.Seek(1);
    stream.Write(bytesOf("XY"));
    EXPECT_EQ(stream.Length(), 6u) << "an overwrite inside the content keeps the length";
    // Position 5 lies beyond the new length of 3, so shrinking must pull it back to 3.
    stream.Seek(5);
    stream.SetLength(3);
    EXPECT_EQ(stream.Position(), 3u);
    // Offsets 3 and 4 held 'd' and 'e' before the shrink. Growing again must not bring them back.
    stream.SetLength(5);
    const auto content = stream.Content();
    EXPECT_EQ(std::string(content.begin(), content.end()), std::string("aXY\0\0", 5)) << "regrown bytes read as zero";
}

TEST(MemoryStreamTest, ZeroCoversOnlyTheContent) {
    MemoryStream stream;
    stream.Write(bytesOf("abcd"));
    // The array still holds 'c' and 'd' past the new length, which shows where Zero stops.
    stream.SetLength(2);
    stream.Zero();
    EXPECT_EQ(stream.GetBuffer()[0], 0);
    EXPECT_EQ(stream.GetBuffer()[2], 'c') << "bytes beyond the length are left alone";
}

// ---- send pool ----

TEST(SendBufferQueueTest, AllBuffersSendingGrowsThePoolAndKeepsTheirContent) {
    SendBufferQueue pool(TNetConfig::DEFAULT_SOCKET_SEND_QUEUE_SIZE);
    ASSERT_EQ(pool.GetBuffNum(), 1);
    auto busy = pool.GetBuf();
    busy->GetMemoryStream().Write(bytesOf("in flight"));
    // A cleared empty flag marks the buffer as being sent, so the next GetBuf has to pass over it.
    busy->SetEmptyFlag(false);

    auto fresh = pool.GetBuf();
    EXPECT_NE(fresh, busy);
    EXPECT_EQ(pool.GetBuffNum(), 2);
    EXPECT_EQ(busy->GetMemoryStream().Length(), 9u);

    // The roles are swapped: only the first buffer is free now, so GetBuf must return it, with its
    // nine old bytes gone, instead of adding a third.
    busy->SetEmptyFlag(true);
    fresh->SetEmptyFlag(false);
    EXPECT_EQ(pool.GetBuf(), busy) << "a buffer whose send finished is reused";
    EXPECT_EQ(busy->GetMemoryStream().Length(), 0u);
    EXPECT_EQ(pool.GetBuffNum(), 2);
}

TEST(SendBufferQueueTest, TransferCountIgnoresNegativesAndStopsAtTheLength) {
    SocketSendBuf buffer;
    buffer.GetMemoryStream().Write(bytesOf("0123456789"));
    buffer.AddTransferByteNum(4);
    buffer.AddTransferByteNum(-5);
    EXPECT_EQ(buffer.GetTransferByteNum(), 4);
    EXPECT_FALSE(buffer.IsFinished());
    // 4 + 100 would pass the ten bytes of content, so the count stops at 10, which is also what
    // makes IsFinished true.
    buffer.AddTransferByteNum(100);
    EXPECT_EQ(buffer.GetTransferByteNum(), 10);
    EXPECT_TRUE(buffer.IsFinished());
}

// ---- socket receive pool ----

TEST(SocketRecvBufQueueTest, TheOneBufferInUseYieldsNoneAndThePoolDoesNotGrow) {
    SocketRecvBufQueue pool;
    auto buffer = pool.GetRecvBuf();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->m_indexInPool, 0);
    EXPECT_EQ(buffer->GetMemoryStream().Capacity(),
              static_cast<std::size_t>(TNetConfig::DEFAULT_SOCKET_RECV_BUFFERSIZE));
    buffer->SetUsedFlag(true);
    EXPECT_FALSE(pool.GetRecvBuf());
    EXPECT_EQ(pool.GetBuffNum(), 1);
    buffer->SetUsedFlag(false);
    EXPECT_EQ(pool.GetRecvBuf(), buffer);
}

// ---- logic receive pool ----

TEST(LogicRecvBufQueueTest, EleventhChunkGrowsThePoolAndLeavesAfterTheFirstTen) {
    LogicRecvBufQueue pool(TNetConfig::DEFAULT_LOGIC_RECV_QUEUE_SIZE);
    // Nothing is released during the loop, so ten chunks are still in use when the eleventh is
    // asked for.
    for (int i = 0; i < 11; ++i) fillChunk(pool, "chunk" + std::to_string(i));
    EXPECT_EQ(pool.GetBuffNum(), 11);
    for (int i = 0; i < 11; ++i) {
        auto chunk = pool.GetUsedBuf();
        ASSERT_TRUE(chunk) << "chunk " << i;
        EXPECT_EQ(textOf(chunk), "chunk" + std::to_string(i));
        chunk->SetUsedFlag(false);
    }
    EXPECT_FALSE(pool.GetUsedBuf());
}

TEST(LogicRecvBufQueueTest, AChunkWaitsForItsPredecessorToBeFilled) {
    LogicRecvBufQueue pool(TNetConfig::DEFAULT_LOGIC_RECV_QUEUE_SIZE);
    fillChunk(pool, "zero");
    auto one = fillChunk(pool, "one");
    fillChunk(pool, "two");
    // Lowering the flag puts a gap between two filled chunks, as when receives complete out of
    // order.
    one->SetUsedFlag(false);  // chunk 1: taken for filling, its bytes not yet handed over

    auto first = pool.GetUsedBuf();
    ASSERT_TRUE(first);
    EXPECT_EQ(textOf(first), "zero");
    EXPECT_FALSE(pool.GetUsedBuf()) << "chunk 2 must not overtake chunk 1";

    // Filling the gap releases both waiting chunks in order. The first chunk was never released,
    // yet it is not handed out again: GetUsedBuf moves on with each chunk it returns.
    one->SetUsedFlag(true);
    auto second = pool.GetUsedBuf();
    ASSERT_TRUE(second);
    EXPECT_EQ(textOf(second), "one");
    auto third = pool.GetUsedBuf();
    ASSERT_TRUE(third);
    EXPECT_EQ(textOf(third), "two");
}

TEST(LogicRecvBufQueueTest, ClearRestartsTheSequence) {
    LogicRecvBufQueue pool(TNetConfig::DEFAULT_LOGIC_RECV_QUEUE_SIZE);
    fillChunk(pool, "old0");
    fillChunk(pool, "old1");
    // Moves the read position off 0 and leaves "old1" waiting, so that Clear has both a position
    // to reset and a chunk to drop.
    pool.GetUsedBuf();
    pool.Clear();
    EXPECT_EQ(pool.GetUsedPos(), 0);
    auto next = fillChunk(pool, "new");
    EXPECT_EQ(next->m_indexInPool, 0);
    EXPECT_EQ(pool.GetUsedBuf(), next);
    EXPECT_FALSE(pool.GetUsedBuf()) << "chunks from before the clear are gone";
}

// Clear on every kind of buffer keeps the grown array and resets length and position.
TEST(BufferClearTest, KeepsCapacityAndResetsLengthAndPosition) {
    SocketSendBuf send;
    SocketRecvBuf recv;
    LogicRecvBuffer logic;
    const std::vector<std::uint8_t> big(100000, 7);
    for (MemoryStream* s : {&send.GetMemoryStream(), &recv.GetMemoryStream(), &logic.GetMemoryStream()}) s->Write(big);
    // Taken after the big write, so these are the grown sizes. The order must match the stream
    // list below, which reads them by index.
    const std::size_t capacities[] = {send.GetMemoryStream().Capacity(), recv.GetMemoryStream().Capacity(),
                                      logic.GetMemoryStream().Capacity()};
    // Each flag is set to its busy state first. The send buffer's flag has the opposite sense to
    // the other two: false means busy there.
    send.SetEmptyFlag(false);
    recv.SetUsedFlag(true);
    logic.SetUsedFlag(true);
    send.Clear();
    recv.Clear();
    logic.Clear();
    int i = 0;
    for (MemoryStream* s : {&send.GetMemoryStream(), &recv.GetMemoryStream(), &logic.GetMemoryStream()}) {
        EXPECT_EQ(s->Capacity(), capacities[i++]);
        EXPECT_EQ(s->Length(), 0u);
        EXPECT_EQ(s->Position(), 0u);
    }
    EXPECT_TRUE(send.GetEmptyFlag());
    EXPECT_FALSE(recv.GetUsedFlag());
    EXPECT_FALSE(logic.GetUsedFlag());
}

} // namespace net
