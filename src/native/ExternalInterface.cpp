#include "native/ExternalInterface.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "core/EngineInstances.h"
#include "core/ScriptCaller.h"
#include "core/ScriptHostLink.h"
#include "platform/android/GamePlayer.h"
#include "platform/android/JavaObject.h"
#include "platform/android/MessageRoute.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace native {

namespace {

using Json = nlohmann::ordered_json;

void logCall(const char* prefix, const std::string& methodName, const std::string& param) {
    engine::Log::info(prefix + methodName + " param: " + param);
}

// Script texts are not always valid UTF-8; bad bytes are written as U+FFFD instead of failing.
std::string write(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void toScripts(const engine::Engine& engine, const std::string& text) {
    if (core::ScriptCaller* host = core::ScriptHostLink::callerOf(engine)) {
        host->CallLuaFunc("OnExternalMessage", {core::ScriptValue(text)});
        return;
    }
    engine::Log::info("OnExternalMessage not called: the script host is not running");
}

// True exactly when the answer's "code" is 0; anything but an object with an integer "code" is an error.
bool reportsInstalled(const std::string& answer) {
    Json parsed;
    try {
        parsed = engine::JsonReader::parse<Json>(answer, "IsAppInstalled");
    } catch (const engine::JsonError&) {
        throw std::runtime_error("IsAppInstalled: the answer is not JSON: " + answer);
    }
    if (!parsed.is_object() || !parsed.contains("code") || !parsed["code"].is_number_integer()) {
        throw std::runtime_error("IsAppInstalled: the answer has no integer \"code\": " + answer);
    }
    return parsed["code"] == 0;
}

} // namespace

// ---- the instance ----

ExternalInterface::ExternalInterface(MessageSink sink)
    : sink_(sink ? std::move(sink)
                 : MessageSink([this](const std::string& text) { toScripts(gameObject()->engine(), text); })) {}

ExternalInterface::~ExternalInterface() = default;

ExternalInterface* ExternalInterface::instance(engine::Engine& engine) {
    core::EngineInstances& instances = core::EngineInstances::of(engine);
    if (ExternalInterface* existing = instances.component<ExternalInterface>()) return existing;
    engine::GameObject* host = engine.createObject(HOST_OBJECT_NAME);
    engine.keepAcrossScenes(host);
    host->transform()->setLocalPosition({0, 0, 0});
    host->transform()->setLocalEulerAngles({0, 0, 0});
    host->transform()->setLocalScale({1, 1, 1});
    auto* created = host->addComponent<ExternalInterface>();
    instances.setComponent(typeid(ExternalInterface), created);
    return created;
}

void ExternalInterface::onCreate() { route_ = android::MessageRoute::openFor(gameObject()->engine()); }

// Gives up this component's share only; the route itself lives on while another shared pointer
// holds it.
void ExternalInterface::onDestroy() { route_.reset(); }

// ---- calls into the native layer ----

std::string ExternalInterface::envelope(const std::string& methodName, const std::string& param) {
    // The ordered JSON type keeps insertion order, so method_name comes out first. A param that is
    // itself JSON is escaped, not nested: {"a":1} travels as "{\"a\":1}", and the receiver has to
    // parse it a second time.
    Json call;
    call[METHOD_NAME] = methodName;
    call[METHOD_PARAMS] = param;
    return write(call);
}

void ExternalInterface::CallMethod(const std::string& methodName, const std::string& param) {
    logCall("ExternalInterface methodName: ", methodName, param);
    CallNativeMethod(MESSAGE_METHOD_NAME, envelope(methodName, param));
}

std::string ExternalInterface::CallReturnMethod(const std::string& methodName, const std::string& param) {
    logCall("CallNativeReturnMethod methodName: ", methodName, param);
    return CallNativeReturnMethod(INTERFACE_METHOD_NAME, envelope(methodName, param));
}

// An enveloped call is logged twice, first with its own method name and then here with the entry
// method and the whole envelope.
void ExternalInterface::CallNativeMethod(const std::string& methodName, const std::string& param) {
    logCall("ExtraInterfaceAndroidImpl CallNativeMethod methodName: ", methodName, param);
    android::GamePlayer::currentActivity().call(methodName, param);
}

std::string ExternalInterface::CallNativeReturnMethod(const std::string& methodName, const std::string& param) {
    logCall("ExtraInterfaceAndroidImpl CallNativeReturnMethod methodName: ", methodName, param);
    return android::GamePlayer::currentActivity().callString(methodName, param);
}

bool ExternalInterface::IsAppInstalled(const std::string& appid) {
    Json query;
    query["appId"] = appid;
    return reportsInstalled(CallReturnMethod("IsAppInstalled", write(query)));
}

void ExternalInterface::OpenApp(const std::string& appid, const std::string& downloadUri) {
    Json request;
    request["appId"] = appid;
    request["downloadUrl"] = downloadUri;
    CallMethod("OpenApp", write(request));
}

// ---- messages from the native layer ----

void ExternalInterface::OnSdkMessage(const std::string& jsonstr) {
    engine::Log::info("ExternalInterface OnSdkMessage: " + jsonstr);
    // The sink can be called without a check, because the constructor replaces an empty one with
    // toScripts.
    sink_(jsonstr);
}

bool ExternalInterface::receiveMessage(const std::string& method, const std::string& argument) {
    if (method != "OnSdkMessage") return false;
    OnSdkMessage(argument);
    return true;
}

} // namespace native
