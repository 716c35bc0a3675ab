#pragma once
#include <cstddef>
#include <vector>

#include "platform/desktop/ScreenOverlay.h"

namespace desktop {

// The lengths of the last frames as a bar graph in the screen's lower-left corner, with the line
// of a 60 Hz frame and the median and worst of the frames shown. Hidden until toggled (the
// window's F3 key).
class FrameTimeGraph : public ScreenOverlay {
public:
    static constexpr std::size_t kFrames = 240;
    static constexpr const char* ToggleKey = "F3";

    void add(double seconds);
    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    // The frames held, oldest first, in seconds.
    std::vector<double> frames() const;

    void addTo(render::DrawList& list, int screenWidth, int screenHeight) const override;

private:
    std::vector<double> ring_;
    std::size_t next_ = 0;
    bool visible_ = false;
};

} // namespace desktop
