#include "platform/bundle/Sprite.h"

#include <png.h>

#include <stdexcept>

namespace bundle {

namespace {
// png_image keeps libpng's own state; it must be freed on every way out.
struct PngImage {
    png_image image{};
    PngImage() {
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};
} // namespace

std::shared_ptr<Sprite> Sprite::decodePng(std::string name, std::string bundleName, const std::string& png) {
    const auto fail = [&](const std::string& why) {
        return std::runtime_error("sprite " + name + " does not decode: " + why);
    };
    PngImage png_;
    if (!png_image_begin_read_from_memory(&png_.image, png.data(), png.size())) throw fail(png_.image.message);
    if (png_.image.width == 0 || png_.image.height == 0 || png_.image.width > maxSide || png_.image.height > maxSide) {
        throw fail("size " + std::to_string(png_.image.width) + "x" + std::to_string(png_.image.height) +
                   " outside 1.." + std::to_string(maxSide));
    }
    png_.image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png_.image));
    if (!png_image_finish_read(&png_.image, nullptr, pixels.data(), 0, nullptr)) throw fail(png_.image.message);
    const int width = static_cast<int>(png_.image.width);
    const int height = static_cast<int>(png_.image.height);
    return std::make_shared<Sprite>(std::move(name), std::move(bundleName), width, height, std::move(pixels));
}

} // namespace bundle
