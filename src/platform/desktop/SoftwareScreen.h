#pragma once
#include <SDL.h>

#include "platform/desktop/FrameDamage.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/Picture.h"
#include "platform/desktop/SdlPointers.h"

namespace desktop {

// A screen without a display: SDL's software renderer drawing into a plain surface in memory.
// It needs no window system (SDL's video is never started), so pictures can be taken anywhere.
class SoftwareScreen {
public:
    // Throws std::runtime_error when the surface or the renderer cannot be made.
    SoftwareScreen(int width, int height, FontLibrary& fonts);
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

    // Clears the screen to black and draws the items.
    void draw(const render::DrawList& list);
    // Shows the frame: as if the screen were cleared to black (unless a camera's background
    // covers it) and the frame's passes drawn. The picture is kept between frames, so only what
    // changed since the last frame drawn here is drawn again (nothing, when nothing changed).
    void draw(const render::Frame& frame);
    // The next frame is drawn whole, as onto a new screen.
    void forget() { damage_.forget(); }
    // What the frame shown now took to draw whole (a frame drawn again in part, or not at all,
    // counts as the whole frame it shows).
    const Painter::FrameStats& lastFrame() const { return stats_; }
    // What the screen shows now.
    Picture picture() const;

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    Painter& painter() { return *painter_; }

private:
    int width_;
    int height_;
    SurfacePtr surface_;
    RendererPtr renderer_;
    std::unique_ptr<Painter> painter_;  // its textures go before the renderer
    FrameDamage damage_;
    Painter::FrameStats stats_;
};

} // namespace desktop
