#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundle/Asset.h"
#include "platform/engine/Vector2.h"

namespace bundle {

// A picture decoded from PNG: its pixel size (what "native size" means) and RGBA pixels, top row
// first. Sprites of one bundle share its texture, named after the bundle (an atlas).
//
// A sprite may carry borders: the widths, in its own pixels, of the strips along its left, bottom,
// right and top sides that a sliced image keeps unstretched; and a pivot: the point that sits at
// its object's position when a sprite renderer draws it, in fractions of its size from its
// lower-left corner. They come from the bundle entry's metadata (the zip entry comment),
// `{"borders": [left, bottom, right, top], "pivot": [x, y]}`; an entry without them has borders 0
// and its pivot at the centre.
class Sprite final : public Asset {
public:
    struct Borders {
        int left = 0;
        int bottom = 0;
        int right = 0;
        int top = 0;
        bool operator==(const Borders&) const = default;
        bool none() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    };

    // Pictures larger than this on either side are refused, so a crafted header cannot make the
    // decoder ask for gigabytes.
    static constexpr std::uint32_t maxSide = 8192;

    // Decodes PNG bytes; throws std::runtime_error naming the asset when they do not decode.
    // `metadata` is the entry's metadata text: empty, or not a JSON object (another tool's
    // comment), gives borders 0; a "borders" value that is not four whole numbers from 0 up, or
    // whose opposite sides together exceed the picture, makes the decode throw.
    static std::shared_ptr<Sprite> decodePng(std::string name, std::string bundleName, const std::string& png,
                                             const std::string& metadata = {});
    // The borders an entry's metadata gives (checked against a picture of this size, when given).
    static Borders bordersFromMetadata(const std::string& metadata, int width = 0, int height = 0);
    // The pivot an entry's metadata gives: two finite numbers; throws std::invalid_argument for
    // another form.
    static engine::Vector2 pivotFromMetadata(const std::string& metadata);
    // The metadata text that carries these borders and this pivot (empty when both are the
    // defaults).
    static std::string metadataFor(const Borders& borders, engine::Vector2 pivot = defaultPivot);

    static constexpr engine::Vector2 defaultPivot{0.5f, 0.5f};

    std::string typeName() const override { return "Sprite"; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& textureName() const { return bundleName(); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    const Borders& borders() const { return borders_; }
    engine::Vector2 pivot() const { return pivot_; }

    Sprite(std::string name, std::string bundleName, int width, int height, std::vector<std::uint8_t> rgba)
        : Asset(std::move(name), AssetKind::Sprite, std::move(bundleName)),
          width_(width),
          height_(height),
          pixels_(std::move(rgba)) {}

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    Borders borders_;
    engine::Vector2 pivot_ = defaultPivot;
};

} // namespace bundle
