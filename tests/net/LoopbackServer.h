#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nettest {

using namespace std::chrono_literals;

// A one-client TCP server on a loopback address, for tests. Every wait is bounded by a timeout.
class LoopbackServer {
public:
    // Listens on `address` ("127.0.0.1" or "::1"); port 0 picks a free one. A receiveBuffer above 0
    // sets SO_RCVBUF, inherited by the accepted client.
    explicit LoopbackServer(const std::string& address = "127.0.0.1", int port = 0, int receiveBuffer = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    const std::string& address() const { return address_; }

    // Accepts the one client; false after the timeout.
    bool accept(std::chrono::milliseconds timeout = 5000ms);
    bool hasClient() const { return client_ >= 0; }

    // Sends every byte; false when the timeout passes first.
    bool send(const std::vector<std::uint8_t>& bytes, std::chrono::milliseconds timeout = 5000ms);
    // Queues bytes for sendSome(), which sends what the socket takes now without waiting.
    void queue(const std::vector<std::uint8_t>& bytes);
    void sendSome();
    bool queueEmpty() const { return sent_ == queued_.size(); }

    // Reads exactly `count` bytes; returns fewer when the timeout passes or the client closes.
    std::vector<std::uint8_t> receive(std::size_t count, std::chrono::milliseconds timeout = 5000ms);
    // Everything that arrives within `window` (used only to show that nothing more comes).
    std::vector<std::uint8_t> receiveFor(std::chrono::milliseconds window);

    // Whether the client has closed its side (what it sent before is read and dropped); does not wait.
    bool clientClosed();

    // Closes the client connection in order (FIN).
    void closeClient();
    // Drops the client connection with a reset (RST).
    void resetClient();

private:
    std::string address_;
    int port_ = 0;
    int listener_ = -1;
    int client_ = -1;
    std::vector<std::uint8_t> queued_;
    std::size_t sent_ = 0;
};

} // namespace nettest

namespace net {

} // namespace net
