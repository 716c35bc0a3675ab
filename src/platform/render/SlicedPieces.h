#pragma once
#include <vector>

#include "platform/bundle/Sprite.h"
#include "platform/engine/Rect.h"
#include "platform/render/SpritePiece.h"

namespace render {

// How a sliced picture cuts its sprite and its rectangle into up to nine pieces: the four corners
// keep the borders' size (`unitsPerPixel` units per sprite pixel: 1 on a canvas, where the canvas
// scale scales them as everything else), the edges stretch along their side, the centre both
// ways. A rectangle narrower (lower) than the left and right (bottom and top) borders together
// shrinks those borders in proportion, so corners never overlap. Pieces without area are left out.
struct SlicedPieces {
    using Piece = SpritePiece;

    // Bottom row first, left to right in each row.
    static std::vector<Piece> of(engine::Rect rect, const bundle::Sprite::Borders& borders, int spriteWidth,
                                 int spriteHeight, bool fillCentre, float unitsPerPixel = 1);
};

} // namespace render
