/*
 * Carries debugger messages over one TCP socket. receive() moves the bytes that have arrived into
 * the stream, next() takes whole messages out, and send() frames and writes one. Failures on the
 * way end in close(), which keeps the reason for closedBecause().
 */
#include "platform/debugger/DapChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <array>

#include <asio/write.hpp>

namespace debugger {

DapChannel::DapChannel(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {
    std::error_code ec;
    const auto endpoint = socket_.remote_endpoint(ec);
    // The client may already be gone, in which case the address is unknown and "?" stands in.
    peer_ = ec ? "?" : endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
    // A blocking send gives up instead of holding the game for good.
    timeval limit{static_cast<time_t>(kSendLimit.count()), 0};
    ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

DapChannel::~DapChannel() { close("the debugger stopped"); }

bool DapChannel::receive() {
    while (open_) {
        pollfd fd{socket_.native_handle(), POLLIN, 0};
        // A zero timeout only asks whether something is there, so the read that follows finds data
        // or the end of the connection and does not wait.
        if (::poll(&fd, 1, 0) <= 0) break;
        std::array<char, 64 * 1024> buffer;
        std::error_code ec;
        const std::size_t n = socket_.read_some(asio::buffer(buffer), ec);
        if (ec || n == 0) {
            close(ec == asio::error::eof || n == 0 ? "the client closed the connection" : ec.message());
            break;
        }
        stream_.feed(std::string_view(buffer.data(), n));
    }
    // Messages are parsed in next(), so a fault found there closes the channel at the following
    // receive().
    if (open_ && stream_.broken()) close("the client broke the protocol: " + stream_.error());
    return open_;
}

void DapChannel::wait(std::chrono::milliseconds limit) {
    if (!open_) return;
    // The outcome is not looked at; the next receive() finds out whether data came or the client
    // left.
    pollfd fd{socket_.native_handle(), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(limit.count()));
}

void DapChannel::send(const nlohmann::json& message) {
    if (!open_) return;
    std::error_code ec;
    asio::write(socket_, asio::buffer(DapStream::frame(message)), ec);
    if (ec) close("the client takes no messages: " + ec.message());
}

void DapChannel::close(const std::string& why) {
    // Only the first call counts, so the destructor cannot overwrite an earlier reason. Messages
    // already received stay in the stream and can still be taken with next().
    if (!open_) return;
    open_ = false;
    closedBecause_ = why;
    std::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
}

} // namespace debugger
