#pragma once
#include <cstddef>
#include <vector>

#include "platform/engine/Rect.h"
#include "platform/render/SpritePiece.h"

namespace render {

// How a tiled picture covers its rectangle: copies of the whole picture at its own size
// (`tileWidth` × `tileHeight` units), side by side from the rectangle's lower-left corner; the
// copies along the right and top edges are cut where the rectangle ends. A rectangle that would
// take more than `maxTiles` copies gets larger ones (the picture scaled up evenly) so that
// `maxTiles` cover it: a huge rectangle over a tiny picture stays a bounded draw.
struct TiledPieces {
    static constexpr std::size_t maxTiles = 4096;

    // Bottom row first, left to right in each row; none for an empty rectangle or tile.
    static std::vector<SpritePiece> of(engine::Rect rect, float tileWidth, float tileHeight);
};

} // namespace render
