#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/engine/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TEST(LogTest, LinesCarryTheirLevelPrefix) {
    testsupport::TempDir dir;
    testsupport::LogCapture capture;
    ASSERT_TRUE(Log::setFile(dir.file("log.txt")));
    Log::info("hello");
    Log::warning("careful");
    Log::error("broken\nsecond line");
    Log::setFile("");
    EXPECT_EQ(FileSystem::readFile(dir.file("log.txt")), "INFO hello\nWARN careful\nERROR broken\nsecond line\n");
    ASSERT_EQ(capture.entries().size(), 3u);
    EXPECT_EQ(capture.entries()[1].level, LogLevel::Warning);
}

TEST(LogTest, EntriesFromManyThreadsStayWhole) {
    testsupport::TempDir dir;
    testsupport::LogCapture capture;
    ASSERT_TRUE(Log::setFile(dir.file("log.txt")));
    constexpr int kThreads = 8, kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                Log::write(i % 2 ? LogLevel::Warning : LogLevel::Info,
                           "thread " + std::to_string(t) + " line " + std::to_string(i) + " " + std::string(40, 'x'));
            }
        });
    }
    for (auto& th : threads) th.join();
    Log::setFile("");
    std::istringstream in(FileSystem::readFile(dir.file("log.txt")));
    std::set<std::string> seen;
    std::string line;
    while (std::getline(in, line)) {
        ASSERT_TRUE(line.rfind("INFO thread ", 0) == 0 || line.rfind("WARN thread ", 0) == 0) << line;
        ASSERT_EQ(line.substr(line.size() - 40), std::string(40, 'x')) << line;
        seen.insert(line);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(capture.entries().size(), static_cast<std::size_t>(kThreads * kLines));
}

TEST(LogTest, UnopenableFileIsRefused) {
    EXPECT_FALSE(Log::setFile("/nonexistent-dir/x/log.txt"));
}

} // namespace
