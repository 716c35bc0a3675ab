#include "platform/android/GamePlayer.h"

#include <exception>

#include "platform/android/JavaClass.h"
#include "platform/android/JavaError.h"
#include "platform/android/JavaString.h"
#include "platform/android/JavaVm.h"
#include "platform/android/MessageRoute.h"
#include "platform/engine/Log.h"

namespace android {

namespace {

constexpr const char* kNoActivity = "no current activity";

// Runs on whichever Java thread sends; it only converts the texts and queues them. No C++
// exception may cross back into the VM.
void JNICALL sendMessage(JNIEnv* env, jclass, jstring objectName, jstring methodName, jstring text) {
    try {
        MessageRoute::deliver(JavaString::fromJava(env, objectName), JavaString::fromJava(env, methodName),
                              JavaString::fromJava(env, text));
    } catch (const std::exception& e) {
        // A failed string conversion has already cleared its Java exception before it throws, so
        // after this line the Java caller carries on and only the message is lost.
        engine::Log::warning(std::string("native message dropped: ") + e.what());
    }
}

} // namespace

JavaObject GamePlayer::currentActivity() {
    bool startedNow = false;
    if (!JavaVm::ensureRunning(&startedNow)) throw JavaError(kNoActivity);
    // A VM started on first use: the scene objects hear from Java from now on.
    if (startedNow) registerNatives();
    JavaObject activity;
    try {
        activity = JavaClass(className).staticField(activityField);
    } catch (const JavaError& e) {
        throw JavaError(std::string(kNoActivity) + " (" + e.what() + ")");
    }
    if (!activity) throw JavaError(kNoActivity);
    return activity;
}

void GamePlayer::registerNatives() {
    try {
        JavaClass player(className);
        JNINativeMethod method{const_cast<char*>("SendMessage"),
                               const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                               reinterpret_cast<void*>(&sendMessage)};
        JNIEnv* env = JavaVm::env();
        env->RegisterNatives(player.get(), &method, 1);
        // If the class declares no matching native method, the VM leaves an error pending; it must
        // be cleared here, before any further JNI call.
        JavaError::raisePending(env);
    } catch (const JavaError& e) {
        engine::Log::warning(std::string("Java messages to scene objects are off: ") + e.what());
    }
}

} // namespace android
