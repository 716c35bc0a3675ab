/*
 * Speaks the Debug Adapter Protocol over one blocking loopback socket, on the caller's thread.
 * Requests go out with rising sequence numbers, and incoming bytes gather in buffer_ until a whole
 * message can be cut out and parsed. Parsed messages stay in received_, with a parallel used_ flag
 * that marks those already handed to a wait. Bytes are read from the socket only during a wait, so
 * received() grows only then.
 */
#include "DapClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace apptest {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

DapClient::DapClient(int port, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return;
        ::close(fd_);
        // Keeps connected() false between attempts and the destructor from closing this descriptor
        // again.
        fd_ = -1;
        // Not listening yet: the runner opens its port while it starts.
        std::this_thread::sleep_for(20ms);
    }
}

DapClient::~DapClient() {
    if (fd_ >= 0) ::close(fd_);
}

int DapClient::send(const std::string& command, json arguments) {
    const int seq = seq_++;
    const std::string body =
        json{{"seq", seq}, {"type", "request"}, {"command", command}, {"arguments", arguments}}.dump();
    const std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would kill
    // the test process.
    if (fd_ >= 0) ::send(fd_, message.data(), message.size(), MSG_NOSIGNAL);
    return seq;
}

bool DapClient::readMessage(Clock::time_point deadline) {
    while (true) {
        const auto end = buffer_.find("\r\n\r\n");
        if (end != std::string::npos) {
            const auto colon = buffer_.find(':');
            const std::size_t length = std::stoul(buffer_.substr(colon + 1, end - colon - 1));
            // For "Content-Length: 17", end is 18, the body starts at 22 and 39 bytes must be
            // buffered; with fewer, the loop reads on.
            if (buffer_.size() >= end + 4 + length) {
                received_.push_back(json::parse(buffer_.substr(end + 4, length)));
                used_.push_back(false);
                buffer_.erase(0, end + 4 + length);
                return true;
            }
        }
        // Checked after the buffer, so a message already complete is delivered even past the
        // deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (fd_ < 0 || left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char chunk[8192];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

json DapClient::waitFor(const std::function<bool(const json&)>& wanted, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Each wait scans from the oldest message, since an event may have arrived while a response
    // was awaited. At the end of the list, one successful read adds exactly the element i refers
    // to.
    for (std::size_t i = 0;; ++i) {
        if (i == received_.size() && !readMessage(deadline)) return json();
        if (!used_[i] && wanted(received_[i])) {
            used_[i] = true;
            return received_[i];
        }
    }
}

json DapClient::response(int seq, std::chrono::milliseconds timeout) {
    return waitFor(
        [seq](const json& m) { return m.value("type", "") == "response" && m.value("request_seq", 0) == seq; },
        timeout);
}

json DapClient::request(const std::string& command, json arguments) {
    return response(send(command, std::move(arguments)));
}

json DapClient::event(const std::string& name, std::chrono::milliseconds timeout) {
    return waitFor([&name](const json& m) { return m.value("type", "") == "event" && m.value("event", "") == name; },
                   timeout);
}

} // namespace apptest
