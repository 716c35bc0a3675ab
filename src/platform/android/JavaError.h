#pragma once
#include <jni.h>

#include <stdexcept>
#include <string>

namespace android {

// A failed call into Java: no VM, no current activity, no such class or method, or an exception
// thrown in Java. what() is the Java exception's text ("java.lang.IllegalStateException: ...")
// when Java threw one.
class JavaError : public std::runtime_error {
public:
    explicit JavaError(const std::string& message) : std::runtime_error(message) {}

    // When a Java exception is pending on env: clears it and throws it as a JavaError.
    static void raisePending(JNIEnv* env);
};

} // namespace android
