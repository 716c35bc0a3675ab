#pragma once
#include <string>

namespace engine {

// Where the application's data lies, and its run settings.
class Application {
public:
    Application(std::string persistentDataPath, std::string streamingAssetsPath, std::string appResourcesPath)
        : persistentDataPath_(std::move(persistentDataPath)),
          streamingAssetsPath_(std::move(streamingAssetsPath)),
          appResourcesPath_(std::move(appResourcesPath)) {}

    // Writable, private to the application, kept across updates.
    const std::string& persistentDataPath() const { return persistentDataPath_; }
    // The built-in resource directory, read-only, as the engine gives it.
    const std::string& streamingAssetsPath() const { return streamingAssetsPath_; }
    // The packed application resources (read with Resources).
    const std::string& appResourcesPath() const { return appResourcesPath_; }
    // The application's data folder (the packed resources' folder on this platform).
    const std::string& dataPath() const { return appResourcesPath_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Asks the runner to end the application after the current frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool isPlaying() const { return true; }
    std::string platform() const { return "Android"; }

private:
    std::string persistentDataPath_;
    std::string streamingAssetsPath_;
    std::string appResourcesPath_;
    int targetFrameRate_ = 60;
    bool quitRequested_ = false;
};

} // namespace engine
