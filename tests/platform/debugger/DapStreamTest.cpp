/*
 * Feeds a DapStream raw bytes and checks the JSON messages it cuts out of them. Bytes go in
 * through feed, and next hands out one complete message at a time, or nothing when more bytes are
 * needed or the stream is broken. The tests cover arbitrary cuts, header variants, input that
 * breaks the stream for good, and the frame function that writes messages.
 */
#include "platform/debugger/DapStream.h"

#include <gtest/gtest.h>

#include <string>

namespace debugger {
namespace {

// Builds the header by hand rather than with DapStream::frame, so reading is tested independently
// of writing. The size of a std::string is its byte count, which is what the header must hold.
std::string framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Bytes arrive as the socket hands them over: a message cut anywhere, several in one piece.
TEST(DapStreamTest, MessagesComeWholeHoweverTheBytesArrive) {
    const std::string bytes = framed(R"({"seq":1,"command":"initialize"})") + framed(R"({"seq":2,"text":"Σ ü"})");
    // Pieces of 1 cut inside the header and inside the two-byte letters; the full size delivers
    // both messages in one feed, which is why next is called until it has nothing left.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
        DapStream stream;
        std::vector<nlohmann::json> got;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            stream.feed(std::string_view(bytes).substr(at, piece));
            while (auto m = stream.next()) got.push_back(*m);
        }
        ASSERT_EQ(got.size(), 2u) << "pieces of " << piece;
        EXPECT_EQ(got[0]["command"], "initialize");
        EXPECT_EQ(got[1]["text"], "Σ ü");
        EXPECT_FALSE(stream.broken());
    }
}

TEST(DapStreamTest, OtherHeaderFieldsAndAnyCaseOfTheLengthAreRead) {
    DapStream stream;
    stream.feed("Content-Type: application/vscode-jsonrpc\r\ncontent-length: 2\r\n\r\n{}");
    const auto m = stream.next();
    // An empty object is still a message, so has_value must be true even though the JSON holds
    // nothing.
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(m->empty());
}

TEST(DapStreamTest, APeerThatDoesNotSpeakTheProtocolBreaksTheStream) {
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {"Content-Type: x\r\n\r\n{}", "without Content-Length"},
        {"Content-Length: 1x\r\n\r\n{}", "no number"},
        {"Content-Length: 99999999999\r\n\r\n", "longer than"},
        {std::string(DapStream::kMaxHeader + 1, 'a'), "header longer than"},
        {framed("[1, 2]"), "no JSON object"},
        {framed("{\"a\":"), "debugger message"},
    };
    for (const auto& c : cases) {
        DapStream stream;
        // The oversized length has to fail on its header alone, since no body follows it, and the
        // overlong header without waiting for its end.
        stream.feed(c.bytes);
        EXPECT_FALSE(stream.next().has_value()) << c.why;
        EXPECT_TRUE(stream.broken()) << c.why;
        EXPECT_NE(stream.error().find(c.why), std::string::npos) << stream.error();
        // A correct message afterwards must not revive the stream.
        stream.feed(framed("{}"));
        EXPECT_FALSE(stream.next().has_value()) << "a broken stream stays broken";
    }
}

TEST(DapStreamTest, AFramedMessageCountsItsBytesNotItsCharacters) {
    const std::string frame = DapStream::frame({{"text", "中文"}});
    // The two Chinese characters take 3 bytes each in UTF-8, so 9 bytes before them, 6 for them
    // and 2 after make 17, though only 13 characters are seen.
    EXPECT_EQ(frame, "Content-Length: 17\r\n\r\n{\"text\":\"中文\"}");
    DapStream stream;
    stream.feed(frame);
    EXPECT_EQ((*stream.next())["text"], "中文");
}

} // namespace
} // namespace debugger
