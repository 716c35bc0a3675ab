#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "platform/web/TransferDriver.h"

namespace webtest {

TestHttpServer::TestHttpServer() {
    // One worker, one request per connection: requests are served one after another, and the
    // server's own threads never share its state (its library is not built for ThreadSanitizer,
    // which then cannot see how its threads hand work to each other).
    server_.new_task_queue = [] { return new httplib::ThreadPool(1); };  // the server owns its queue
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server cannot bind 127.0.0.1");
}

void TestHttpServer::start() {
    // bind_to_any_port already listens, so requests queue until the loop accepts them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is lost on a server whose loop has not begun, so the loop must be running first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("test server did not start");
        std::this_thread::yield();
    }
}

TestHttpServer::~TestHttpServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

int refusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

std::string unresolvableHost() { return std::string(70, 'x') + ".invalid"; }

bool runUntil(engine::Engine& engine, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto driver = web::TransferDriver::of(engine);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        driver->waitForActivity(std::chrono::milliseconds(20));
        engine.step(1.0 / 60.0);
    }
    return true;
}

} // namespace webtest
