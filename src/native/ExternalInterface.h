#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Object.h"

namespace android {
class MessageRoute;
}

namespace engine {
class Engine;
}

namespace native {

// The bridge between the scripts and the phone's native layer (the game's activity): calls of
// activity methods by name with one string, directly or wrapped in a JSON envelope to one of the
// activity's two entry methods, and the native layer's messages handed on to the scripts'
// `OnExternalMessage` unchanged. Main thread only; errors of the native side (no such method, a
// Java exception, no current activity) leave the calls as android::JavaError.
class ExternalInterface : public engine::ScriptComponent {
public:
    // Where OnSdkMessage hands a message: the scripts' global OnExternalMessage by default.
    using MessageSink = std::function<void(const std::string& text)>;

    static inline const std::string RECV_METHOD_NAME = "OnPluginMessage";
    static inline const std::string METHOD_NAME = "method_name";
    static inline const std::string METHOD_PARAMS = "method_params";
    static inline const std::string MESSAGE_METHOD_NAME = "OnGameMessage";
    static inline const std::string INTERFACE_METHOD_NAME = "CallNativeInterface";
    // Name of the singleton's host object, the one the native layer addresses its messages to.
    static inline const std::string HOST_OBJECT_NAME = "ExternalInterface";

    explicit ExternalInterface(MessageSink sink = {});
    ~ExternalInterface() override;

    // The single instance for scripts, made with its own host object "ExternalInterface" (which
    // survives scene loads) on first use, and again after that object was destroyed.
    static ExternalInterface* instance(engine::Engine& engine);

    // The envelope {"method_name": methodName, "method_params": param} to "OnGameMessage".
    void CallMethod(const std::string& methodName, const std::string& param);
    // The envelope to "CallNativeInterface"; returns its answer.
    std::string CallReturnMethod(const std::string& methodName, const std::string& param);
    // The activity's method `methodName(String)`, without an envelope.
    void CallNativeMethod(const std::string& methodName, const std::string& param);
    // The activity's method `String methodName(String)`; returns its result.
    std::string CallNativeReturnMethod(const std::string& methodName, const std::string& param);
    // Entry of the native layer's messages: hands jsonstr, unchanged, to the scripts.
    void OnSdkMessage(const std::string& jsonstr);
    // Whether the activity reports the application installed ("code" 0). An answer that is not
    // JSON or lacks an integer "code" raises std::runtime_error.
    bool IsAppInstalled(const std::string& appid);
    void OpenApp(const std::string& appid, const std::string& downloadUri);

    // Native messages by name: "OnSdkMessage" is taken, others are not ours.
    bool receiveMessage(const std::string& method, const std::string& argument) override;
    void onCreate() override;
    void onDestroy() override;
    std::string typeName() const override { return "ExternalInterface"; }

    // The envelope text for a call; members in this order, the parameter as one JSON string.
    static std::string envelope(const std::string& methodName, const std::string& param);

private:

    MessageSink sink_;
    std::shared_ptr<android::MessageRoute> route_;
};

} // namespace native
