#pragma once

namespace engine {

// Display settings. The sleep time-out uses the engine's values: -1 never sleep, -2 system setting.
class Screen {
public:
    static constexpr int Never = -1;
    static constexpr int SystemDefault = -2;

    int sleepSetting() const { return sleepSetting_; }
    void setSleepSetting(int value) { sleepSetting_ = value; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setResolution(int width, int height) { width_ = width; height_ = height; }

private:
    int sleepSetting_ = SystemDefault;
    int width_ = 1280;
    int height_ = 720;
};

} // namespace engine
