#pragma once
#include <SDL_ttf.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/bundle/Font.h"
#include "platform/desktop/SdlPointers.h"

namespace desktop {

// Font files of the system that texts fall back to.
struct FontFiles {
    std::string defaultFont;   // for texts without a font of their own, and glyphs their font lacks
    std::string fallbackFont;  // for what neither has (CJK ideographs, kana, hangul)

    // The files the set-up installs (DejaVu Sans; WenQuanYi Micro Hei).
    static FontFiles system();
};

// The fonts texts are drawn in, opened with SDL_ttf at the pixel sizes asked for: a text's own
// font from its bundle, then the default font, then the fallback font. A glyph is taken from the
// first of them that has it (tested per code point), so a Latin font shows Chinese through the
// fallback. Fonts not asked for in a while, and those whose bundle was unloaded, are closed.
class FontLibrary {
public:
    explicit FontLibrary(FontFiles files = FontFiles::system());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The fonts to try, in order, for a text in `font` (none: the default font) at `pixelSize`
    // pixels per em. Empty only when no font at all can be opened.
    std::vector<TTF_Font*> chain(const std::shared_ptr<bundle::Font>& font, int pixelSize);
    // The index in `chain` of the first font that has a glyph for `codePoint`; 0 when none has.
    static std::size_t fontFor(const std::vector<TTF_Font*>& chain, char32_t codePoint);

    // Counts one drawn frame; fonts unused for `keepFrames` frames are closed.
    void endFrame();
    static constexpr unsigned keepFrames = 120;
    std::size_t openCount() const { return open_.size(); }

private:
    // A font file held in memory for SDL_ttf, which reads from it as long as the font is open.
    struct Face {
        std::shared_ptr<const std::string> bytes;
        std::shared_ptr<bundle::Font> owner;  // a bundle's font, for its liveness; none for system files
    };
    struct Opened {
        FontPtr font;
        Face face;
        unsigned lastUsed = 0;
    };
    using Key = std::pair<const void*, int>;  // the file's bytes, the pixel size

    static std::shared_ptr<const std::string> readFile(const std::string& path, const char* role);
    TTF_Font* open(const Face& face, int pixelSize);

    Face defaultFace_;
    Face fallbackFace_;
    std::map<Key, Opened> open_;
    unsigned frame_ = 0;
    bool ttfStarted_ = false;
};

} // namespace desktop
