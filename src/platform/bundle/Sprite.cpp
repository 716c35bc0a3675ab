/*
 * Turns a bundle entry's PNG bytes and metadata text into a Sprite, and writes such metadata back.
 * Decoding checks the size from the PNG header, decodes the pixels, then reads borders and pivot
 * out of the same JSON text; the Sprite is built only once all of that has succeeded. The metadata
 * readers report a wrong value as std::invalid_argument, which decoding turns into a
 * std::runtime_error naming the sprite.
 */
#include "platform/bundle/Sprite.h"

#include <png.h>

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonReader.h"

namespace bundle {

namespace {
// png_image keeps libpng's own state; it must be freed on every way out.
struct PngImage {
    // Zeroed so that libpng's inner pointer starts null; png_image_free then has nothing to do if
    // reading never got under way.
    png_image image{};
    PngImage() {
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};
} // namespace

std::shared_ptr<Sprite> Sprite::decodePng(std::string name, std::string bundleName, const std::string& png,
                                          const std::string& metadata) {
    const auto fail = [&](const std::string& why) {
        return std::runtime_error("sprite " + name + " does not decode: " + why);
    };
    PngImage png_;
    if (!png_image_begin_read_from_memory(&png_.image, png.data(), png.size())) throw fail(png_.image.message);
    // Only the header has been read so far, so an oversized picture is refused before its buffer
    // is allocated. At the limit that buffer takes 8192 x 8192 x 4 = 268435456 bytes.
    if (png_.image.width == 0 || png_.image.height == 0 || png_.image.width > maxSide || png_.image.height > maxSide) {
        throw fail("size " + std::to_string(png_.image.width) + "x" + std::to_string(png_.image.height) +
                   " outside 1.." + std::to_string(maxSide));
    }
    // Must come before PNG_IMAGE_SIZE, which takes the bytes per pixel from it; libpng converts
    // other colour layouts to this one.
    png_.image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png_.image));
    if (!png_image_finish_read(&png_.image, nullptr, pixels.data(), 0, nullptr)) throw fail(png_.image.message);
    const int width = static_cast<int>(png_.image.width);
    const int height = static_cast<int>(png_.image.height);
    Borders borders;
    engine::Vector2 pivot;
    try {
        borders = bordersFromMetadata(metadata, width, height);
        pivot = pivotFromMetadata(metadata);
    } catch (const std::exception& e) {
        throw fail(e.what());
    }
    // This moves `name` away, so `fail`, which reads it by reference, must not be called below.
    auto sprite = std::make_shared<Sprite>(std::move(name), std::move(bundleName), width, height, std::move(pixels));
    sprite->borders_ = borders;
    sprite->pivot_ = pivot;
    return sprite;
}

namespace {
void checkBorders(const Sprite::Borders& b, int width, int height) {
    if (b.left < 0 || b.bottom < 0 || b.right < 0 || b.top < 0)
        throw std::invalid_argument("borders must not be negative");
    // A width of 0 means the size is not known and skips the check. The strips may meet but not
    // overlap: 6 + 4 fits a width of 10, 6 + 5 does not.
    if (width > 0 && b.left + b.right > width) {
        throw std::invalid_argument("left and right borders (" + std::to_string(b.left) + " + " +
                                    std::to_string(b.right) + ") exceed the width " + std::to_string(width));
    }
    if (height > 0 && b.bottom + b.top > height) {
        throw std::invalid_argument("bottom and top borders (" + std::to_string(b.bottom) + " + " +
                                    std::to_string(b.top) + ") exceed the height " + std::to_string(height));
    }
}
} // namespace

Sprite::Borders Sprite::bordersFromMetadata(const std::string& metadata, int width, int height) {
    nlohmann::json doc;
    try {
        doc = engine::JsonReader::parse(metadata, "sprite metadata");
    } catch (const engine::JsonError&) {
        return {};  // another tool's comment: no borders
    }
    if (!doc.is_object() || !doc.contains("borders")) return {};
    const auto& list = doc["borders"];
    const auto wrongForm =
        std::invalid_argument("borders must be a list of four whole numbers from 0 up (left, bottom, right, top)");
    if (!list.is_array() || list.size() != 4) throw wrongForm;
    int sides[4];
    for (std::size_t i = 0; i < 4; ++i) {
        // 4.0 is refused too, as JSON holds it as a floating-point number. The range is tested as
        // long long, before the narrowing to int.
        if (!list[i].is_number_integer() || list[i].get<long long>() < 0 || list[i].get<long long>() > maxSide)
            throw wrongForm;
        sides[i] = list[i].get<int>();
    }
    const Borders borders{sides[0], sides[1], sides[2], sides[3]};
    checkBorders(borders, width, height);
    return borders;
}

engine::Vector2 Sprite::pivotFromMetadata(const std::string& metadata) {
    // With exceptions off, text that is not JSON gives a discarded value, which is no object and
    // so yields the default.
    const auto doc = nlohmann::json::parse(metadata, nullptr, false);
    if (!doc.is_object() || !doc.contains("pivot")) return defaultPivot;
    const auto& list = doc["pivot"];
    const auto wrongForm = std::invalid_argument(
        "pivot must be a list of two numbers (x, y: fractions of the size from the lower-left corner)");
    if (!list.is_array() || list.size() != 2 || !list[0].is_number() || !list[1].is_number()) throw wrongForm;
    const auto x = list[0].get<double>();
    const auto y = list[1].get<double>();
    // The point may lie outside the picture: -0.5 or 1.5 passes.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) throw wrongForm;
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::string Sprite::metadataFor(const Borders& b, engine::Vector2 pivot) {
    nlohmann::json doc = nlohmann::json::object();
    // Only what differs from the defaults is written: borders of 4 on each side with a centred
    // pivot give {"borders":[4,4,4,4]}.
    if (!b.none()) doc["borders"] = {b.left, b.bottom, b.right, b.top};
    if (!(pivot == defaultPivot)) doc["pivot"] = {pivot.x, pivot.y};
    return doc.empty() ? std::string() : doc.dump();
}

} // namespace bundle
