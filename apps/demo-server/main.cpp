/*
 * Runs the demo server from its command line to its exit status. It loads the update folder and
 * the news, opens the game port, then the HTTP port, and logs the ready line only once both are
 * open. The signals, the time limit and the game server share one io_context, which runs on the
 * main thread until a stop; the HTTP side has its own start and stop around that.
 */
#include <asio.hpp>

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameServer.h"
#include "HotUpdateFolder.h"
#include "HttpSide.h"
#include "RequestLog.h"
#include "ServerOptions.h"

namespace {

const char* const kDefaultNews =
    "Demo server news\n"
    "The shop has a new iron sword.\n"
    "Double gold this weekend!\n";

// The reason and the usage go to stderr, apart from the log on stdout; the result is the exit
// status for main to return.
int badUsage(const std::string& reason) {
    std::cerr << "demo-server: " << reason << "\n" << demo::ServerOptions::usage() << "\n";
    return 2;
}

bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    // An empty file inserts nothing, which sets the fail bit on `text` and not on `in`, so empty
    // news still counts as read.
    text << in.rdbuf();
    out = text.str();
    return !in.bad();
}

std::chrono::milliseconds millis(double seconds) {
    // The cast truncates, so adding a half first rounds to the nearest millisecond: 0.0126 s
    // becomes 13.1, then 13, where truncation alone would give 12.
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
}

bool isLoopback(const std::string& host) {
    std::error_code ec;
    // Parses a numeric address and looks no name up, so "localhost" sets `ec`, counts as not
    // loopback and brings the warning in main.
    const auto address = asio::ip::make_address(host, ec);
    return !ec && address.is_loopback();
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = demo::ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return badUsage(error);
    if (options->help) {
        std::cout << demo::ServerOptions::helpText();
        return 0;
    }
    if (options->version) {
        std::cout << "demo-server " << GC_VERSION << "\n";
        return 0;
    }

    demo::RequestLog log(std::cout);
    demo::HotUpdateFolder update;
    if (!options->updateDir.empty()) {
        std::vector<std::string> warnings;
        try {
            update = demo::HotUpdateFolder::load(options->updateDir, warnings);
        } catch (const std::exception& e) {
            std::cerr << "demo-server: " << e.what() << "\n";
            return 2;
        }
        for (const std::string& w : warnings) log.line("warning: " + w);
        log.line("update " + update.version() + ": " + std::to_string(update.fileCount()) + " files, " +
                 std::to_string(update.byteCount()) + " bytes from " + options->updateDir);
    }
    std::string news = kDefaultNews;
    if (!options->newsFile.empty() && !readText(options->newsFile, news)) {
        std::cerr << "demo-server: the news file '" << options->newsFile << "' cannot be read\n";
        return 2;
    }

    asio::io_context io;
    // Before any other thread exists, so the signals reach the io_context whichever thread gets them.
    asio::signal_set signals(io, SIGINT, SIGTERM);
    demo::GameRules rules{millis(options->heartbeatSeconds), millis(options->pushEverySeconds), update.version(),
                          demo::demoShop()};
    demo::GameServer game(io, log, rules);
    int tcpPort = 0;
    try {
        // The returned port, not the requested one, goes into the ready line, which matters when 0
        // was asked for.
        tcpPort = game.listen(options->host, options->tcpPort);
    } catch (const std::exception& e) {
        std::cerr << "demo-server: cannot open the game port " << options->host << ":" << options->tcpPort << ": "
                  << e.what() << "\n";
        return 1;
    }
    demo::HttpSide http(log, news, update);
    const int httpPort = http.bind(options->host, options->httpPort);
    // Failure comes back as a negative port here, where the game side throws.
    if (httpPort < 0) {
        std::cerr << "demo-server: cannot open the HTTP port " << options->host << ":" << options->httpPort << "\n";
        return 1;
    }
    if (!isLoopback(options->host)) log.line("warning: listening on " + options->host + ": other machines can connect");
    http.start();

    // Called from handlers of `io`, so it runs on the main thread inside io.run(), which returns
    // after io.stop() without waiting for outstanding handlers.
    const auto stop = [&](const std::string& why) {
        log.line("stopping: " + why);
        game.stop();
        io.stop();
    };
    signals.async_wait([&](std::error_code ec, int signal) {
        // `ec` is set when the wait is cancelled, which is no request to stop.
        if (!ec) stop(signal == SIGINT ? "SIGINT" : "SIGTERM");
    });
    // Declared outside the `if` because destroying a timer cancels its wait.
    asio::steady_timer limit(io);
    if (options->seconds) {
        limit.expires_after(millis(*options->seconds));
        limit.async_wait([&](std::error_code ec) {
            if (!ec) stop("the time limit has passed");
        });
    }
    log.line("ready tcp=" + std::to_string(tcpPort) + " http=" + std::to_string(httpPort) + " on " + options->host);
    io.run();
    http.stop();
    log.line("stopped");
    return 0;
}
