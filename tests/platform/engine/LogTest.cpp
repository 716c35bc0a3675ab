/*
 * Checks what Log writes to its file and hands to its listeners, including when several threads
 * are involved. The file tests log through a LogCapture, detach the file and then read it back.
 * The listener tests hold a writer thread inside a callback with a pair of promises: one reports
 * that the call has begun, the other lets it go on. That fixes the moment at which a listener is
 * removed. Log is used through static calls, so each test undoes the settings and listeners it
 * added.
 */
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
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
    // An empty path detaches the file before it is read back.
    Log::setFile("");
    // The level stands once per entry, not once per line: the second line of the error has no
    // prefix.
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
                // Thread and line number make each text unique, and the 40 trailing x's show
                // whether the end of an entry was cut off or mixed with another.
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
    // 8 threads with 500 lines each give 4000 different texts. A lost or doubled entry would make
    // the set or the capture's count differ from that.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(capture.entries().size(), static_cast<std::size_t>(kThreads * kLines));
}

// ---- removing listeners ----

using namespace std::chrono_literals;

// The console stays quiet while listeners are tested without a capture.
class LogListenerTest : public ::testing::Test {
protected:
    LogListenerTest() { Log::setConsole(false); }
    ~LogListenerTest() override { Log::setConsole(true); }
};

TEST_F(LogListenerTest, AListenerRemovedWhileAnEntryIsBeingHandedOutIsNotCalledForIt) {
    std::promise<void> inside, go;
    // Shared, so that the listener can wait on it through a plain reference without using the
    // future up.
    auto released = go.get_future().share();
    std::atomic<int> laterCalls{0};
    bool first = true;
    const std::size_t blocker = Log::addListener([&](LogLevel, const std::string&, const std::string&) {
        // Only the first call blocks. A second one would set the promise again, which throws.
        if (!std::exchange(first, false)) return;
        inside.set_value();
        released.wait();
    });
    const std::size_t later = Log::addListener([&](LogLevel, const std::string&, const std::string&) { ++laterCalls; });
    std::thread writer([] { Log::info("handed out to both"); });
    ASSERT_EQ(inside.get_future().wait_for(10s), std::future_status::ready);
    Log::removeListener(later);  // the writer holds both listeners, and is inside the first
    // The writer has to be let go before the join, or both threads would wait for each other.
    go.set_value();
    writer.join();
    // The listeners capture this test's locals by reference, so they must be gone before the test
    // returns.
    Log::removeListener(blocker);
    EXPECT_EQ(laterCalls.load(), 0);
}

TEST_F(LogListenerTest, RemovalWaitsForACallUnderWayOnAnotherThread) {
    std::promise<void> inside, go;
    auto released = go.get_future().share();
    std::atomic<bool> callFinished{false};
    std::atomic<int> calls{0};
    const std::size_t id = Log::addListener([&](LogLevel, const std::string&, const std::string&) {
        if (calls++ > 0) return;
        inside.set_value();
        released.wait();
        callFinished = true;
    });
    std::thread writer([] { Log::info("slow listener"); });
    ASSERT_EQ(inside.get_future().wait_for(10s), std::future_status::ready);
    // With launch::async the removal runs on its own thread at once; a deferred task would report
    // "deferred" below instead of a timeout.
    auto removal = std::async(std::launch::async, [&] {
        Log::removeListener(id);
        // Read right after the removal returns: true only if the removal waited until the listener
        // had run to its last line.
        return callFinished.load();
    });
    EXPECT_EQ(removal.wait_for(200ms), std::future_status::timeout) << "removal returned while the call was under way";
    go.set_value();
    ASSERT_EQ(removal.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(removal.get()) << "the call had finished when the removal returned";
    writer.join();
    Log::info("after the removal");
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(LogListenerTest, AListenerMayRemoveItselfAndLogInsideItsCall) {
    std::size_t id = 0;
    int calls = 0;
    // The id is captured by reference because it is known only once addListener has returned.
    id = Log::addListener([&](LogLevel, const std::string& message, const std::string&) {
        ++calls;
        // Ends the nested call for "logged from inside"; without it the listener would log itself
        // into endless recursion.
        if (message != "remove yourself") return;
        Log::info("logged from inside");  // reaches this listener again, on the same thread
        // A removal waits for calls on other threads, but here it must not wait for the call it is
        // made from, or it would never return.
        Log::removeListener(id);
    });
    Log::info("remove yourself");
    Log::info("not seen");
    // One call for "remove yourself" and one for the entry logged inside it; "not seen" comes
    // after the removal.
    EXPECT_EQ(calls, 2);
}

TEST(LogTest, UnopenableFileIsRefused) {
    EXPECT_FALSE(Log::setFile("/nonexistent-dir/x/log.txt"));
}

} // namespace
