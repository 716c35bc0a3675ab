#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/ScriptComponent.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class Receiver : public ScriptComponent {
public:
    std::vector<std::pair<std::string, std::string>> got;
    std::thread::id thread;
    bool receiveMessage(const std::string& method, const std::string& arg) override {
        if (method != "OnSdkMessage") return false;
        got.emplace_back(method, arg);
        thread = std::this_thread::get_id();
        return true;
    }
};

TEST(MessageTest, MessagesFromOtherThreadsArriveOnTheMainThreadInOrder) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx;
    auto* r = fx.engine().createObject("ExternalInterface")->addComponent<Receiver>();
    std::thread sender([&] {
        fx.engine().sendMessage("ExternalInterface", "OnSdkMessage", "first");
        fx.engine().sendMessage("ExternalInterface", "OnSdkMessage", "");
        fx.engine().sendMessage("ExternalInterface", "Unknown", "x");
        fx.engine().sendMessage("Nobody", "OnSdkMessage", "y");
    });
    sender.join();
    EXPECT_TRUE(r->got.empty()) << "delivery waits for the next frame";
    fx.frame();
    ASSERT_EQ(r->got.size(), 2u);
    EXPECT_EQ(r->got[0].second, "first");
    EXPECT_EQ(r->got[1].second, "");
    EXPECT_EQ(r->thread, std::this_thread::get_id());
    EXPECT_TRUE(log.contains("Unknown has no receiver"));
    EXPECT_TRUE(log.contains("no object named 'Nobody'"));
}

TEST(MessageTest, FramePumpsRunEveryFrameUntilRemoved) {
    testsupport::EngineFixture fx;
    int runs = 0;
    const auto id = fx.engine().addFramePump([&] { ++runs; });
    fx.frames(3);
    fx.engine().removeFramePump(id);
    fx.frames(2);
    EXPECT_EQ(runs, 3);
}

} // namespace
