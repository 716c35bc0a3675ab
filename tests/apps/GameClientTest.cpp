#include "RunnerOptions.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "support/TempDir.h"

namespace {

struct Result {
    int status = -1;
    std::string output;
};

Result runGameClient(const std::string& args) {
    const std::string command = std::string(GAMECLIENT_EXE) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    Result r;
    std::array<char, 512> buf{};
    while (pipe && std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    const int raw = pipe ? ::pclose(pipe) : -1;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(RunnerOptionsTest, BadCommandLinesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{}, "--builtin DIR is required"},
        {{"--builtin", "b"}, "--persistent DIR is required"},
        {{"--builtin", "b", "--persistent", "p", "--frames", "x"}, "--frames needs a whole number"},
        {{"--builtin", "b", "--persistent", "p", "--frames", "-3"}, "--frames needs a whole number"},
        {{"--builtin", "b", "--persistent", "p", "--fixed-delta", "0"}, "--fixed-delta needs a positive"},
        {{"--builtin", "b", "--persistent", "p", "--colour"}, "missing value after --colour"},
        {{"--builtin", "b", "--persistent", "p", "--colour", "red"}, "unknown option --colour"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RunnerOptions::parse(c.args, error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    auto ok = RunnerOptions::parse({"--builtin", "b", "--persistent", "p", "--frames", "5", "--fixed-delta", "0.016"}, error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(*ok->frames, 5);
    EXPECT_DOUBLE_EQ(*ok->fixedDelta, 0.016);
}

TEST(GameClientTest, RunsFixedFramesAndCreatesThePersistentDirectory) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.file("builtin"));
    const Result r = runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("p/x") +
                                   " --frames 5 --fixed-delta 0.016 --log " + dir.file("log.txt"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("p/x")));
}

TEST(GameClientTest, MissingDirectoryOrBadArgumentsExitWithTwo) {
    testsupport::TempDir dir;
    Result r = runGameClient("--builtin " + dir.file("nope") + " --persistent " + dir.file("p"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("built-in directory"), std::string::npos) << r.output;
    r = runGameClient("--persistent " + dir.file("p"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("usage: gameclient"), std::string::npos) << r.output;
}

} // namespace
