#pragma once
#include <vector>

#include "platform/bundle/Sprite.h"
#include "platform/engine/Rect.h"

namespace ui {

// How a sliced image cuts its sprite and its rectangle into up to nine pieces: the four corners
// keep the borders' size (one canvas unit per sprite pixel), the edges stretch along their side,
// the centre both ways. A rectangle narrower (lower) than the left and right (bottom and top)
// borders together shrinks those borders in proportion, so corners never overlap. Pieces without
// area are left out.
struct SlicedPieces {
    struct Piece {
        engine::Rect rect;              // local space, y up
        float u0 = 0, v0 = 0;           // the sprite's part: (0, 0) its top-left, (1, 1) its bottom-right
        float u1 = 1, v1 = 1;
        friend bool operator==(const Piece&, const Piece&) = default;
    };

    // Bottom row first, left to right in each row.
    static std::vector<Piece> of(engine::Rect rect, const bundle::Sprite::Borders& borders, int spriteWidth,
                                 int spriteHeight, bool fillCentre);
};

} // namespace ui
