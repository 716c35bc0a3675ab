#pragma once
#include <jni.h>

#include <functional>
#include <string>
#include <vector>

namespace android {

struct JavaVmOptions {
    std::vector<std::string> classPath;  // jars and class folders
    std::vector<std::string> extra;      // further JVM options, such as "-Xmx64m"
    // libjvm to use: a libjvm.so file or a Java home folder; empty: the usual candidates.
    std::string library;
};

// The process's Java VM. On Android the system hands it over (adopt() from JNI_OnLoad); a desktop
// process starts one itself through JNI. JNI allows one VM per process and never a new one after it
// ended, so the VM, once there, stays for the life of the process.
class JavaVm {
public:
    // Starts a VM with these options, or takes the one already running (whose options stay).
    // Returns false, with the reason logged, when none can be started: no libjvm, or JNI refused.
    static bool start(const JavaVmOptions& options);
    static void adopt(JavaVM* vm);
    static bool running();
    // A VM started when it is first needed rather than now: `starter` (which calls start()) runs
    // once, on the thread of the first ensureRunning() that finds no VM. A process that never needs
    // Java never loads it. A later call replaces a starter that has not run.
    static void startOnFirstUse(std::function<void()> starter);
    // Whether a VM runs, after running the starter waiting for first use (if any). `startedNow`
    // tells whether this call started it.
    static bool ensureRunning(bool* startedNow = nullptr);

    // The calling thread's JNI environment, attaching the thread (as a daemon) when needed.
    // Raises JavaError when no VM runs.
    static JNIEnv* env();

    // Where libjvm is looked for: $JAVA_HOME, the JDK found at build time, then /usr/lib/jvm.
    static std::vector<std::string> libraryCandidates();
    // The libjvm.so inside a Java home folder, or `path` itself when it names a file.
    static std::string libraryAt(const std::string& path);
};

} // namespace android
