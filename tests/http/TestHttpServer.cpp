#include "http/TestHttpServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace testsupport {

TestHttpServer::TestHttpServer() {
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_content(req.body, "application/json");
    });
    server_.Post("/fail", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.status = 500;
        res.set_content("server says no", "text/plain");
    });
    server_.Get("/binary", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_content(binaryBody(), "application/octet-stream");
    });
    server_.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    const auto stall = [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        std::unique_lock lock(mutex_);
        // Bounded, so that a client that never gives up cannot keep the test process alive.
        released_.wait_for(lock, std::chrono::seconds(60), [this] { return closing_; });
        res.set_content("too late", "text/plain");
    };
    server_.Get("/stall", stall);
    server_.Post("/stall", stall);

    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test HTTP server: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket listens from bind_to_any_port on: connections made before the loop runs wait in the
    // backlog. stop() is lost on a server whose loop has not begun, so the loop must be running
    // before the constructor returns, or a quick test's teardown waits for it forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            server_.stop();
            thread_.join();
            throw std::runtime_error("test HTTP server did not start");
        }
        std::this_thread::yield();
    }
}

TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<TestHttpServer::Seen> TestHttpServer::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

void TestHttpServer::record(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    seen_.push_back({request.method, request.path, request.get_header_value("Content-Type"),
                     request.get_header_value("Content-Length"), request.body});
}

std::string TestHttpServer::binaryBody() {
    std::string bytes;
    for (int i = 0; i < 512; ++i) bytes += static_cast<char>(i % 256);
    bytes += std::string("\0\0tail\0", 7);
    return bytes;
}

int TestHttpServer::closedPort() {
    // Bind a free port and close it again: nothing listens there right after.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("test HTTP server: no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace testsupport
