#pragma once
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
    bool isPlaying() const { return true; }
    std::string platform() const { return "Android"; }

private:
    std::string persistentDir_;
    std::string streamingAssetsPath_;
    std::string appResourcesPath_;
    int targetFps_ = 60;
    bool quitRequested_ = false;
};

} // namespace engine
