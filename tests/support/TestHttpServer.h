#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A real HTTP server on 127.0.0.1 at a free port, serving on a thread of its own from start() to
// its destruction. Routes are added through server() before start(). One worker serves one request
// per connection, one after another, so that the server's threads never share its state (its
// library is not built for ThreadSanitizer, which then cannot see how they hand work over).
class TestHttpServer {
public:
    // One request as a route saw it (see record()).
    struct Seen {
        std::string method;
        std::string path;
        std::string contentType;
        std::string contentLength;  // the header as sent; empty when absent
        std::string body;
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    httplib::Server& server() { return server_; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    // Starts serving; returns once the server takes requests.
    void start();

    // For routes: notes the request for seen(), from the server's thread.
    void record(const httplib::Request& request);
    std::vector<Seen> seen() const;
    // For routes that never answer: holds the server's thread until the server goes away (bounded,
    // so that a client that never gives up cannot keep the test process alive).
    void holdUntilClosing();
    // For routes of a peer that never finishes: the answer's body comes one byte per `every`,
    // without end, until the client goes or the server does.
    void trickle(httplib::Response& response, std::chrono::milliseconds every);

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable closing_;
    bool closed_ = false;
    std::vector<Seen> seen_;
};

} // namespace testsupport
