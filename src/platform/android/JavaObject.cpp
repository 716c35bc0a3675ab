/*
 * Owns one global reference per handle and calls Java methods through it. A local reference enters
 * through fromLocal, moves hand the reference on, and the last holder deletes it. Calls look the
 * method up by name and signature, pass one converted string and turn a Java exception into
 * JavaError before the result is used.
 */
#include "platform/android/JavaObject.h"

#include <utility>

#include "platform/android/JavaError.h"
#include "platform/android/JavaString.h"
#include "platform/android/JavaVm.h"
#include "platform/android/LocalFrame.h"

namespace android {

namespace {

constexpr const char* kVoidOfString = "(Ljava/lang/String;)V";
constexpr const char* kStringOfString = "(Ljava/lang/String;)Ljava/lang/String;";

jmethodID findMethod(JNIEnv* env, jobject target, const std::string& method, const char* signature) {
    jclass type = env->GetObjectClass(target);
    jmethodID id = env->GetMethodID(type, method.c_str(), signature);
    JavaError::raisePending(env);  // NoSuchMethodError names the method
    return id;
}

} // namespace

// ---- ownership ----

JavaObject JavaObject::fromLocal(JNIEnv* env, jobject local) {
    if (!local) return {};
    // The global reference is made first, since the object might be collected once its local one
    // is gone. The local is deleted even if this fails.
    jobject global = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    if (!global) throw JavaError("out of Java references");
    return JavaObject(global);
}

// The source is left null, so its destructor deletes nothing and the reference is released once.
JavaObject::JavaObject(JavaObject&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
    if (this != &other) {
        // The reference held so far goes first; without the self check above, a self-move would
        // delete the very reference being kept.
        release();
        ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
}

JavaObject::~JavaObject() { release(); }

void JavaObject::release() {
    if (!ref_) return;
    try {
        // env() attaches the thread if needed, so a handle may be destroyed on a thread other than
        // the one that made it.
        JavaVm::env()->DeleteGlobalRef(ref_);
    } catch (const JavaError&) {
        // The thread cannot reach the VM any more; the reference goes with the VM.
    }
    ref_ = nullptr;
}

// ---- calls ----

void JavaObject::call(const std::string& method, const std::string& argument) const {
    if (!ref_) throw JavaError("call of " + method + " on a null Java object");
    JNIEnv* env = JavaVm::env();
    // The class, argument and result are local references. A native thread that stays attached
    // never returns to Java, so without a frame they would pile up.
    LocalFrame frame(env, 8);
    jmethodID id = findMethod(env, ref_, method, kVoidOfString);
    jstring text = JavaString::toJava(env, argument);
    env->CallVoidMethod(ref_, id, text);
    JavaError::raisePending(env);
}

std::string JavaObject::callString(const std::string& method, const std::string& argument) const {
    if (!ref_) throw JavaError("call of " + method + " on a null Java object");
    JNIEnv* env = JavaVm::env();
    LocalFrame frame(env, 8);
    jmethodID id = findMethod(env, ref_, method, kStringOfString);
    jstring text = JavaString::toJava(env, argument);
    jobject result = env->CallObjectMethod(ref_, id, text);
    JavaError::raisePending(env);
    return JavaString::fromJava(env, static_cast<jstring>(result));
}

} // namespace android
