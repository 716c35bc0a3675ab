#pragma once
#include <chrono>
#include <optional>
#include <string>

#include <asio/ip/tcp.hpp>
#include <nlohmann/json.hpp>

#include "platform/debugger/DapStream.h"

namespace debugger {

// The debugger's one client: a connected loopback socket whose bytes DapStream turns into
// messages. Reading never blocks (a frame looks at what has arrived), and waiting is bounded
// (while the scripts are stopped). Writing blocks, for at most kSendLimit; a client that takes
// nothing for that long is closed. Main thread only.
class DapChannel {
public:
    static constexpr std::chrono::seconds kSendLimit{5};

    explicit DapChannel(asio::ip::tcp::socket socket);
    ~DapChannel();
    DapChannel(const DapChannel&) = delete;
    DapChannel& operator=(const DapChannel&) = delete;

    // Takes in what has arrived; false once the client is gone or broke the protocol.
    bool receive();
    // Waits until bytes arrive, the client goes, or `limit` passes.
    void wait(std::chrono::milliseconds limit);
    std::optional<nlohmann::json> next() { return stream_.next(); }
    void send(const nlohmann::json& message);

    bool open() const { return open_; }
    // Why the client is gone ("the client closed the connection", the protocol fault).
    const std::string& closedBecause() const { return closedBecause_; }
    void close(const std::string& why);
    std::string peer() const { return peer_; }

private:
    asio::ip::tcp::socket socket_;
    DapStream stream_;
    bool open_ = true;
    std::string closedBecause_;
    std::string peer_;
};

} // namespace debugger
