/*
 * Checks the ways a texture gets its pixels: decoding PNG or JPEG bytes, drawing by script, and
 * taking over what a camera drew. Sample pictures are built in memory, and some are cut short or
 * given a forged header to reach the decoder's error paths. Decoded colours are compared within a
 * tolerance, while a round trip through PNG must match byte for byte. The version counter is
 * compared before and after writes, since it tells script changes from drawn pixels.
 */
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestMedia.h"
#include "platform/engine/FileSystem.h"
#include "platform/render/ImageCodec.h"
#include "support/TempDir.h"

namespace {

using render::Texture;

// Channels are stored in 8 bits, so the default lets each be one step of 1/255 off through
// rounding, but not two.
bool near(engine::Color a, engine::Color b, float tolerance = 1.5f / 255) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

// Needs cut <= bytes.size(): a larger cut wraps the unsigned subtraction, and substr then returns
// the whole string uncut.
std::string withoutEnd(const std::string& bytes, std::size_t cut) { return bytes.substr(0, bytes.size() - cut); }

// The CRC-32 that PNG chunks carry, worked bit by bit from the lowest bit up: it starts with all
// ones and is inverted at the end.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would sign-extend without the cast and flip
        // the upper 24 bits too.
        crc ^= static_cast<unsigned char>(c);
        // 0 - 1 wraps to all ones and 0 - 0 stays zero, so the polynomial is applied only when the
        // bit shifted out was set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A one-pixel PNG whose header (with a checksum that fits) announces a picture of this size.
std::string forgedPngHeader(std::uint32_t width, std::uint32_t height) {
    std::string png = testmedia::png(1, 1);
    const auto put = [&](std::size_t at, std::uint32_t v) {
        // PNG numbers are big-endian: 100000 is written as 00 01 86 A0.
        for (int i = 0; i < 4; ++i)
            png[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    };
    // The signature takes 8 bytes and the chunk's length 4, so its type starts at 12, the width at
    // 16 and the height at 20.
    put(16, width);
    put(20, height);
    // Must come after both sizes are written, or the checksum would cover the old ones and the
    // decoder could stop there instead of at the size.
    put(29, crc32(png.substr(12, 17))); // over the chunk's type and its 13 bytes
    return png;
}

TEST(TextureTest, PngAndJpegBytesDecodeToTheirPixels) {
    const auto png = Texture::decode("avatar", testmedia::png(3, 2, 0xff804020u));
    ASSERT_EQ(png->width(), 3);
    ASSERT_EQ(png->height(), 2);
    // The colour was given as RGBA, so its last byte, 0x20, is the alpha; (2, 1) is the last pixel
    // of the 3 x 2 picture.
    EXPECT_TRUE(near(png->pixel(2, 1), {1, 128 / 255.0f, 64 / 255.0f, 32 / 255.0f}));
    EXPECT_FALSE(png->isRenderTarget());

    const auto jpeg = Texture::decode("photo", testmedia::jpeg(16, 8, 0x2060c0u));
    ASSERT_EQ(jpeg->width(), 16);
    ASSERT_EQ(jpeg->height(), 8);
    // JPEG is lossy: a flat colour comes back within a few steps, opaque.
    EXPECT_TRUE(near(jpeg->pixel(7, 3), {0x20 / 255.0f, 0x60 / 255.0f, 0xc0 / 255.0f, 1}, 4.0f / 255))
        << jpeg->pixel(7, 3).b;
}

TEST(TextureTest, BadBytesAreAClearErrorNamingTheTexture) {
    const std::string png = testmedia::png(8, 8);
    const std::string jpeg = testmedia::jpeg(8, 8);
    const struct {
        const char* label;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"nothing", "", "no bytes"},
        {"text", "<html>not found</html>", "neither PNG nor JPEG"},
        {"a GIF", "GIF89a\x01\x00\x01\x00", "neither PNG nor JPEG"},
        {"a PNG cut short", withoutEnd(png, 20), "PNG: "},
        {"a JPEG cut short", withoutEnd(jpeg, 40), "JPEG: "},
        {"only a JPEG's marker", "\xFF\xD8\xFF", "JPEG: "},
        {"a PNG of a forged size", forgedPngHeader(100000, 1), "outside 1..4096"},
        {"a PNG of no width", forgedPngHeader(0, 5), "PNG: "},
    };
    for (const auto& c : cases) {
        try {
            Texture::decode("avatar", c.bytes);
            ADD_FAILURE() << c.label << " decoded";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix check.
            EXPECT_EQ(what.rfind("texture avatar does not decode: ", 0), 0u) << c.label << ": " << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << c.label << ": " << what;
        }
    }
}

TEST(TextureTest, ScriptsSetPixelsAndReadThemBackAsPng) {
    Texture t("drawn", 4, 3);
    EXPECT_TRUE(near(t.pixel(0, 0), {0, 0, 0, 0})) << "a new texture is transparent";
    const auto before = t.version();
    t.fill({0, 0, 1, 1});
    // An alpha of 0.5 is 127.5 of 255 and is stored as 128, the value expected below.
    t.setPixel(3, 2, {1, 0, 0, 0.5f});
    EXPECT_GT(t.version(), before) << "a change is a new version for the front end";
    EXPECT_TRUE(near(t.pixel(3, 2), {1, 0, 0, 128 / 255.0f}));
    EXPECT_TRUE(near(t.pixel(0, 2), {0, 0, 1, 1}));

    // The PNG holds every pixel, alpha included, top row first.
    const auto back = Texture::decode("back", t.encodePng());
    ASSERT_EQ(back->width(), 4);
    EXPECT_EQ(back->pixels(), t.pixels());
    testsupport::TempDir dir;
    t.writePng(dir.file("drawn.png"));
    EXPECT_EQ(Texture::decode("file", engine::FileSystem::readFile(dir.file("drawn.png")))->pixels(), t.pixels());
    EXPECT_THROW(t.writePng("/nonexistent/folder/x.png"), std::runtime_error);

    std::vector<std::uint8_t> rgba(4 * 3 * 4, 255);
    rgba[0] = 7;
    t.setPixels(rgba);
    EXPECT_EQ(t.pixels()[0], 7);
}

TEST(TextureTest, WrongSizesAndPlacesAreRefused) {
    EXPECT_THROW(Texture("big", 4097, 1), std::invalid_argument);
    EXPECT_THROW(Texture("none", 0, 10), std::invalid_argument);
    Texture t("t", 2, 2);
    // Valid places in a 2 x 2 texture run from 0 to 1, so x = 2 is the first one outside.
    EXPECT_THROW(t.pixel(2, 0), std::out_of_range);
    EXPECT_THROW(t.pixel(0, -1), std::out_of_range);
    EXPECT_THROW(t.setPixel(-1, 0, {}), std::out_of_range);
    EXPECT_NO_THROW(t.setPixel(1, 1, {}));
    try {
        t.setPixels(std::vector<std::uint8_t>(15));
        ADD_FAILURE() << "pixels of another size were taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("takes 16 bytes of RGBA pixels, not 15"), std::string::npos) << e.what();
    }
}

TEST(TextureTest, ARenderTargetsPixelsComeFromItsCamera) {
    Texture target("minimap", 2, 1, true);
    EXPECT_TRUE(target.isRenderTarget());
    try {
        target.fill({1, 1, 1, 1});
        ADD_FAILURE() << "a render target was written";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "texture minimap is a render target: its pixels come from its camera");
    }
    // std::out_of_range is a logic_error too, so the place lies inside the picture to leave only
    // the render target as the reason.
    EXPECT_THROW(target.setPixel(0, 0, {}), std::logic_error);
    const auto before = target.version();
    // Two pixels of four bytes each; index 4 is the red of the second.
    target.takeDrawnPixels({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(target.pixels()[4], 5);
    EXPECT_EQ(target.version(), before) << "what was drawn is not uploaded again";
}

TEST(TextureTest, ImageCodecTellsTheFormatsApartByTheirFirstBytes) {
    EXPECT_TRUE(render::ImageCodec::looksLikePng(testmedia::png(1, 1)));
    EXPECT_FALSE(render::ImageCodec::looksLikePng(testmedia::jpeg(1, 1)));
    EXPECT_TRUE(render::ImageCodec::looksLikeJpeg(testmedia::jpeg(1, 1)));
    // The two-byte start marker alone is not enough; the three bytes FF D8 FF in the bad-bytes
    // test do count as JPEG.
    EXPECT_FALSE(render::ImageCodec::looksLikeJpeg("\xFF\xD8"));
}

} // namespace
