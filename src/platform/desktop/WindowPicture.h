#pragma once
#include <SDL.h>

#include "platform/desktop/FrameDamage.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/SdlPointers.h"
#include "platform/render/Frame.h"

namespace desktop {

// What a window shows, kept between frames: the frames are drawn into a texture of the window's
// drawing size that keeps its pixels (what a window draws into is undefined after each present),
// only where they changed (FrameDamage), and the texture is copied into the window to be
// presented. A frame that changes nothing is not drawn nor presented: the window goes on showing
// the picture it shows. A renderer without render targets draws every frame that changes
// something whole into the window, as before.
class WindowPicture {
public:
    // `format`: the window's pixel format, which the kept picture takes so that it blends as the
    // window does.
    WindowPicture(SDL_Renderer* renderer, Uint32 format);
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    // Brings what the window will present to the frame, drawn by `painter` (this renderer's);
    // `shown` asks for it even when nothing changed (the window is read back into a screenshot,
    // or was uncovered). False when nothing needs presenting.
    bool show(const render::Frame& frame, Painter& painter, SDL_Point size, bool shown);
    // What the frame the window shows took to draw whole.
    const Painter::FrameStats& lastFrame() const { return stats_; }

private:
    // The kept picture of this size, made again on a resize; none where targets are missing.
    SDL_Texture* kept(SDL_Point size);
    void drawInto(SDL_Texture* target, const render::Frame& frame, Painter& painter, SDL_Point size,
                  FrameDamage::Change change);

    SDL_Renderer* renderer_;
    Uint32 format_;
    TexturePtr kept_;
    SDL_Point keptSize_{0, 0};
    bool targets_ = true;  // the renderer draws into textures
    FrameDamage damage_;
    Painter::FrameStats stats_;
};

} // namespace desktop
