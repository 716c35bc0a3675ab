/*
 * Checks how a sprite is cut into pieces that fill a rectangle, either by repeating it as tiles or
 * by stretching it between fixed borders. A piece pairs a target rectangle with the part of the
 * picture shown in it.
 */
#include "platform/render/TiledPieces.h"

#include <gtest/gtest.h>

#include "platform/render/SlicedPieces.h"

namespace {

using render::SpritePiece;
using render::TiledPieces;

TEST(TiledPiecesTest, CopiesGoFromTheLowerLeftAndTheLastOnesAreCut) {
    // 2.5 × 1.5 tiles of 10 × 20.
    const auto pieces = TiledPieces::of({100, 200, 25, 30}, 10, 20);
    // 25 / 10 needs three columns and 30 / 20 two rows. Pieces run along a row first, so index 3
    // starts the second row.
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0], (SpritePiece{{100, 200, 10, 20}, 0, 0, 1, 1}));
    EXPECT_EQ(pieces[2], (SpritePiece{{120, 200, 5, 20}, 0, 0, 0.5f, 1})) << "cut at the right: the left half";
    // The picture's second coordinate runs downwards, so its lower half is 0.5 to 1.
    EXPECT_EQ(pieces[3], (SpritePiece{{100, 220, 10, 10}, 0, 0.5f, 1, 1})) << "cut at the top: the lower half";
    EXPECT_EQ(pieces[5], (SpritePiece{{120, 220, 5, 10}, 0, 0.5f, 0.5f, 1}));
    EXPECT_EQ(TiledPieces::of({0, 0, 30, 20}, 10, 20).size(), 3u) << "an exact fit cuts nothing";
    EXPECT_TRUE(TiledPieces::of({0, 0, 0, 20}, 10, 20).empty());
    EXPECT_TRUE(TiledPieces::of({0, 0, 10, 20}, 0, 20).empty());
}

TEST(TiledPiecesTest, AHugeRectangleGetsLargerTilesNotMoreThanTheLimit) {
    // One-unit tiles would make 100 million pieces. The area is summed below to show that the
    // limit does not leave a gap.
    const auto pieces = TiledPieces::of({0, 0, 10000, 10000}, 1, 1);
    EXPECT_LE(pieces.size(), TiledPieces::maxTiles);
    EXPECT_GT(pieces.size(), TiledPieces::maxTiles / 2);
    float covered = 0;
    for (const auto& p : pieces) covered += p.rect.width * p.rect.height;
    EXPECT_NEAR(covered, 1e8f, 1e4f) << "still the whole rectangle";
}

TEST(SlicedPiecesTest, BordersScaleWithTheUnitsPerPixel) {
    // Borders of 10 pixels at 100 pixels a unit: 0.1 units in a 1 × 0.5 rectangle.
    const auto pieces = render::SlicedPieces::of({0, 0, 1, 0.5f}, {10, 10, 10, 10}, 40, 40, true, 0.01f);
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_NEAR(pieces[0].rect.width, 0.1f, 1e-6);
    // Piece 4 is the middle of the 3 × 3 grid: 1 - 2 × 0.1 wide and 0.5 - 2 × 0.1 high. Its
    // picture part starts at 10 / 40 = 0.25.
    EXPECT_NEAR(pieces[4].rect.width, 0.8f, 1e-6);
    EXPECT_NEAR(pieces[4].rect.height, 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(pieces[4].u0, 0.25f);
}

} // namespace
