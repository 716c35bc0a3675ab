/*
 * Draws on the CPU into an RGBA surface in memory and copies the result out as a Picture. The
 * constructor chains surface, software renderer and painter, each built on the one before, and
 * throws if either SDL object cannot be made. Both draws flush at the end, so the surface holds
 * finished pixels when a picture is taken.
 */
#include "platform/desktop/SoftwareScreen.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace desktop {

SoftwareScreen::SoftwareScreen(int width, int height, FontLibrary& fonts) : width_(width), height_(height) {
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, the order Picture expects.
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface_) throw std::runtime_error(std::string("no picture surface of that size: ") + SDL_GetError());
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) throw std::runtime_error(std::string("the software renderer does not start: ") + SDL_GetError());
    painter_ = std::make_unique<Painter>(renderer_.get(), fonts);
}

void SoftwareScreen::draw(const render::DrawList& list) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    painter_->draw(list, width_, height_);
    // The software renderer queues its commands; this runs them into the surface.
    SDL_RenderFlush(renderer_.get());
}

void SoftwareScreen::draw(const render::Frame& frame) {
    // Without the black fill, gaps the frame leaves would show the previous drawing.
    if (!frame.coversScreen(static_cast<float>(width_), static_cast<float>(height_))) {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
    }
    painter_->draw(frame, width_, height_);
    SDL_RenderFlush(renderer_.get());
}

Picture SoftwareScreen::picture() const {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    const auto row = static_cast<std::size_t>(width_) * 4;
    SDL_LockSurface(surface_.get());
    for (int y = 0; y < height_; ++y) {
        // Copied row by row because the surface's pitch may exceed width * 4, while Picture wants
        // no padding.
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                    static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch, row);
    }
    SDL_UnlockSurface(surface_.get());
    return Picture(width_, height_, std::move(rgba));
}

} // namespace desktop
