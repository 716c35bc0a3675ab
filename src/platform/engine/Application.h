#pragma once
#include <atomic>
#include <string>

namespace engine {

// Where the application's data lies, and its run settings.
class Application {
public:
    Application(std::string persistentDir, std::string streamingAssetsPath, std::string appResourcesPath)
        : persistentDir_(std::move(persistentDir)),
          streamingAssetsPath_(std::move(streamingAssetsPath)),
          appResourcesPath_(std::move(appResourcesPath)) {}

    // Writable, private to the application, kept across updates.
    const std::string& persistentDir() const { return persistentDir_; }
    // The built-in resource directory, read-only, as the engine gives it.
    const std::string& streamingAssetsPath() const { return streamingAssetsPath_; }
    // The packed application resources (read with Resources).
    const std::string& appResourcesPath() const { return appResourcesPath_; }

    int targetFps() const { return targetFps_; }
    void setTargetFps(int fps) { targetFps_ = fps; }

    // Asks the runner to end the application after the current frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Asks the application to end now, from a signal handler or another thread: the runner ends
    // after the current frame, and a long call inside the frame (a blocking transfer) gives up.
    void interrupt() noexcept { interrupted_.store(true, std::memory_order_relaxed); }
    bool interrupted() const noexcept { return interrupted_.load(std::memory_order_relaxed); }
    bool isPlaying() const { return true; }
    std::string platform() const { return "Android"; }

private:
    std::string persistentDir_;
    std::string streamingAssetsPath_;
    std::string appResourcesPath_;
    int targetFps_ = 60;
    bool quitRequested_ = false;
    // A signal handler may only touch an atomic that never takes a lock.
    static_assert(std::atomic<bool>::is_always_lock_free);
    std::atomic<bool> interrupted_{false};
};

} // namespace engine
