#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundle/Asset.h"

namespace bundle {

// A picture decoded from PNG: its pixel size (what "native size" means) and RGBA pixels, top row
// first. Sprites of one bundle share its texture, named after the bundle (an atlas).
class Sprite final : public Asset {
public:
    // Pictures larger than this on either side are refused, so a crafted header cannot make the
    // decoder ask for gigabytes.
    static constexpr std::uint32_t maxSide = 8192;

    // Decodes PNG bytes; throws std::runtime_error naming the asset when they do not decode.
    static std::shared_ptr<Sprite> decodePng(std::string name, std::string bundleName, const std::string& png);

    std::string typeName() const override { return "Sprite"; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& textureName() const { return bundleName(); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    Sprite(std::string name, std::string bundleName, int width, int height, std::vector<std::uint8_t> rgba)
        : Asset(std::move(name), AssetKind::Sprite, std::move(bundleName)),
          width_(width),
          height_(height),
          pixels_(std::move(rgba)) {}

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace bundle
