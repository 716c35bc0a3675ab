#include "apps/DemoServerProcess.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

namespace apptest {

DemoServerProcess::DemoServerProcess(const std::vector<std::string>& extra) {
    std::vector<std::string> argv = {DEMO_SERVER_EXE, "--tcp-port", "0", "--http-port", "0"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    process_ = std::make_unique<ChildProcess>(argv);
    if (!process_->waitForOutput(" on 127.0.0.1\n")) {
        throw std::runtime_error("demo-server did not get ready:\n" + process_->output());
    }
    std::smatch m;
    const std::string& out = process_->output();
    if (!std::regex_search(out, m, std::regex("ready tcp=(\\d+) http=(\\d+)"))) {
        throw std::runtime_error("demo-server printed no ports:\n" + out);
    }
    tcpPort_ = std::stoi(m[1]);
    httpPort_ = std::stoi(m[2]);
}

// A server that does not end cleanly on SIGTERM (a sanitizer report ends it with another status)
// fails the test that ran it.
DemoServerProcess::~DemoServerProcess() {
    const auto status = stop();
    EXPECT_EQ(status, 0) << "demo-server did not stop cleanly:\n" << process_->output();
}

std::optional<int> DemoServerProcess::stop() { return process_->terminate(); }

} // namespace apptest
