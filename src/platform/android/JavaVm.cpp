#include "platform/android/JavaVm.h"

#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/android/JavaError.h"
#include "platform/engine/Log.h"

namespace android {

namespace {

using CreateVmFn = jint (*)(JavaVM**, void**, void*);
using CreatedVmsFn = jint (*)(JavaVM**, jsize, jsize*);

// The one VM of the process. JNI itself allows only one, so this is process-wide by nature.
struct VmSlot {
    std::mutex mutex;
    JavaVM* vm = nullptr;
    std::function<void()> starter;  // runs at the first use, when no VM runs
};

VmSlot& slot() {
    static VmSlot s;
    return s;
}

JavaVM* currentVm() {
    std::lock_guard lock(slot().mutex);
    return slot().vm;
}

// ---- finding libjvm ----

void* openLibjvm(const JavaVmOptions& options) {
    std::vector<std::string> candidates;
    // A library named in the options is the only candidate; if it does not load, the installed
    // ones are not tried.
    if (options.library.empty()) {
        candidates = JavaVm::libraryCandidates();
    } else {
        candidates.push_back(JavaVm::libraryAt(options.library));
    }
    for (const std::string& path : candidates) {
        // The VM cannot be unloaded once it ran, so the handle is kept for the process's life.
        if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) return library;
        engine::Log::info("libjvm not usable at " + path + ": " + dlerror());
    }
    return nullptr;
}

JavaVM* alreadyRunning(void* library) {
    // Finds a VM that other code in the process created without going through this slot.
    auto created = reinterpret_cast<CreatedVmsFn>(dlsym(library, "JNI_GetCreatedJavaVMs"));
    JavaVM* vm = nullptr;
    jsize count = 0;
    if (created && created(&vm, 1, &count) == JNI_OK && count > 0) return vm;
    return nullptr;
}

// The VM takes the thread that creates it as one of its own, and on the process's first thread
// it assumes its default thread stack (1 MB) and puts its guard pages at that depth: the host's
// own calls then crash after a megabyte, however large the stack really is. Told the real size
// (the stack limit), it guards the real end. Threads the VM starts get the same size.
std::string stackSizeOption() {
    constexpr rlim_t kWhenUnlimited = rlim_t{64} << 20;
    constexpr rlim_t kLargest = rlim_t{1} << 30;
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0) return {};
    const rlim_t size = limit.rlim_cur == RLIM_INFINITY ? kWhenUnlimited : std::min(limit.rlim_cur, kLargest);
    return "-Xss" + std::to_string(size / 1024) + "k";
}

JavaVM* createVm(void* library, const JavaVmOptions& options) {
    auto create = reinterpret_cast<CreateVmFn>(dlsym(library, "JNI_CreateJavaVM"));
    if (!create) {
        engine::Log::warning("libjvm has no JNI_CreateJavaVM");
        return nullptr;
    }
    std::vector<std::string> texts;
    std::string classPath;
    for (const std::string& entry : options.classPath) classPath += (classPath.empty() ? "" : ":") + entry;
    texts.push_back("-Djava.class.path=" + classPath);
    // The host owns the process's signals for termination and interruption.
    texts.push_back("-Xrs");
    const bool stackGiven = std::any_of(options.extra.begin(), options.extra.end(),
                                        [](const std::string& o) { return o.starts_with("-Xss"); });
    if (const std::string stack = stackSizeOption(); !stack.empty() && !stackGiven) texts.push_back(stack);
    texts.insert(texts.end(), options.extra.begin(), options.extra.end());

    std::vector<JavaVMOption> jvmOptions(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) jvmOptions[i].optionString = texts[i].data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(jvmOptions.size());
    args.options = jvmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK) {
        engine::Log::warning("the Java VM did not start (JNI error " + std::to_string(result) + ")");
        return nullptr;
    }
    return vm;
}

} // namespace

// ---- the VM ----

std::vector<std::string> JavaVm::libraryCandidates() {
    std::vector<std::string> paths;
    // An empty JAVA_HOME counts as unset; otherwise it would yield the path
    // "/lib/server/libjvm.so".
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        paths.push_back(std::string(home) + "/lib/server/libjvm.so");
    }
#ifdef GC_LIBJVM_PATH
    paths.emplace_back(GC_LIBJVM_PATH);
#endif
    std::vector<std::string> installed;
    std::error_code ec;
    // With the error code, a missing folder gives an empty range instead of an exception.
    for (const auto& jdk : std::filesystem::directory_iterator("/usr/lib/jvm", ec)) {
        const auto lib = jdk.path() / "lib/server/libjvm.so";
        if (std::filesystem::exists(lib, ec)) installed.push_back(lib.string());
    }
    // Directory order is unspecified, so sorting makes the choice repeatable. It compares text,
    // not version numbers: "java-17" comes before "java-8".
    std::sort(installed.begin(), installed.end());
    paths.insert(paths.end(), installed.begin(), installed.end());
    return paths;
}

std::string JavaVm::libraryAt(const std::string& path) {
    std::error_code ec;
    // "/opt/jdk" becomes "/opt/jdk/lib/server/libjvm.so" if it is a folder. A path that does not
    // exist comes back unchanged and fails later, in dlopen.
    if (std::filesystem::is_directory(path, ec)) return (std::filesystem::path(path) / "lib/server/libjvm.so").string();
    return path;
}

bool JavaVm::start(const JavaVmOptions& options) {
    // Held through the whole start, so a second caller waits and then finds the VM. Nothing called
    // from here may use running() or env(), which lock the same mutex.
    std::lock_guard lock(slot().mutex);
    if (slot().vm) return true;
    void* library = openLibjvm(options);
    if (!library) {
        engine::Log::warning("no Java VM: libjvm not found");
        return false;
    }
    // This has to come before createVm, because JNI refuses a second VM in the process.
    slot().vm = alreadyRunning(library);
    if (!slot().vm) slot().vm = createVm(library, options);
    return slot().vm != nullptr;
}

void JavaVm::adopt(JavaVM* vm) {
    std::lock_guard lock(slot().mutex);
    slot().vm = vm;
}

bool JavaVm::running() { return currentVm() != nullptr; }

void JavaVm::startOnFirstUse(std::function<void()> starter) {
    std::lock_guard lock(slot().mutex);
    slot().starter = std::move(starter);
}

bool JavaVm::ensureRunning(bool* startedNow) {
    if (startedNow) *startedNow = false;
    std::function<void()> starter;
    {
        std::lock_guard lock(slot().mutex);
        if (slot().vm) return true;
        starter = std::move(slot().starter);
        slot().starter = nullptr;
    }
    // Outside the lock: the starter calls start(), which takes it.
    if (!starter) return false;
    starter();
    const bool up = running();
    if (startedNow) *startedNow = up;
    return up;
}

JNIEnv* JavaVm::env() {
    JavaVM* vm = currentVm();
    if (!vm) throw JavaError("no Java VM is running");
    JNIEnv* env = nullptr;
    // A JNIEnv is valid only on its own thread, so it is asked for on each call and must not be
    // cached across threads.
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
    if (state == JNI_OK) return env;
    // A daemon thread does not hold up the VM's shutdown. Other states, such as an unsupported JNI
    // version, fall through to the error.
    if (state == JNI_EDETACHED &&
        vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        return env;
    }
    throw JavaError("cannot attach this thread to the Java VM");
}

} // namespace android
