/*
 * Writes a small picture as a PNG into a temporary folder and decodes it with the bundle's sprite
 * decoder, so both sides must agree on row order and channels. Failed writes and wrong sizes must
 * throw.
 */
#include "platform/desktop/Picture.h"

#include <gtest/gtest.h>

#include "platform/bundle/Sprite.h"
#include "platform/engine/FileSystem.h"
#include "support/TempDir.h"

namespace {

TEST(PictureTest, ThePngHoldsThePixelsTopRowFirst) {
    // Four bytes a pixel, row by row: bytes 12 to 15 are the pixel at (1, 1).
    const desktop::Picture picture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255});
    testsupport::TempDir dir;
    picture.writePng(dir.file("shot.png"));
    const auto decoded = bundle::Sprite::decodePng("shot", "", engine::FileSystem::readFile(dir.file("shot.png")));
    ASSERT_EQ(decoded->width(), 2);
    ASSERT_EQ(decoded->height(), 2);
    EXPECT_EQ(decoded->pixels(), picture.rgba());
    EXPECT_EQ(picture.at(1, 1), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));
    EXPECT_THROW(picture.at(2, 0), std::out_of_range);
}

TEST(PictureTest, AFileThatCannotBeWrittenNamesItself) {
    const desktop::Picture picture(1, 1, {0, 0, 0, 255});
    try {
        picture.writePng("/nonexistent/folder/shot.png");
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("screenshot '/nonexistent/folder/shot.png' cannot be written"),
                  std::string::npos)
            << e.what();
    }
    // Two by two pixels need 16 bytes, so three are refused.
    EXPECT_THROW(desktop::Picture(2, 2, {0, 0, 0}), std::invalid_argument);
}

} // namespace
