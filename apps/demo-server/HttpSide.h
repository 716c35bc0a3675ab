#pragma once
#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

#include "HotUpdateFolder.h"
#include "RequestLog.h"

namespace demo {

// The server's HTTP side, on a thread of its own:
//   GET /news            the news text (text/plain; charset=utf-8)
//   GET /update/PATH     version.txt, files.txt and the files files.txt lists, from the update folder
// Everything else is 404. Each request is logged with its answer's status and size.
class HttpSide {
public:
    HttpSide(RequestLog& log, std::string news, const HotUpdateFolder& update);
    ~HttpSide();
    HttpSide(const HttpSide&) = delete;
    HttpSide& operator=(const HttpSide&) = delete;

    // Binds to host:port (0 picks a free port); the bound port, or -1 when it cannot be bound.
    int bind(const std::string& host, int port);
    // Serves on its own thread until stop(); returns once it serves.
    void start();
    // Idempotent.
    void stop();

private:
    RequestLog& log_;
    std::string news_;
    const HotUpdateFolder& update_;
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> ended_{false};
};

} // namespace demo
