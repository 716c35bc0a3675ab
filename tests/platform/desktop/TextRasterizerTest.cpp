/*
 * Checks how text becomes pixels: a FontLibrary turns a font and a size into a chain, fontFor
 * picks an index in it for a code point, and TextRasterizer::render draws a string with the chain
 * and a layout into a block. Expected heights are built from TTF_FontLineSkip and other renders,
 * not from one font's fixed numbers. UTF-8 decoding is tested apart from drawing.
 */
#include "platform/desktop/TextRasterizer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/desktop/FontLibrary.h"
#include "platform/engine/FileSystem.h"
#include "platform/ui/drawing/Utf8.h"

namespace {

using desktop::FontLibrary;
using desktop::TextRasterizer;

// A bundle font of DejaVu Sans, which has Latin and no CJK glyphs.
std::shared_ptr<bundle::Font> latinFont() {
    return bundle::Font::decode("DejaVuSans.ttf", "fonts",
                                engine::FileSystem::readFile(desktop::FontFiles::system().defaultFont));
}

TEST(FontLibraryTest, EachCodePointComesFromTheFirstFontThatHasIt) {
    FontLibrary fonts;
    const auto chain = fonts.chain(latinFont(), 20);
    ASSERT_EQ(chain.size(), 3u) << "the text's own font, the default font, the fallback font";
    struct Case {
        char32_t c;
        std::size_t font;
    };
    // Index 1 is never expected: latinFont() reads the system's default font file, so what the
    // default font has, index 0 has already. The last case is a private-use code point and must
    // still get an index, the first.
    const Case cases[] = {{U'A', 0}, {U'é', 0}, {U'信', 2}, {U'あ', 2}, {U'한', 2}, {0x10FFFD, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FontLibrary::fontFor(chain, c.c), c.font) << std::hex << static_cast<unsigned>(c.c);
    EXPECT_EQ(fonts.chain(nullptr, 20).size(), 2u) << "without a font of its own: the default and the fallback";
}

TEST(FontLibraryTest, ACjkCharacterIsDrawnFromTheFallbackNotAsAMissingGlyph) {
    FontLibrary fonts;
    const auto chain = fonts.chain(latinFont(), 24);
    const desktop::TextLayout layout;
    const auto withFallback = TextRasterizer::render(chain, "信", layout);
    const auto latinOnly = TextRasterizer::render({chain.front()}, "信", layout);
    ASSERT_TRUE(withFallback.surface && latinOnly.surface);
    // The sizes are compared first: if they differ, && stops before memcmp, which would otherwise
    // read past the smaller surface.
    const bool same = withFallback.width == latinOnly.width && withFallback.height == latinOnly.height &&
                      std::memcmp(withFallback.surface->pixels, latinOnly.surface->pixels,
                                  static_cast<std::size_t>(withFallback.surface->pitch) *
                                      static_cast<std::size_t>(withFallback.height)) == 0;
    EXPECT_FALSE(same) << "the Latin font alone draws its missing-glyph box";
}

TEST(FontLibraryTest, AMissingSystemFontIsWarnedAboutAndLeftOut) {
    // The first path is the default font's. With it left out and no font of the text's own, one of
    // the usual two remains.
    FontLibrary fonts({"/nonexistent/font.ttf", desktop::FontFiles::system().fallbackFont});
    EXPECT_EQ(fonts.chain(nullptr, 20).size(), 1u);
    const auto block = TextRasterizer::render(fonts.chain(nullptr, 20), "still drawn", {});
    EXPECT_TRUE(block.surface) << "the fallback font has Latin letters too";
}

TEST(TextRasterizerTest, Utf8DecodesAndMalformedBytesBecomeReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u32string code;
    };
    // A broken sequence gives one replacement, not one per byte: the three bytes of the surrogate
    // half become a single U+FFFD.
    const Case cases[] = {
        {"abc", U"abc"},
        {"信息", U"信息"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFFz", U"a\uFFFDz"},            // a byte that starts nothing
        {"\xE4\xBF", U"\uFFFD"},            // cut short at the end
        {"\xC0\xAF", U"\uFFFD"},             // an overlong slash
        {"\xED\xA0\x80", U"\uFFFD"},         // a surrogate half
    };
    for (const Case& c : cases) {
        const std::u32string decoded = ui::Utf8::decode(c.bytes);
        EXPECT_TRUE(decoded == c.code) << c.bytes;
        // A replacement no longer tells which bytes it stood for, so only cleanly decoded strings
        // can be encoded back to the same bytes.
        if (decoded.find(0xFFFD) == std::u32string::npos) {
            EXPECT_EQ(ui::Utf8::encode(decoded), c.bytes);
        }
    }
}

TEST(TextRasterizerTest, TheBlockIsAsWideAsTheWidestLineAndAsHighAsItsLines) {
    FontLibrary fonts;
    const auto chain = fonts.chain(nullptr, 20);
    desktop::TextLayout layout;
    const auto one = TextRasterizer::render(chain, "wide line here", layout);
    const auto two = TextRasterizer::render(chain, "wide line here\nshort", layout);
    EXPECT_EQ(two.width, one.width);
    EXPECT_EQ(two.lines, 2);
    EXPECT_EQ(two.height, one.height + TTF_FontLineSkip(chain.front()));
    layout.lineSpacing = 2;
    // Spacing scales the step between lines, not the first line: two lines are one line's height
    // plus a doubled skip.
    EXPECT_EQ(TextRasterizer::render(chain, "a\nb", layout).height, one.height + 2 * TTF_FontLineSkip(chain.front()));
    const auto spaces = TextRasterizer::render(chain, "   ", {});
    EXPECT_FALSE(spaces.surface) << "spaces have no ink";
    EXPECT_FALSE(TextRasterizer::render(chain, "", {}).surface);
    layout = {};
    // One pixel is narrower than a letter, so the text breaks after a and after b.
    layout.wrapWidth = 1;
    EXPECT_EQ(TextRasterizer::render(chain, "abc", layout).lines, 3) << "at least one character per line";
}

} // namespace
