/*
 * Holds a screen image as tightly packed RGBA bytes and turns it into an RGB PNG, in memory or on
 * disk. The constructor enforces that the byte count equals width * height * 4, and the pixel
 * lookup and the encoder index by that rule. Writing to disk encodes the whole PNG first, so a
 * failed encoding touches no file.
 */
#include "platform/desktop/Picture.h"

#include <png.h>

#include <stdexcept>

#include "platform/engine/FileSystem.h"

namespace desktop {

Picture::Picture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
    // Negative sizes are refused before the casts, which would wrap them to huge values. A 2 by 3
    // picture needs exactly 24 bytes; a zero width or height passes with no bytes.
    if (width < 0 || height < 0 ||
        rgba_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("picture pixels do not match its size");
    }
}

std::array<std::uint8_t, 4> Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the picture");
    // In a picture 10 wide, x 3 and y 2 give (2 * 10 + 3) * 4 = 92.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {rgba_[i], rgba_[i + 1], rgba_[i + 2], rgba_[i + 3]};
}

std::string Picture::encodePng() const {
    if (width_ == 0 || height_ == 0) throw std::runtime_error("an empty picture has no PNG form");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    // The alpha channel is dropped: libpng composes nothing, since the screen's alpha is opaque.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    for (std::size_t p = 0, n = rgb.size() / 3; p < n; ++p) {
        rgb[p * 3] = rgba_[p * 4];
        rgb[p * 3 + 1] = rgba_[p * 4 + 1];
        rgb[p * 3 + 2] = rgba_[p * 4 + 2];
    }
    // With no buffer, the first call only reports the size needed; the second writes and sets size
    // to the bytes used, to which the string is then cut.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    }
    bytes.resize(size);
    return bytes;
}

void Picture::writePng(const std::string& path) const {
    const std::string bytes = encodePng();
    try {
        engine::FileSystem::writeFileAtomic(path, bytes);
    } catch (const std::exception& e) {
        throw std::runtime_error("screenshot '" + path + "' cannot be written: " + e.what());
    }
}

} // namespace desktop
