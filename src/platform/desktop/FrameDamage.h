#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/render/Frame.h"

namespace desktop {

// What of a screen's picture a frame changes, against the frame last drawn onto a picture that
// keeps its pixels (a software screen, a window until it is presented): nothing, an area (the
// items that differ, where they were and where they are now), or the whole screen when the
// frame's passes differ, a render target is drawn or shown (what it holds is not in the list), or
// nothing is known yet. Items are compared by what is drawn of them (not the object they come
// from); a texture made at run time by its pixels' version as well.
class FrameDamage {
public:
    enum class Change { None, Area, Whole };

    // Compares the frame with the one seen last at this screen size (pixels) and keeps it for
    // the next comparison.
    Change compare(const render::Frame& frame, int width, int height);
    // The area an Area change covers: the renderer's pixels, y down, within the screen; it may be
    // empty (what changed is clipped away, but the frame's figures may still change).
    const SDL_Rect& area() const { return area_; }
    // The picture no longer shows the last frame: the next comparison says Whole.
    void forget() { known_ = false; }

private:
    bool passesMatch(const render::Frame& frame) const;
    static bool showsRenderTarget(const render::Frame& frame);
    void addDamage(const render::DrawItem& item);
    void keep(const render::Frame& frame);
    bool sameItem(const render::DrawItem& now, std::size_t before) const;

    render::Frame last_;
    std::vector<std::uint64_t> versions_;  // of each kept item's run-time texture (0: none)
    int width_ = 0;
    int height_ = 0;
    bool known_ = false;
    // The damage in the list's pixels (y up) while it is gathered.
    float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    bool damaged_ = false;
    SDL_Rect area_{};
};

} // namespace desktop
