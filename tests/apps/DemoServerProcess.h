#pragma once
#include <memory>
#include <string>
#include <vector>

#include "apps/ChildProcess.h"

namespace apptest {

// The real demo-server binary on free loopback ports, ready when constructed: it has printed
// "ready tcp=N http=M". Stopped with SIGTERM by stop() or the destructor, which expects exit status 0.
class DemoServerProcess {
public:
    // `extra` options follow "--tcp-port 0 --http-port 0".
    explicit DemoServerProcess(const std::vector<std::string>& extra = {});
    ~DemoServerProcess();

    int tcpPort() const { return tcpPort_; }
    int httpPort() const { return httpPort_; }
    std::string httpUrl() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }
    ChildProcess& process() { return *process_; }
    // Stops the server and returns its exit status (nothing when it did not stop in time).
    std::optional<int> stop();

private:
    std::unique_ptr<ChildProcess> process_;
    int tcpPort_ = 0;
    int httpPort_ = 0;
};

} // namespace apptest
