#include "support/TestHttpServer.h"

#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {
// How long start() waits for the server's loop, and a held route for the server to go.
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kHoldLimit = std::chrono::seconds(60);
} // namespace

TestHttpServer::TestHttpServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(1); };  // the server owns its queue
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test HTTP server: cannot bind 127.0.0.1");
}

void TestHttpServer::start() {
    // bind_to_any_port already listens, so requests queue until the loop accepts them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is lost on a server whose loop has not begun, so the loop must be running before this
    // returns, or a quick test's teardown waits for it forever.
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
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
        closed_ = true;
    }
    closing_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::record(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    seen_.push_back({request.method, request.path, request.get_header_value("Content-Type"),
                     request.get_header_value("Content-Length"), request.body});
}

std::vector<TestHttpServer::Seen> TestHttpServer::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

void TestHttpServer::holdUntilClosing() {
    std::unique_lock lock(mutex_);
    closing_.wait_for(lock, kHoldLimit, [this] { return closed_; });
}

void TestHttpServer::trickle(httplib::Response& response, std::chrono::milliseconds every) {
    response.set_chunked_content_provider("text/plain", [this, every](std::size_t, httplib::DataSink& sink) {
        if (!sink.write(".", 1)) return false;
        std::unique_lock lock(mutex_);
        return !closing_.wait_for(lock, every, [this] { return closed_; });
    });
}

} // namespace testsupport
