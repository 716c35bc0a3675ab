#pragma once
#include <jni.h>

#include <string>

namespace android {

// A Java object held by native code (a global reference, released with this handle). Its methods
// are called by name with one string argument, the form every method of the native bridge has.
class JavaObject {
public:
    JavaObject() = default;
    // Keeps a global reference to `local` and deletes the local one; a null reference gives an empty handle.
    static JavaObject fromLocal(JNIEnv* env, jobject local);
    JavaObject(JavaObject&& other) noexcept;
    JavaObject& operator=(JavaObject&& other) noexcept;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;
    ~JavaObject();

    jobject get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

    // Calls the instance method `void method(String)`. Raises JavaError when there is no such
    // method or it throws.
    void call(const std::string& method, const std::string& argument) const;
    // Calls `String method(String)` and returns its result (null reads as the empty text).
    std::string callString(const std::string& method, const std::string& argument) const;

private:
    explicit JavaObject(jobject globalRef) : ref_(globalRef) {}
    void release();

    jobject ref_ = nullptr;
};

} // namespace android
