/*
 * Brings a window up to date with a frame: show gets the kept texture, asks FrameDamage what
 * changed, has drawInto paint that much, then copies the texture into the window. Without a kept
 * texture the frame is painted whole into the window itself.
 */
#include "platform/desktop/WindowPicture.h"

namespace desktop {

WindowPicture::WindowPicture(SDL_Renderer* renderer, Uint32 format)
    : renderer_(renderer), format_(format), targets_(SDL_RenderTargetSupported(renderer) == SDL_TRUE) {}

bool WindowPicture::show(const render::Frame& frame, Painter& painter, SDL_Point size, bool shown) {
    // Must come before compare: on a new size kept forgets the damage, so the comparison cannot
    // report a partial change against a picture that is gone.
    SDL_Texture* picture = kept(size);
    const FrameDamage::Change change = damage_.compare(frame, size.x, size.y);
    if (change == FrameDamage::Change::None && !shown) return false;
    if (!picture) {
        drawInto(nullptr, frame, painter, size, FrameDamage::Change::Whole);
        return true;
    }
    if (change != FrameDamage::Change::None) drawInto(picture, frame, painter, size, change);
    // The texture may still be bound, with a viewport or clip left from drawing; the copy has to
    // fill the whole window.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
    return true;
}

SDL_Texture* WindowPicture::kept(SDL_Point size) {
    if (!targets_) return nullptr;
    if (kept_ && size.x == keptSize_.x && size.y == keptSize_.y) return kept_.get();
    kept_.reset();
    damage_.forget();
    keptSize_ = size;
    // An empty size leaves targets_ on, so a later size still gets its texture; a failed creation
    // below turns it off for good.
    if (size.x <= 0 || size.y <= 0) return nullptr;
    kept_.reset(SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, size.x, size.y));
    if (!kept_) {
        // Drawn straight into the window from now on.
        targets_ = false;
        return nullptr;
    }
    // Copied into the window as it is.
    SDL_SetTextureBlendMode(kept_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(kept_.get(), SDL_ScaleModeNearest);
    return kept_.get();
}

void WindowPicture::drawInto(SDL_Texture* target, const render::Frame& frame, Painter& painter, SDL_Point size,
                             FrameDamage::Change change) {
    SDL_SetRenderTarget(renderer_, target);
    const bool covered = frame.coversScreen(static_cast<float>(size.x), static_cast<float>(size.y));
    if (change == FrameDamage::Change::Area) {
        painter.redraw(frame, size.x, size.y, damage_.area(), !covered, format_);
    } else {
        if (!covered) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        painter.draw(frame, size.x, size.y);
    }
    // Not reached when show only copies the kept picture, so the figures stay those of the frame
    // last drawn.
    stats_ = painter.lastFrame();
}

} // namespace desktop
