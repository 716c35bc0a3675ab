#include "platform/render/TiledPieces.h"

#include <algorithm>
#include <cmath>

namespace render {

std::vector<SpritePiece> TiledPieces::of(engine::Rect rect, float tileWidth, float tileHeight) {
    std::vector<SpritePiece> pieces;
    if (!(rect.width > 0 && rect.height > 0 && tileWidth > 0 && tileHeight > 0)) return pieces;
    // Cuts closer to the edge than this share of a tile are rounding, not another tile.
    constexpr float slack = 1e-4f;
    const auto tilesFor = [&](float w, float h) {
        return std::ceil(rect.width / w - slack) * std::ceil(rect.height / h - slack);
    };
    if (const double tiles = tilesFor(tileWidth, tileHeight); tiles > static_cast<double>(maxTiles)) {
        // Grown evenly until the ceilings fit too (a few steps at most).
        auto grow = static_cast<float>(std::sqrt(tiles / static_cast<double>(maxTiles)));
        while (tilesFor(tileWidth * grow, tileHeight * grow) > static_cast<double>(maxTiles)) grow *= 1.01f;
        tileWidth *= grow;
        tileHeight *= grow;
    }
    const auto across = static_cast<std::size_t>(std::ceil(rect.width / tileWidth - slack));
    const auto up = static_cast<std::size_t>(std::ceil(rect.height / tileHeight - slack));
    pieces.reserve(std::min(maxTiles, across * up));
    for (std::size_t row = 0; row < up; ++row) {
        const float y = static_cast<float>(row) * tileHeight;
        const float h = std::min(tileHeight, rect.height - y);
        for (std::size_t column = 0; column < across; ++column) {
            const float x = static_cast<float>(column) * tileWidth;
            const float w = std::min(tileWidth, rect.width - x);
            // A tile cut at the top keeps the picture's lower part: v runs down from the top.
            pieces.push_back({{rect.x + x, rect.y + y, w, h}, 0, 1 - h / tileHeight, w / tileWidth, 1});
        }
    }
    return pieces;
}

} // namespace render
