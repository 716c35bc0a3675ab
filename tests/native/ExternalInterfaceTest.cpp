#include "native/ExternalInterface.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/android/JavaError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace native {

namespace {

// These tests run without a Java VM, as a machine without Java would.
class ExternalInterfaceTest : public ::testing::Test {
protected:
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installFrameworkServices};
};

TEST_F(ExternalInterfaceTest, ConstantsAreTheNativeInterfacesNames) {
    // The values are written out as literals, so that changing a constant fails here and does not
    // silently alter what is exchanged with Java.
    EXPECT_EQ(ExternalInterface::RECV_METHOD_NAME, "OnPluginMessage");
    EXPECT_EQ(ExternalInterface::METHOD_NAME, "method_name");
    EXPECT_EQ(ExternalInterface::METHOD_PARAMS, "method_params");
    EXPECT_EQ(ExternalInterface::MESSAGE_METHOD_NAME, "OnGameMessage");
    EXPECT_EQ(ExternalInterface::INTERFACE_METHOD_NAME, "CallNativeInterface");
}

TEST_F(ExternalInterfaceTest, EnvelopeKeepsMemberOrderAndCarriesTheParameterAsText) {
    // In the last case the byte 0xff is not valid UTF-8 and becomes the replacement character, the
    // bytes ef bf bd, instead of raising an error. Its literals are split before the b, because b
    // is a hex digit and would otherwise be read as part of the escape.
    struct Case {
        std::string method;
        std::string param;
        std::string envelope;
    } cases[] = {
        {"Login", R"({"a":1})", R"({"method_name":"Login","method_params":"{\"a\":1}"})"},
        {"Pay", "", R"({"method_name":"Pay","method_params":""})"},
        {"Say", "中文\n\\", "{\"method_name\":\"Say\",\"method_params\":\"中文\\n\\\\\"}"},
        {"Bad", "a\xff" "b", "{\"method_name\":\"Bad\",\"method_params\":\"a\xef\xbf\xbd" "b\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExternalInterface::envelope(c.method, c.param), c.envelope) << c.method;
}

TEST_F(ExternalInterfaceTest, WithoutJavaEveryNativeCallRaisesNoCurrentActivity) {
    auto* bridge = fx.engine().createObject("Bridge")->addComponent<ExternalInterface>();
    const std::function<void()> calls[] = {
        [&] { bridge->CallMethod("Login", "{}"); },
        [&] { (void)bridge->CallReturnMethod("Query", "{}"); },
        [&] { bridge->CallNativeMethod("Any", ""); },
        [&] { (void)bridge->CallNativeReturnMethod("Any", ""); },
        [&] { (void)bridge->IsAppInstalled("com.example"); },
        [&] { bridge->OpenApp("com.example", "https://example.com"); },
    };
    for (const auto& call : calls) {
        // ADD_FAILURE does not throw, so a call that wrongly succeeds is reported and the loop
        // goes on to the next one.
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const android::JavaError& e) {
            EXPECT_STREQ(e.what(), "no current activity");
        }
    }
    // The lines are written before the native side is reached.
    EXPECT_EQ(log.count("ExternalInterface methodName: Login param: {}"), 1u);
    // The two lines come from CallMethod and OpenApp, which both go through OnGameMessage. The
    // direct call logs the name Any instead.
    EXPECT_EQ(log.countContaining("ExtraInterfaceAndroidImpl CallNativeMethod methodName: OnGameMessage param: "), 2u);
}

TEST_F(ExternalInterfaceTest, InstanceMakesItsOwnHostObjectThatSurvivesSceneLoads) {
    fx.engine().registerScene(0, "first", [](engine::Engine& e) { e.createObject("Main"); });
    fx.engine().registerScene(1, "second", [](engine::Engine& e) { e.createObject("Other"); });
    fx.engine().startFirstScene();

    ExternalInterface* bridge = ExternalInterface::instance(fx.engine());
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(ExternalInterface::instance(fx.engine()), bridge);
    engine::GameObject* host = bridge->gameObject();
    EXPECT_EQ(host->name(), "ExternalInterface");
    EXPECT_TRUE(host->survivesSceneLoads());
    EXPECT_EQ(host->transform()->localPosition(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(host->transform()->localEulerAngles(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(host->transform()->localScale(), (engine::Vector3{1, 1, 1}));

    fx.engine().loadScene(1);
    fx.frame();
    EXPECT_EQ(fx.engine().find("Main"), nullptr);
    EXPECT_EQ(ExternalInterface::instance(fx.engine()), bridge);
    EXPECT_EQ(fx.engine().find("ExternalInterface"), host);

    fx.engine().destroy(host);
    fx.frame();
    ExternalInterface* remade = ExternalInterface::instance(fx.engine());
    ASSERT_NE(remade, nullptr);
    EXPECT_TRUE(remade->alive());
    EXPECT_NE(remade->gameObject(), nullptr);
    EXPECT_EQ(remade->gameObject()->name(), "ExternalInterface");
}

TEST_F(ExternalInterfaceTest, NativeMessagesByNameReachTheSinkUnchanged) {
    std::vector<std::string> got;
    auto* bridge = fx.engine().createObject("ExternalInterface")->addComponent<ExternalInterface>(
        [&](const std::string& text) { got.push_back(text); });
    // The result tells whether the name was one the bridge handles. For another name the sink is
    // not called, and an empty text still counts as a message.
    EXPECT_TRUE(bridge->receiveMessage("OnSdkMessage", R"({"k":"v"})"));
    EXPECT_TRUE(bridge->receiveMessage("OnSdkMessage", ""));
    EXPECT_FALSE(bridge->receiveMessage("OnPluginMessage", "not ours"));
    EXPECT_EQ(got, (std::vector<std::string>{R"({"k":"v"})", ""}));
    EXPECT_EQ(log.count(R"(ExternalInterface OnSdkMessage: {"k":"v"})"), 1u);
    // Both delivered messages log a line with this beginning, so a count of 1 shows that count()
    // compares whole lines.
    EXPECT_EQ(log.count("ExternalInterface OnSdkMessage: "), 1u);
}

TEST_F(ExternalInterfaceTest, MessagesSentToTheHostObjectArriveAtTheNextFrame) {
    std::vector<std::string> got;
    fx.engine().createObject("ExternalInterface")->addComponent<ExternalInterface>(
        [&](const std::string& text) { got.push_back(text); });
    fx.engine().sendMessage("ExternalInterface", "OnSdkMessage", "hello");
    // sendMessage only queues the text for the object of that name, so nothing has arrived before
    // the frame.
    EXPECT_TRUE(got.empty());
    fx.frame();
    EXPECT_EQ(got, std::vector<std::string>{"hello"});
}

TEST_F(ExternalInterfaceTest, WithoutScriptHostTheMessageIsDroppedAndSaidSo) {
    ExternalInterface* bridge = ExternalInterface::instance(fx.engine());
    bridge->OnSdkMessage("nobody listens");
    EXPECT_EQ(log.count("ExternalInterface OnSdkMessage: nobody listens"), 1u);
    EXPECT_TRUE(log.contains("OnExternalMessage not called"));
}

} // namespace

} // namespace native
