#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Object.h"

namespace render {

// A picture made while the game runs: decoded from PNG or JPEG bytes (a downloaded avatar), set
// pixel by pixel by a script, or drawn by a camera (a render target). UI images and sprite
// renderers show it as they show a sprite. Pixels are RGBA with straight alpha, (0, 0) the
// top-left pixel, rows top first, as in a PNG.
//
// A render target's pixels come from the renderer: the front end draws into a texture of its
// own, and `takeDrawnPixels` copies what it drew here when they are read back; scripts cannot
// set them.
class Texture final : public engine::Object {
public:
    // Larger textures are refused: 4096 × 4096 RGBA is 64 MB already.
    static constexpr int maxSide = 4096;

    // A texture of this size, every pixel transparent black; throws std::invalid_argument when a
    // side is outside 1..maxSide.
    Texture(std::string name, int width, int height, bool renderTarget = false);
    // Decodes PNG or JPEG bytes; throws std::runtime_error "texture NAME does not decode: WHY"
    // ("texture bytes do not decode: WHY" without a name; the texture is then named "texture").
    static std::shared_ptr<Texture> decode(std::string name, std::string_view bytes);

    std::string name() const override { return name_; }
    std::string typeName() const override { return "Texture"; }

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return renderTarget_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Changes whenever the pixels are written, so that a front end knows when to upload again.
    std::uint64_t version() const { return version_; }

    // The pixel at column x, row y from the top-left; throws std::out_of_range outside.
    engine::Color pixel(int x, int y) const;
    // These throw std::logic_error on a render target and std::out_of_range (std::invalid_argument
    // for pixels of another size) for bad arguments.
    void setPixel(int x, int y, engine::Color color);
    void fill(engine::Color color);
    void setPixels(std::vector<std::uint8_t> rgba);

    // The pixels as PNG bytes (with alpha); throws std::runtime_error.
    std::string encodePng() const;
    // Writes the PNG through a temporary file in the same folder; throws std::runtime_error naming
    // the file when it cannot be written.
    void writePng(const std::string& path) const;

    // What the renderer drew into a render target, read back (RGBA, top row first).
    void takeDrawnPixels(std::vector<std::uint8_t> rgba);

private:
    void checkWritable() const;
    std::size_t offset(int x, int y) const;

    std::string name_;
    int width_;
    int height_;
    bool renderTarget_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

} // namespace render
