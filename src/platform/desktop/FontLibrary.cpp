/*
 * Opens fonts from memory on demand and keeps them in a cache shared by all texts. chain asks open
 * for each candidate font, fontFor then picks one for a code point, and endFrame advances the
 * frame count by which unused fonts are closed. The pointers handed out belong to the cache, so
 * they should be asked for again each frame instead of being kept.
 */
#include "platform/desktop/FontLibrary.h"

#include <stdexcept>

#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"

namespace desktop {

FontFiles FontFiles::system() { return {GC_DEFAULT_FONT_FILE, GC_FALLBACK_FONT_FILE}; }

FontLibrary::FontLibrary(FontFiles files) {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf does not start: ") + TTF_GetError());
    ttfStarted_ = true;
    defaultFace_.bytes = readFile(files.defaultFont, "default font");
    fallbackFace_.bytes = readFile(files.fallbackFont, "fallback font");
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed while SDL_ttf still runs; left to the member's own destruction, they
    // would close after TTF_Quit.
    open_.clear();
    if (ttfStarted_) TTF_Quit();
}

std::shared_ptr<const std::string> FontLibrary::readFile(const std::string& path, const char* role) {
    // An empty path means no such font is wanted, so there is no warning.
    if (path.empty()) return nullptr;
    auto bytes = engine::FileSystem::tryReadFile(path);
    if (!bytes) {
        engine::Log::warning(std::string(role) + " '" + path + "' cannot be read: its glyphs are missing from texts");
        return nullptr;
    }
    return std::make_shared<const std::string>(std::move(*bytes));
}

TTF_Font* FontLibrary::open(const Face& face, int pixelSize) {
    if (!face.bytes || face.bytes->empty()) return nullptr;
    // The address is a sound key because the entry keeps the face and with it the bytes: no other
    // font's bytes can take that address meanwhile.
    const Key key{face.bytes.get(), pixelSize};
    auto it = open_.find(key);
    if (it != open_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font.get();
    }
    // The bytes are not copied. The 1 passed on opening makes SDL_ttf free the stream itself.
    SDL_RWops* rw = SDL_RWFromConstMem(face.bytes->data(), static_cast<int>(face.bytes->size()));
    // Collections (.ttc) open at their first face, like a single font.
    FontPtr font(rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, 0) : nullptr);
    Opened opened;
    opened.face = face;
    opened.lastUsed = frame_;
    if (!font) {
        const std::string what = face.owner ? "font " + face.owner->name() : "a system font";
        engine::Log::warning(what + " does not open at " + std::to_string(pixelSize) + " pixels: " + TTF_GetError());
    }
    opened.font = std::move(font);
    TTF_Font* result = opened.font.get();
    // A font that does not open is remembered too, so that it is not tried again every frame.
    open_.emplace(key, std::move(opened));
    return result;
}

std::vector<TTF_Font*> FontLibrary::chain(const std::shared_ptr<bundle::Font>& font, int pixelSize) {
    std::vector<TTF_Font*> fonts;
    fonts.reserve(3);
    // A font whose bundle was unloaded is skipped, and the text falls back to the system fonts.
    if (font && font->alive()) {
        // The bytes live as long as the font asset: the alias keeps the asset.
        Face own{std::shared_ptr<const std::string>(font, &font->data()), font};
        if (TTF_Font* f = open(own, pixelSize)) fonts.push_back(f);
    }
    for (const Face* face : {&defaultFace_, &fallbackFace_}) {
        if (TTF_Font* f = open(*face, pixelSize)) fonts.push_back(f);
    }
    return fonts;
}

std::size_t FontLibrary::fontFor(const std::vector<TTF_Font*>& chain, char32_t codePoint) {
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (TTF_GlyphIsProvided32(chain[i], static_cast<Uint32>(codePoint))) return i;
    }
    // An empty chain gives 0 too, so callers check for that before indexing.
    return 0;
}

void FontLibrary::endFrame() {
    ++frame_;
    // Sweeps only every 30th frame: a font last used at frame 10 is 110 frames old at 120 and
    // stays, then 140 at 150 and is closed.
    if (frame_ % 30 != 0) return;
    std::erase_if(open_, [this](const auto& entry) {
        const Opened& o = entry.second;
        return frame_ - o.lastUsed > keepFrames || (o.face.owner && !o.face.owner->alive());
    });
}

} // namespace desktop
