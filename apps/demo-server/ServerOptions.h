#pragma once
#include <optional>
#include <string>
#include <vector>

namespace demo {

// The demo server's command line.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int tcpPort = 7301;   // 0 picks a free port
    int httpPort = 7302;  // 0 picks a free port
    std::string updateDir;  // a signed resource folder made by bundletool; empty: no update offered
    std::string newsFile;   // the news text; empty: the built-in one
    double heartbeatSeconds = 5;   // told to clients at login; a client silent for 3 intervals is closed
    double pushEverySeconds = 10;  // interval of the notices pushed to logged-in clients
    std::optional<double> seconds;  // stop after this long
    bool help = false;
    bool version = false;

    // The options, or nothing with `error` set to the reason.
    static std::optional<ServerOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
    static std::string helpText();
};

} // namespace demo
