#pragma once
#include <jni.h>

namespace android {

// Frees every local reference made while it lives. Threads attached by native code live long, so
// without a frame their local references would pile up call after call.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
    bool pushed_;
};

} // namespace android
