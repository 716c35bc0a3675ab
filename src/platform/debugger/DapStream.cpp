/*
 * Cuts a byte stream into JSON messages and frames outgoing ones. feed() appends to a buffer;
 * next() first has readHeader() find the body's length, then waits until that many bytes are
 * there. The length is kept between calls, so a body may arrive over many feeds. Once error_ is
 * set, feed() and next() do nothing more.
 */
#include "platform/debugger/DapStream.h"

#include <charconv>

#include "platform/engine/JsonReader.h"

namespace debugger {

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
// Must stay in lower case, because it is compared with a header that lowerCase() has already
// converted.
constexpr std::string_view kLengthField = "content-length:";

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

} // namespace

void DapStream::feed(std::string_view bytes) {
    if (broken()) return;
    buffer_.append(bytes);
}

// Fields other than the length (Content-Type) are allowed and passed over.
bool DapStream::readHeader() {
    const std::size_t end = buffer_.find(kHeaderEnd);
    if (end == std::string::npos) {
        // Without this test a peer that never ends its header would make the buffer grow without
        // end. Up to the limit, a missing end only means that more bytes are needed.
        if (buffer_.size() > kMaxHeader)
            error_ = "a message header longer than " + std::to_string(kMaxHeader) + " bytes";
        return false;
    }
    // The end can arrive in the same piece as an overlong header, so the length is tested here as
    // well.
    if (end > kMaxHeader) {
        error_ = "a message header longer than " + std::to_string(kMaxHeader) + " bytes";
        return false;
    }
    const std::string header = lowerCase(std::string_view(buffer_).substr(0, end));
    std::size_t from = 0;
    while (from < header.size()) {
        std::size_t lineEnd = header.find("\r\n", from);
        if (lineEnd == std::string::npos) lineEnd = header.size();
        std::string_view line(header.data() + from, lineEnd - from);
        if (line.starts_with(kLengthField)) {
            line.remove_prefix(kLengthField.size());
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            std::size_t length = 0;
            const auto [at, ec] = std::from_chars(line.data(), line.data() + line.size(), length);
            // The value must be digits to the end of the line: "-1", "12x" and a number too large
            // for size_t are refused.
            if (ec != std::errc() || at != line.data() + line.size()) {
                error_ = "a Content-Length that is no number";
                return false;
            }
            if (length > kMaxBody) {
                error_ = "a message body longer than " + std::to_string(kMaxBody) + " bytes";
                return false;
            }
            bodyLength_ = length;
        }
        // Skips the "\r\n". After the last line this goes past the end of the header, which stops
        // the loop.
        from = lineEnd + 2;
    }
    if (!bodyLength_) {
        error_ = "a message header without Content-Length";
        return false;
    }
    buffer_.erase(0, end + kHeaderEnd.size());
    return true;
}

std::optional<nlohmann::json> DapStream::next() {
    if (broken()) return std::nullopt;
    if (!bodyLength_ && !readHeader()) return std::nullopt;
    if (buffer_.size() < *bodyLength_) return std::nullopt;
    const std::string body = buffer_.substr(0, *bodyLength_);
    buffer_.erase(0, *bodyLength_);
    // Cleared so that the next call reads a header again; the bytes left in the buffer begin the
    // next message.
    bodyLength_.reset();
    nlohmann::json message;
    try {
        message = engine::JsonReader::parse(body, "a debugger message");
    } catch (const engine::JsonError& e) {
        error_ = e.what();
        return std::nullopt;
    }
    if (!message.is_object()) {
        error_ = "a message body that is no JSON object";
        return std::nullopt;
    }
    return message;
}

std::string DapStream::frame(const nlohmann::json& message) {
    // Invalid UTF-8 is replaced instead of making dump() throw. The length counts bytes, not
    // characters: {"a":1} is sent with Content-Length 7.
    const std::string body = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace debugger
