#include "native/ExternalInterface.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "native/TestJvm.h"
#include "platform/android/GamePlayer.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaError.h"
#include "platform/engine/GameObject.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace native {

namespace {

using Json = nlohmann::ordered_json;

// A bridge on its own "ExternalInterface" object over a freshly launched desktop activity; the
// texts that reach the scripts' side are collected with the thread they arrived on.
class ExternalInterfaceJvmTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so bridge is never used while it is
    // still null.
    void SetUp() override {
        ASSERT_TRUE(testsupport::launchTestActivity()) << "no Java VM could be started";
        bridge = fx.engine()
                     .createObject(ExternalInterface::HOST_OBJECT_NAME)
                     ->addComponent<ExternalInterface>([this](const std::string& text) {
                         // The two vectors grow together, so equal positions describe the same
                         // message. They have no lock and rely on the sink being called on the
                         // thread that steps the frames.
                         received.push_back(text);
                         receivedOn.push_back(std::this_thread::get_id());
                     });
        // Drops what the setup logged, so that tests can compare messages() with a complete list.
        log.clear();
    }

    // Java's threads run on their own clock: frames are stepped until the condition holds or a
    // wall-clock deadline passes.
    bool framesUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            fx.frame();
            std::this_thread::yield();
        }
        return true;
    }

    // What the activity recorded of the last call it got.
    static std::string lastMethod() { return android::GamePlayer::currentActivity().callString("LastMethod", ""); }
    // Asking for the record does not change it: the tests read lastMethod() first and still find
    // the parameter of the bridge's call here.
    static std::string lastParam() { return android::GamePlayer::currentActivity().callString("LastParam", ""); }
    // Replaces the activity's own answer to the query that follows, whatever app id that query
    // names.
    static void answerNext(const std::string& answer) {
        android::GamePlayer::currentActivity().call("AnswerNext", answer);
    }

    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installFrameworkServices};
    ExternalInterface* bridge = nullptr;
    std::vector<std::string> received;
    std::vector<std::thread::id> receivedOn;
};

// ---- enveloped calls ----

TEST_F(ExternalInterfaceJvmTest, LoginEnvelopeCarriesTheJsonParameterAsOneEscapedString) {
    const std::string param = R"({"user":"玩家","token":"a\"b"})";
    bridge->CallMethod("Login", param);

    EXPECT_EQ(lastMethod(), "OnGameMessage");
    const std::string envelope = lastParam();
    EXPECT_EQ(envelope, R"({"method_name":"Login","method_params":"{\"user\":\"玩家\",\"token\":\"a\\\"b\"}"})");
    const Json parsed = Json::parse(envelope);
    ASSERT_TRUE(parsed["method_params"].is_string()) << "the parameter must not be nested";
    EXPECT_EQ(parsed["method_params"].get<std::string>(), param);

    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "ExternalInterface methodName: Login param: " + param,
                  "ExtraInterfaceAndroidImpl CallNativeMethod methodName: OnGameMessage param: " + envelope,
              }));
}

TEST_F(ExternalInterfaceJvmTest, CallReturnMethodAnswersThroughCallNativeInterface) {
    const std::string answer = bridge->CallReturnMethod("IsAppInstalled", R"({"appId":""})");
    EXPECT_EQ(answer, R"({"code":-1})");
    EXPECT_EQ(lastMethod(), "CallNativeInterface");
    EXPECT_EQ(
        log.messages(),
        (std::vector<std::string>{
            R"(CallNativeReturnMethod methodName: IsAppInstalled param: {"appId":""})",
            "ExtraInterfaceAndroidImpl CallNativeReturnMethod methodName: CallNativeInterface param: " + lastParam(),
        }));
}

TEST_F(ExternalInterfaceJvmTest, OpenAppSendsBothMembersInOneParameterString) {
    bridge->OpenApp("com.example.game", "https://example.com/get?x=1&y=2");
    EXPECT_EQ(lastMethod(), "OnGameMessage");
    const Json envelope = Json::parse(lastParam());
    EXPECT_EQ(envelope["method_name"], "OpenApp");
    ASSERT_TRUE(envelope["method_params"].is_string());
    // Compared as text, which also fixes the order of the members and leaves the slashes and the
    // ampersand unescaped.
    EXPECT_EQ(envelope["method_params"].get<std::string>(),
              R"({"appId":"com.example.game","downloadUrl":"https://example.com/get?x=1&y=2"})");
}

// ---- direct calls ----

TEST_F(ExternalInterfaceJvmTest, CallNativeMethodReachesTheNamedMethodWithoutEnvelope) {
    bridge->CallNativeMethod("Remember", R"({"not":"wrapped"})");
    EXPECT_EQ(lastMethod(), "Remember");
    EXPECT_EQ(lastParam(), R"({"not":"wrapped"})");
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  R"(ExtraInterfaceAndroidImpl CallNativeMethod methodName: Remember param: {"not":"wrapped"})"}));
}

TEST_F(ExternalInterfaceJvmTest, TextsCrossToJavaAndBackUnchanged) {
    // The emoji and the zero byte are the hard cases, because JNI's modified UTF-8 encodes both
    // differently from standard UTF-8. The explicit length 9 keeps the text behind the zero in the
    // string.
    const std::string texts[] = {"", "plain", "中文消息", "emoji 😀 outside the basic plane", std::string("zero\0byte", 9),
                                 "line\nbreaks\tand \"quotes\""};
    for (const std::string& text : texts) {
        EXPECT_EQ(bridge->CallNativeReturnMethod("Echo", text), text) << text;
    }
}

// ---- IsAppInstalled ----

TEST_F(ExternalInterfaceJvmTest, IsAppInstalledIsTrueExactlyForCodeZero) {
    struct Case {
        const char* appId;
        const char* answer;
        bool installed;
    } cases[] = {
        {"com.example.installed", R"({"code":0})", true},
        {"com.example.missing", R"({"code":1})", false},
        {"", R"({"code":-1})", false},
    };
    for (const Case& c : cases) {
        // A single pair with a string in front becomes a JSON object, for example
        // {"appId":"com.example.missing"}.
        const std::string query = Json{{"appId", c.appId}}.dump();
        EXPECT_EQ(bridge->CallReturnMethod("IsAppInstalled", query), c.answer) << c.appId;
        EXPECT_EQ(bridge->IsAppInstalled(c.appId), c.installed) << c.appId;
        // The last call was IsAppInstalled, so this checks the envelope which that method built by
        // itself: it must carry the same query as the handwritten one.
        const Json envelope = Json::parse(lastParam());
        EXPECT_EQ(envelope["method_name"], "IsAppInstalled");
        EXPECT_EQ(envelope["method_params"], query);
    }
}

TEST_F(ExternalInterfaceJvmTest, IsAppInstalledRaisesForAnswersWithoutIntegerCode) {
    // In turn: no JSON, empty text, an object without the code, a code that is a string, a
    // fraction, an array and a bare number. None of them may pass for "not installed", so each has
    // to raise.
    const char* answers[] = {"not json", "", R"({"result":0})", R"({"code":"0"})", R"({"code":0.5})", "[0]", "0"};
    for (const char* answer : answers) {
        answerNext(answer);
        EXPECT_THROW(bridge->IsAppInstalled("com.example.installed"), std::runtime_error) << answer;
    }
    answerNext(R"({"code":0,"extra":true})");
    EXPECT_TRUE(bridge->IsAppInstalled("com.example.missing")) << "the answer decides, not the list";
}

// ---- native errors ----

TEST_F(ExternalInterfaceJvmTest, NativeErrorsReachTheCallerWithJavasMessage) {
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { bridge->CallNativeMethod("Fail", "boom"); }, "java.lang.IllegalStateException: boom"},
        {[&] { bridge->CallNativeReturnMethod("FailAnswer", "no answer"); },
         "java.lang.UnsupportedOperationException: no answer"},
        {[&] { bridge->CallNativeMethod("NoSuchMethod", "x"); }, "NoSuchMethod"},
        {[&] { bridge->CallNativeMethod("Echo", "returns a string"); }, "Echo"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const android::JavaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(bridge->CallNativeReturnMethod("Echo", "still fine"), "still fine")
        << "a Java error leaves nothing pending";
}

TEST_F(ExternalInterfaceJvmTest, WithoutCurrentActivityCallsRaiseNoCurrentActivity) {
    // The VM keeps running and only the activity goes away. SetUp launches it anew for the next
    // test.
    android::JavaClass("gameclient/desktop/DesktopActivity").callStatic("finish", "");
    try {
        bridge->CallMethod("Login", "{}");
        ADD_FAILURE() << "no error";
    } catch (const android::JavaError& e) {
        EXPECT_STREQ(e.what(), "no current activity");
    }
    EXPECT_THROW(bridge->IsAppInstalled("com.example.installed"), android::JavaError);
}

// ---- messages from the native layer ----

TEST_F(ExternalInterfaceJvmTest, MessagesFromJavaThreadsReachTheScriptsUnchangedOnTheMainThread) {
    const std::string texts[] = {R"({"event":"paid","order":"42"})", "", "中文 😀"};
    for (const std::string& text : texts) {
        const std::size_t before = received.size();
        bridge->CallNativeMethod("SendFromThread", text);
        ASSERT_TRUE(framesUntil([&] { return received.size() > before; })) << "no message for: " << text << "\n"
                                                                           << ::testing::PrintToString(log.messages());
        EXPECT_EQ(received.back(), text);
        EXPECT_EQ(receivedOn.back(), std::this_thread::get_id());
        EXPECT_EQ(log.count("ExternalInterface OnSdkMessage: " + text), 1u);
    }
    EXPECT_EQ(received.size(), std::size(texts));
}

} // namespace

} // namespace native
