/*
 * Starts a Java VM in this process and launches the desktop activity in it, at once or at the
 * first bridge call. Each step that fails logs one warning and returns false, so the program goes
 * on without Java.
 */
#include "DesktopJava.h"

#include <filesystem>

#include "platform/android/JavaClass.h"
#include "platform/android/JavaError.h"
#include "platform/android/JavaVm.h"
#include "platform/engine/Log.h"

namespace {

constexpr const char* kActivityClass = "gameclient/desktop/DesktopActivity";

void warnWithoutJava(const std::string& why) {
    engine::Log::warning("native bridge without Java (" + why + "): its calls fail with \"no current activity\"");
}

} // namespace

bool DesktopJava::start(const std::string& jvm) {
    if (jvm == "none") return false;
    const std::string jar = GC_JAVA_CLASSPATH;
    // With an error code `exists` does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::exists(jar, ec)) {
        warnWithoutJava("no " + jar);
        return false;
    }
    android::JavaVmOptions options;
    options.classPath = {jar};
    options.library = jvm;
    // A small VM: the bridge only passes strings.
    options.extra = {"-Xmx64m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData"};
    if (!android::JavaVm::start(options)) {
        warnWithoutJava("no Java VM could be started");
        return false;
    }
    try {
        android::JavaClass(kActivityClass).callStatic("launch", "");
    } catch (const android::JavaError& e) {
        warnWithoutJava(std::string("the desktop activity did not start: ") + e.what());
        return false;
    }
    engine::Log::info("native bridge: the desktop activity runs");
    return true;
}

void DesktopJava::startOnFirstUse(const std::string& jvm) {
    if (jvm == "none") return;
    // The lambda holds its own copy of `jvm`, since it runs after this call has returned.
    android::JavaVm::startOnFirstUse([jvm] { start(jvm); });
}
