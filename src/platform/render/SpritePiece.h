#pragma once
#include "platform/engine/Rect.h"

namespace render {

// A part of a picture drawn over a part of a rectangle: where (local space, y up) and which part
// of the picture, (0, 0) its top-left and (1, 1) its bottom-right.
struct SpritePiece {
    engine::Rect rect;
    float u0 = 0, v0 = 0;
    float u1 = 1, v1 = 1;
    friend bool operator==(const SpritePiece&, const SpritePiece&) = default;
};

} // namespace render
