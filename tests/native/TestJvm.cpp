#include "native/TestJvm.h"

#include "platform/android/JavaClass.h"
#include "platform/android/JavaVm.h"

namespace testsupport {

bool launchTestActivity() {
    android::JavaVmOptions options;
    options.classPath = {GC_BINARY_DIR "/native/java/gameclient-native.jar"};
    // Small and quick to start: every test process starts its own VM.
    options.extra = {"-Xmx64m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData"};
    if (!android::JavaVm::start(options)) return false;
    android::JavaClass("gameclient/desktop/DesktopActivity")
        .callStatic("launch", "com.example.installed,com.example.other");
    return true;
}

} // namespace testsupport

namespace native {

} // namespace native
