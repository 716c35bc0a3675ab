#pragma once
// The demo game's protocol, as the demo server speaks it. Games copy it: docs/demo-server.md
// tables every message below with its body.
//
// A packet is a signed 16-bit little-endian length (the bytes that follow it: message id plus
// body, 2 to 32767), a signed 16-bit little-endian message id, then the body. Bodies use the
// client's ByteBuffer encodings: integers little-endian two's complement, texts as an unsigned
// 16-bit little-endian byte count followed by that many UTF-8 bytes.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// ---- message ids ----

// Client to server.
constexpr std::int16_t MSG_LOGIN = 1;
constexpr std::int16_t MSG_HEARTBEAT = 2;
constexpr std::int16_t MSG_SHOP_LIST = 3;
constexpr std::int16_t MSG_SCORE_UPDATE = 4;
constexpr std::int16_t MSG_GOODBYE = 5;
// Server to client: answers carry the request's id plus 100.
constexpr std::int16_t MSG_LOGIN_RESULT = 101;
constexpr std::int16_t MSG_HEARTBEAT_ANSWER = 102;
constexpr std::int16_t MSG_SHOP_ITEMS = 103;
constexpr std::int16_t MSG_SCORE_RESULT = 104;
constexpr std::int16_t MSG_GOODBYE_ANSWER = 105;
// Server to client, unasked.
constexpr std::int16_t MSG_PUSH = 120;
constexpr std::int16_t MSG_ERROR = 199;

// ---- limits ----

constexpr int HEADER_BYTES = 4;
constexpr int MAX_LENGTH_FIELD = 32767;
constexpr std::size_t MAX_BODY_BYTES = MAX_LENGTH_FIELD - 2;
constexpr std::size_t MAX_ACCOUNT_BYTES = 32;
constexpr std::int32_t MAX_SCORE_GAIN = 1000000;

// ---- body encodings ----

// Thrown by BodyReader for a body that is too short or too long for its message.
struct MalformedBody : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BodyWriter {
public:
    BodyWriter& byte(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    BodyWriter& u16(std::uint16_t v) { return little(v, 2); }
    BodyWriter& i16(std::int16_t v) { return little(static_cast<std::uint16_t>(v), 2); }
    BodyWriter& i32(std::int32_t v) { return little(static_cast<std::uint32_t>(v), 4); }
    BodyWriter& i64(std::int64_t v) { return little(static_cast<std::uint64_t>(v), 8); }
    // A text longer than its 16-bit count can say is cut at that many bytes.
    BodyWriter& text(std::string_view v) {
        const std::size_t n = v.size() > 65535 ? 65535 : v.size();
        u16(static_cast<std::uint16_t>(n));
        bytes_.insert(bytes_.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    BodyWriter& little(std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i, v >>= 8) bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
};

class BodyReader {
public:
    explicit BodyReader(std::string_view body) : body_(body) {}

    std::uint8_t byte() { return static_cast<std::uint8_t>(little(1, "a byte")); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(little(2, "a 16-bit number")); }
    std::int16_t i16() { return static_cast<std::int16_t>(little(2, "a 16-bit number")); }
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(little(4, "a 32-bit number"))); }
    std::int64_t i64() { return static_cast<std::int64_t>(little(8, "a 64-bit number")); }
    std::string text() {
        const std::size_t n = u16();
        need(n, "the text its count announces");
        std::string out(body_.substr(at_, n));
        at_ += n;
        return out;
    }
    // Every message is read whole: bytes left over mean the sender wrote another layout.
    void end() const {
        if (at_ != body_.size())
            throw MalformedBody(std::to_string(body_.size() - at_) + " bytes after the last field");
    }

private:
    void need(std::size_t n, const char* what) const {
        if (body_.size() - at_ < n) throw MalformedBody("the body ends before " + std::string(what));
    }
    std::uint64_t little(std::size_t n, const char* what) {
        need(n, what);
        std::uint64_t v = 0;
        for (std::size_t i = n; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(body_[at_ + i]);
        at_ += n;
        return v;
    }
    std::string_view body_;
    std::size_t at_ = 0;
};

// One whole packet: header and body. The body must fit the 16-bit length (MAX_BODY_BYTES).
inline std::vector<std::uint8_t> packet(std::int16_t id, const BodyWriter& body) {
    const auto& b = body.bytes();
    if (b.size() > MAX_BODY_BYTES)
        throw std::length_error("a packet body of " + std::to_string(b.size()) + " bytes does not fit");
    BodyWriter out;
    out.i16(static_cast<std::int16_t>(b.size() + 2)).i16(id);
    std::vector<std::uint8_t> bytes = out.bytes();
    bytes.insert(bytes.end(), b.begin(), b.end());
    return bytes;
}

// ---- messages ----

struct LoginRequest {
    std::string account;
    std::string clientVersion;  // the client's version.txt, for the log
    static LoginRequest read(BodyReader& r) {
        LoginRequest m{r.text(), r.text()};
        r.end();
        return m;
    }
};

struct PlayerRecord {
    std::int32_t playerId = 0;
    std::string name;
    std::int16_t level = 1;
    std::int32_t score = 0;
    std::int32_t gold = 0;
};

// Result 0: the player record and the heartbeat interval follow. Result 1: a reason follows.
struct LoginResult {
    static constexpr std::uint8_t OK = 0;
    static constexpr std::uint8_t REFUSED = 1;
    static BodyWriter accepted(const PlayerRecord& p, std::int32_t heartbeatMillis) {
        BodyWriter w;
        w.byte(OK).i32(p.playerId).text(p.name).i16(p.level).i32(p.score).i32(p.gold).i32(heartbeatMillis);
        return w;
    }
    static BodyWriter refused(std::string_view reason) {
        BodyWriter w;
        w.byte(REFUSED).text(reason);
        return w;
    }
};

struct Heartbeat {
    std::int32_t sequence = 0;
    static Heartbeat read(BodyReader& r) {
        Heartbeat m{r.i32()};
        r.end();
        return m;
    }
    // The answer echoes the sequence and adds the server's clock (milliseconds since 1970).
    static BodyWriter answer(std::int32_t sequence, std::int64_t serverMillis) {
        BodyWriter w;
        w.i32(sequence).i64(serverMillis);
        return w;
    }
};

struct ShopItem {
    std::int32_t itemId;
    std::string name;
    std::int32_t price;
    std::string icon;  // a sprite of the client's "icons" bundle
};

inline BodyWriter shopItems(const std::vector<ShopItem>& items) {
    BodyWriter w;
    w.i16(static_cast<std::int16_t>(items.size()));
    for (const ShopItem& item : items) w.i32(item.itemId).text(item.name).i32(item.price).text(item.icon);
    return w;
}

struct ScoreUpdate {
    std::int32_t points = 0;  // 0 to MAX_SCORE_GAIN
    static ScoreUpdate read(BodyReader& r) {
        ScoreUpdate m{r.i32()};
        r.end();
        return m;
    }
    static BodyWriter result(std::int32_t total, std::int16_t rank) {
        BodyWriter w;
        w.i32(total).i16(rank);
        return w;
    }
};

// Goodbye has an empty body; the answer carries a farewell text, then the server closes.
inline BodyWriter goodbyeAnswer(std::string_view farewell) {
    BodyWriter w;
    w.text(farewell);
    return w;
}

struct Push {
    static constexpr std::uint8_t NOTICE = 1;   // text: a notice for the player
    static constexpr std::uint8_t RELEASE = 2;  // text: the release the update folder offers ("1.1.0")
    static BodyWriter make(std::uint8_t kind, std::string_view text) {
        BodyWriter w;
        w.byte(kind).text(text);
        return w;
    }
};

// The id of the request that failed (0 for a fault of the stream itself) and why.
inline BodyWriter errorNotice(std::int16_t requestId, std::string_view reason) {
    BodyWriter w;
    w.i16(requestId).text(reason);
    return w;
}

} // namespace demo
