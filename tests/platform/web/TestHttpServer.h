#pragma once
#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"

namespace webtest {

// An HTTP server on 127.0.0.1 at a free port, serving on its own thread for the test's life.
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();

    httplib::Server& server() { return server_; }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Starts serving; routes are added before.
    void start();

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A port on 127.0.0.1 on which nothing listens (bound once, then closed).
int refusedPort();

// A host name that fails to resolve inside this machine's resolver (a label longer than DNS allows),
// so no lookup leaves the machine.
std::string unresolvableHost();

// Steps frames until `done` holds, waiting on the engine's transfers between frames; false after
// `seconds` of wall time.
bool runUntil(engine::Engine& engine, const std::function<bool()>& done, double seconds = 20);

} // namespace webtest
