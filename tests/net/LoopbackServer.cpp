/*
 * Plays the server side of one TCP connection for tests, on plain POSIX sockets. The constructor
 * binds and listens, accept() takes a connection and makes it non-blocking, and the send and
 * receive methods then work on that client descriptor, so accept() has to succeed before them.
 * Each timeout becomes one deadline on the steady clock, shared by all the waits of that call, and
 * the waiting itself is done in poll().
 */
#include "net/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace nettest {

namespace {

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// A colon marks the text as IPv6, since dotted IPv4 has none. Only numeric addresses parse:
// "localhost" takes the IPv4 branch and throws.
Address makeAddress(const std::string& text, int port) {
    Address a;
    if (text.find(':') != std::string::npos) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) != 1) throw std::invalid_argument("bad address " + text);
        a.length = sizeof(sockaddr_in6);
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&a.storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) != 1) throw std::invalid_argument("bad address " + text);
        a.length = sizeof(sockaddr_in);
    }
    return a;
}

// Asks the kernel, because after a bind to port 0 only it knows the port it picked.
int boundPort(int fd) {
    sockaddr_storage s{};
    socklen_t length = sizeof(s);
    getsockname(fd, reinterpret_cast<sockaddr*>(&s), &length);
    if (s.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&s)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&s)->sin_port);
}

// Also true on a hang-up or error, which poll() reports unasked; the caller's next socket call
// then finds out which.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Less than one millisecond left is cut to 0 and counts as expired. A negative value must not
    // reach poll(), which would wait without limit.
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, static_cast<int>(left.count())) > 0;
}

} // namespace

LoopbackServer::LoopbackServer(const std::string& address, int port, int receiveBuffer) : address_(address) {
    const Address a = makeAddress(address, port);
    listener_ = ::socket(a.storage.ss_family, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (receiveBuffer > 0) ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&a.storage), a.length) != 0 ||
        ::listen(listener_, 4) != 0) {
        // Saved first, because close() may change errno. The destructor does not run when a
        // constructor throws, so the descriptor is closed here.
        const std::string why = std::strerror(errno);
        ::close(listener_);
        throw std::runtime_error("listen on " + address + ": " + why);
    }
    port_ = boundPort(listener_);
}

LoopbackServer::~LoopbackServer() {
    if (client_ >= 0) ::close(client_);
    if (listener_ >= 0) ::close(listener_);
}

bool LoopbackServer::accept(std::chrono::milliseconds timeout) {
    if (!waitFor(listener_, POLLIN, std::chrono::steady_clock::now() + timeout)) return false;
    client_ = ::accept(listener_, nullptr, nullptr);
    // The client is made non-blocking below, so that a full or empty socket gives EAGAIN instead
    // of holding a call past its deadline.
    if (client_ < 0) return false;
    ::fcntl(client_, F_SETFL, ::fcntl(client_, F_GETFL) | O_NONBLOCK);
    return true;
}

// ---- sending ----

bool LoopbackServer::send(const std::vector<std::uint8_t>& bytes, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and end the test process.
        const ssize_t n = ::send(client_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return false;
        } else if (!waitFor(client_, POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

void LoopbackServer::queue(const std::vector<std::uint8_t>& bytes) {
    queued_.insert(queued_.end(), bytes.begin(), bytes.end());
}

void LoopbackServer::sendSome() {
    while (sent_ < queued_.size()) {
        // Starts at sent_, so the next call goes on where a partial send stopped.
        const ssize_t n = ::send(client_, queued_.data() + sent_, queued_.size() - sent_, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent_ += static_cast<std::size_t>(n);
    }
}

// ---- receiving ----

std::vector<std::uint8_t> LoopbackServer::receive(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::uint8_t> out(count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::recv(client_, out.data() + done, count - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(client_, POLLIN, deadline)) {
            // Reached on an orderly close (0), a real error or the deadline; the bytes read so far
            // are still returned.
            break;
        }
    }
    out.resize(done);
    return out;
}

std::vector<std::uint8_t> LoopbackServer::receiveFor(std::chrono::milliseconds window) {
    const auto deadline = std::chrono::steady_clock::now() + window;
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[4096];
    while (waitFor(client_, POLLIN, deadline)) {
        const ssize_t n = ::recv(client_, chunk, sizeof(chunk), 0);
        // A close or an error ends the window early.
        if (n <= 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

// ---- closing ----

bool LoopbackServer::clientClosed() {
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(client_, chunk, sizeof(chunk), MSG_DONTWAIT);
        // Waiting bytes have to be drained first, since recv() reports the close only after them.
        if (n > 0) continue;
        // A reset counts as closed too; only a call that would block means the client is still
        // there.
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
}

void LoopbackServer::closeClient() {
    if (client_ < 0) return;
    ::close(client_);
    // Makes hasClient() false and keeps the destructor from closing a descriptor number that may
    // belong to another socket by then.
    client_ = -1;
}

void LoopbackServer::resetClient() {
    if (client_ < 0) return;
    // Linger switched on with a time of 0 makes close() drop unsent data and send RST instead of
    // FIN.
    const linger abort{1, 0};
    ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    ::close(client_);
    client_ = -1;
}

} // namespace nettest

namespace net {

} // namespace net
