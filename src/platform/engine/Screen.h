#pragma once

namespace engine {

// Display settings. The sleep time-out uses the engine's values: -1 never sleep, -2 system setting.
class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int value) { sleepTimeout_ = value; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setResolution(int width, int height) { width_ = width; height_ = height; }

private:
    int sleepTimeout_ = SystemSetting;
    int width_ = 1280;
    int height_ = 720;
};

} // namespace engine
