#include "platform/android/JavaClass.h"

#include "platform/android/JavaError.h"
#include "platform/android/JavaString.h"
#include "platform/android/JavaVm.h"
#include "platform/android/LocalFrame.h"

namespace android {

namespace {

jmethodID findStatic(JNIEnv* env, jclass type, const std::string& method, const char* signature) {
    jmethodID id = env->GetStaticMethodID(type, method.c_str(), signature);
    JavaError::raisePending(env);
    return id;
}

} // namespace

JavaClass::JavaClass(const std::string& name) : name_(name) {
    JNIEnv* env = JavaVm::env();
    jclass found = env->FindClass(name.c_str());
    JavaError::raisePending(env);  // NoClassDefFoundError names the class
    class_ = JavaObject::fromLocal(env, found);
}

// The field is found through reflection (Class.getField), so its declared type does not matter:
// an Android activity field and our desktop one read the same way.
JavaObject JavaClass::staticField(const std::string& field) const {
    JNIEnv* env = JavaVm::env();
    LocalFrame frame(env, 8);
    jclass classType = env->GetObjectClass(get());
    jmethodID getField = env->GetMethodID(classType, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    JavaError::raisePending(env);
    jobject reflected = env->CallObjectMethod(get(), getField, JavaString::toJava(env, field));
    JavaError::raisePending(env);  // NoSuchFieldException names the field
    jfieldID id = env->FromReflectedField(reflected);
    jobject value = env->GetStaticObjectField(get(), id);
    JavaError::raisePending(env);
    // The handle outlives the frame: it holds a global reference of its own.
    return JavaObject::fromLocal(env, value);
}

void JavaClass::callStatic(const std::string& method, const std::string& argument) const {
    JNIEnv* env = JavaVm::env();
    LocalFrame frame(env, 8);
    jmethodID id = findStatic(env, get(), method, "(Ljava/lang/String;)V");
    env->CallStaticVoidMethod(get(), id, JavaString::toJava(env, argument));
    JavaError::raisePending(env);
}

std::string JavaClass::callStaticString(const std::string& method, const std::string& argument) const {
    JNIEnv* env = JavaVm::env();
    LocalFrame frame(env, 8);
    jmethodID id = findStatic(env, get(), method, "(Ljava/lang/String;)Ljava/lang/String;");
    jobject result = env->CallStaticObjectMethod(get(), id, JavaString::toJava(env, argument));
    JavaError::raisePending(env);
    return JavaString::fromJava(env, static_cast<jstring>(result));
}

} // namespace android
