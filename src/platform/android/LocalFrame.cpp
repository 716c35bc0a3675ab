#include "platform/android/LocalFrame.h"

namespace android {

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env), pushed_(env->PushLocalFrame(capacity) == 0) {
    // A frame that could not be pushed leaves an OutOfMemoryError pending; the caller's next check
    // reports it. Local references then fall back to the enclosing frame.
}

LocalFrame::~LocalFrame() {
    if (pushed_) env_->PopLocalFrame(nullptr);
}

} // namespace android
