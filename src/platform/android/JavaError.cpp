/*
 * Turns a pending Java exception into a C++ one. Callers run raisePending straight after a JNI
 * call that may throw; it costs one check when nothing is pending.
 */
#include "platform/android/JavaError.h"

#include "platform/android/JavaString.h"
#include "platform/android/LocalFrame.h"

namespace android {

namespace {

// Throwable.toString() gives the class and the message, which is what a script should see.
std::string describe(JNIEnv* env, jthrowable error) {
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    jobject text = toString ? env->CallObjectMethod(error, toString) : nullptr;
    if (env->ExceptionCheck() || !text) {
        // toString() is Java code and may throw too; that second exception must not stay pending.
        env->ExceptionClear();
        return "Java exception (no description)";
    }
    return JavaString::fromJava(env, static_cast<jstring>(text));
}

} // namespace

void JavaError::raisePending(JNIEnv* env) {
    if (!env->ExceptionCheck()) return;
    std::string message;
    {
        LocalFrame frame(env, 4);
        jthrowable error = env->ExceptionOccurred();
        // Clearing comes before describe, because JNI forbids lookups and method calls while an
        // exception is pending.
        env->ExceptionClear();
        message = describe(env, error);
    }
    throw JavaError(message);
}

} // namespace android
