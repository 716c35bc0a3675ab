#pragma once
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A real HTTP server on 127.0.0.1 (a free port) for the HTTP client's tests. Routes:
//   POST /echo            answers 200 with the request's body
//   POST /fail            answers 500 with the body "server says no"
//   GET  /binary          answers bytes with zeros and high bytes (binaryBody())
//   GET  /missing         answers 404 with a body
//   GET|POST /stall       sends nothing until the server goes away
// Every request is recorded.
class TestHttpServer {
public:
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

    std::string url(const std::string& path) const;
    std::vector<Seen> seen() const;
    static std::string binaryBody();
    // A port on 127.0.0.1 on which nothing listens.
    static int closedPort();

private:
    void record(const httplib::Request& request);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool closing_ = false;
    std::vector<Seen> seen_;
};

} // namespace testsupport
