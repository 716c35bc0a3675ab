#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace debugger {

// The Debug Adapter Protocol's framing: each message is "Content-Length: N\r\n\r\n" followed by N
// bytes of JSON. Bytes go in as they arrive, in pieces of any size; whole messages come out. A
// header longer than kMaxHeader, a body longer than kMaxBody, a header without a length or a body
// that is not JSON puts the stream in a broken state: the peer is not speaking the protocol.
class DapStream {
public:
    static constexpr std::size_t kMaxHeader = 1024;
    static constexpr std::size_t kMaxBody = 16u << 20;

    void feed(std::string_view bytes);
    // The next whole message, or nothing until more bytes arrive (or when broken).
    std::optional<nlohmann::json> next();
    bool broken() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // A message framed for sending.
    static std::string frame(const nlohmann::json& message);

private:
    bool readHeader();

    std::string buffer_;
    std::optional<std::size_t> bodyLength_;
    std::string error_;
};

} // namespace debugger
