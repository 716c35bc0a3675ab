#include "platform/render/SlicedPieces.h"

#include <algorithm>
#include <array>

namespace render {

namespace {

// The three spans of one axis: where the low border, the middle and the high border lie in the
// rectangle (`at`, four cuts) and in the sprite (`part`, four cuts from 0 to 1).
struct AxisCuts {
    std::array<float, 4> at;
    std::array<float, 4> part;
};

AxisCuts cutAxis(float start, float length, int low, int high, int spriteLength, float unitsPerPixel) {
    const float borders = static_cast<float>(low + high) * unitsPerPixel;
    // Too short for both borders: both shrink by the same factor and meet without overlapping.
    const float shrink = borders > length && borders > 0 ? std::max(length, 0.0f) / borders : 1.0f;
    const float lowSize = static_cast<float>(low) * unitsPerPixel * shrink;
    const float highSize = static_cast<float>(high) * unitsPerPixel * shrink;
    const float side = static_cast<float>(spriteLength);
    return {{start, start + lowSize, start + length - highSize, start + length},
            {0, static_cast<float>(low) / side, static_cast<float>(spriteLength - high) / side, 1}};
}

} // namespace

std::vector<SlicedPieces::Piece> SlicedPieces::of(engine::Rect rect, const bundle::Sprite::Borders& borders,
                                                  int spriteWidth, int spriteHeight, bool fillCentre,
                                                  float unitsPerPixel) {
    const AxisCuts xs =
        cutAxis(rect.x, rect.width, borders.left, borders.right, std::max(spriteWidth, 1), unitsPerPixel);
    // The sprite's v runs from its top, the rectangle's y from its bottom: the bottom border is
    // the high end of v.
    const AxisCuts ys =
        cutAxis(rect.y, rect.height, borders.bottom, borders.top, std::max(spriteHeight, 1), unitsPerPixel);
    std::vector<Piece> pieces;
    pieces.reserve(9);
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !fillCentre) continue;
            const float width = xs.at[column + 1] - xs.at[column];
            const float height = ys.at[row + 1] - ys.at[row];
            if (width <= 0 || height <= 0) continue;
            pieces.push_back({{xs.at[column], ys.at[row], width, height},
                              xs.part[column],
                              1 - ys.part[row + 1],
                              xs.part[column + 1],
                              1 - ys.part[row]});
        }
    }
    return pieces;
}

} // namespace render
