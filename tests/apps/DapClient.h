#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace apptest {

using namespace std::chrono_literals;

// What an editor's debugger does to the runner: a client of the Debug Adapter Protocol on a
// loopback socket, with its own framing ("Content-Length: N" and a blank line before each JSON
// message). Every wait is bounded by a deadline and fails the test when it passes.
class DapClient {
public:
    // Connects to 127.0.0.1:port, trying again until `timeout` (the runner may not listen yet).
    DapClient(int port, std::chrono::milliseconds timeout = 10s);
    ~DapClient();
    DapClient(const DapClient&) = delete;
    DapClient& operator=(const DapClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    // Sends a request; returns its sequence number.
    int send(const std::string& command, nlohmann::json arguments = nlohmann::json::object());
    // The response to request `seq` (messages before it are kept for later waits); a null value
    // when the deadline passes.
    nlohmann::json response(int seq, std::chrono::milliseconds timeout = 10s);
    // send() and response() in one.
    nlohmann::json request(const std::string& command, nlohmann::json arguments = nlohmann::json::object());
    // The next event of that name.
    nlohmann::json event(const std::string& name, std::chrono::milliseconds timeout = 10s);
    // Every message received so far, in order.
    const std::vector<nlohmann::json>& received() const { return received_; }

private:
    nlohmann::json waitFor(const std::function<bool(const nlohmann::json&)>& wanted, std::chrono::milliseconds timeout);
    bool readMessage(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    int seq_ = 1;
    std::string buffer_;
    std::vector<nlohmann::json> received_;
    std::vector<bool> used_;
};

} // namespace apptest
