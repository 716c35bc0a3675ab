/*
 * Keeps a picture as one block of RGBA bytes and guards every way into it. The constructor fixes
 * the size and the block's length, which all later writes preserve, so a checked offset always
 * lands inside it. Script writes first pass checkWritable, then raise the version; pixels read
 * back from a renderer come in by a separate entry. PNG and JPEG work is left to ImageCodec, whose
 * decoding errors are rethrown with the texture's name.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/FileSystem.h"
#include "platform/render/ImageCodec.h"

namespace render {

namespace {

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void checkSide(const std::string& name, int width, int height) {
    if (width < 1 || height < 1 || width > Texture::maxSide || height > Texture::maxSide) {
        throw std::invalid_argument("texture " + name + ": size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " outside 1.." + std::to_string(Texture::maxSide));
    }
}

std::size_t byteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

} // namespace

Texture::Texture(std::string name, int width, int height, bool renderTarget)
    : name_(std::move(name)), width_(width), height_(height), renderTarget_(renderTarget) {
    // Must come before the allocation: a negative side would turn into a huge size_t in byteCount.
    checkSide(name_, width, height);
    pixels_.assign(byteCount(width, height), 0);
}

std::shared_ptr<Texture> Texture::decode(std::string name, std::string_view bytes) {
    ImageCodec::Image image;
    try {
        image = ImageCodec::decode(bytes, maxSide);
    } catch (const std::exception& e) {
        throw std::runtime_error(
            (name.empty() ? "texture bytes do not decode: " : "texture " + name + " does not decode: ") + e.what());
    }
    // The constructor checks the size and fills the block with zeros, which the decoded bytes then
    // replace.
    auto texture = std::make_shared<Texture>(name.empty() ? "texture" : std::move(name), image.width, image.height);
    texture->pixels_ = std::move(image.rgba);
    return texture;
}

// Index of the pixel's red byte; green, blue and alpha follow it. In a texture 10 wide, pixel (3,
// 2) is at (2 * 10 + 3) * 4 = 92.
std::size_t Texture::offset(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside texture " +
                                name_ + " of " + std::to_string(width_) + "x" + std::to_string(height_));
    }
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

engine::Color Texture::pixel(int x, int y) const {
    const std::size_t i = offset(x, y);
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture::checkWritable() const {
    if (renderTarget_)
        throw std::logic_error("texture " + name_ + " is a render target: its pixels come from its camera");
}

void Texture::setPixel(int x, int y, engine::Color c) {
    checkWritable();
    const std::size_t i = offset(x, y);
    pixels_[i] = toByte(c.r);
    pixels_[i + 1] = toByte(c.g);
    pixels_[i + 2] = toByte(c.b);
    pixels_[i + 3] = toByte(c.a);
    ++version_;
}

void Texture::fill(engine::Color c) {
    checkWritable();
    const std::uint8_t rgba[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy_n(rgba, 4, &pixels_[i]);
    ++version_;
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
    checkWritable();
    // Another length would break the match between the block and width_ × height_ that offset
    // relies on.
    if (rgba.size() != pixels_.size()) {
        throw std::invalid_argument("texture " + name_ + " of " + std::to_string(width_) + "x" +
                                    std::to_string(height_) + " takes " + std::to_string(pixels_.size()) +
                                    " bytes of RGBA pixels, not " + std::to_string(rgba.size()));
    }
    pixels_ = std::move(rgba);
    ++version_;
}

// Leaves version_ alone, unlike the script writes: the front end drew these pixels in its own
// texture, so there is nothing for it to upload again.
void Texture::takeDrawnPixels(std::vector<std::uint8_t> rgba) {
    if (rgba.size() != pixels_.size())
        throw std::invalid_argument("texture " + name_ + ": drawn pixels of another size");
    pixels_ = std::move(rgba);
}

std::string Texture::encodePng() const { return ImageCodec::encodePng(width_, height_, pixels_); }

void Texture::writePng(const std::string& path) const {
    // Encoded outside the try, so that an encoding error is not reported as a failure to write the
    // path.
    const std::string bytes = encodePng();
    try {
        engine::FileSystem::writeFileAtomic(path, bytes);
    } catch (const std::exception& e) {
        throw std::runtime_error("texture " + name_ + " cannot be written to '" + path + "': " + e.what());
    }
}

} // namespace render
