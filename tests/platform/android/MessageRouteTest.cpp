/*
 * Checks the path of a message from a native thread to a script component on the main thread.
 * While a route is open, deliver accepts a text for a named object from whichever thread calls it,
 * and the next engine frame hands it to the component's receiveMessage. The Inbox component
 * records what arrived and on which thread. The tests vary when routes open and close around that
 * hand-over.
 */
#include "platform/android/MessageRoute.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/GameObject.h"
#include "platform/engine/ScriptComponent.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

class Inbox : public engine::ScriptComponent {
public:
    std::vector<std::string> texts;
    std::vector<std::thread::id> threads;
    // Appends without a lock, which holds because delivery happens inside a frame and the tests
    // read the vectors between frames.
    bool receiveMessage(const std::string& method, const std::string& argument) override {
        if (method != "OnSdkMessage") return false;
        texts.push_back(argument);
        threads.push_back(std::this_thread::get_id());
        return true;
    }
};

class MessageRouteTest : public ::testing::Test {
protected:
    // Members are built in this order: the capture runs before the engine starts and outlasts it,
    // and inbox needs fx to exist already.
    testsupport::LogCapture log;
    testsupport::EngineFixture fx;
    Inbox* inbox = fx.engine().createObject("ExternalInterface")->addComponent<Inbox>();
};

TEST_F(MessageRouteTest, WithoutOpenRouteMessagesAreDroppedWithAWarning) {
    EXPECT_FALSE(android::MessageRoute::deliver("ExternalInterface", "OnSdkMessage", "lost"));
    fx.frames(2);
    EXPECT_TRUE(inbox->texts.empty());
    EXPECT_TRUE(log.contains("native message OnSdkMessage for 'ExternalInterface' dropped"));
}

TEST_F(MessageRouteTest, MessagesFromManyThreadsArriveOnTheMainThreadAtTheNextFrame) {
    auto route = android::MessageRoute::openFor(fx.engine());
    EXPECT_EQ(android::MessageRoute::openFor(fx.engine()), route) << "one route per engine";
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                android::MessageRoute::deliver("ExternalInterface", "OnSdkMessage",
                                               std::to_string(t) + ":" + std::to_string(i));
            }
        });
    }
    for (auto& s : senders) s.join();
    EXPECT_TRUE(inbox->texts.empty()) << "delivery waits for the next frame";
    fx.frame();
    ASSERT_EQ(inbox->texts.size(), static_cast<std::size_t>(kThreads * kEach));
    for (const auto& id : inbox->threads) EXPECT_EQ(id, std::this_thread::get_id());
    // Each sender's messages keep their order.
    std::vector<int> next(kThreads, 0);
    // Senders may interleave, but each one's numbers must rise by one. With next[2] at 0, the
    // first text from sender 2 must be "2:0", and the one after it "2:1".
    for (const std::string& text : inbox->texts) {
        const int t = std::stoi(text.substr(0, text.find(':')));
        EXPECT_EQ(text, std::to_string(t) + ":" + std::to_string(next[t]++));
    }
}

TEST_F(MessageRouteTest, ClosingTheRouteStopsDeliveryWhileSendersRun) {
    auto route = android::MessageRoute::openFor(fx.engine());
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        while (!stop) android::MessageRoute::deliver("ExternalInterface", "OnSdkMessage", "x");
    });
    fx.frames(3);
    route.reset();
    // The sender is stopped only after the route has gone, so deliver keeps being called across
    // the closing.
    stop = true;
    sender.join();
    // Gives anything still waiting its chance to arrive, so that the count taken next is final.
    fx.frame();
    const std::size_t delivered = inbox->texts.size();
    EXPECT_FALSE(android::MessageRoute::deliver("ExternalInterface", "OnSdkMessage", "after"));
    fx.frames(2);
    EXPECT_EQ(inbox->texts.size(), delivered);
}

TEST_F(MessageRouteTest, AnOlderRouteClosingLeavesTheNewerOneOpen) {
    auto older = std::make_unique<android::MessageRoute>(fx.engine());
    auto newer = android::MessageRoute::openFor(fx.engine());
    // If closing cleared the open route without checking that it was its own, the deliver below
    // would return false.
    older.reset();
    EXPECT_TRUE(android::MessageRoute::deliver("ExternalInterface", "OnSdkMessage", "still open"));
    fx.frame();
    EXPECT_EQ(inbox->texts, std::vector<std::string>{"still open"});
}

} // namespace
