#pragma once
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/bundle/Font.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/SdlPointers.h"
#include "platform/desktop/TextRasterizer.h"

namespace desktop {

// What a text's texture depends on: the text, its font and pixel size, and how its lines are laid
// out. Colour and outline are not part of it: the texture holds white glyphs that the renderer
// tints, so a colour fade never rasterises again.
struct TextKey {
    const bundle::Font* font = nullptr;  // none: the default font
    int pixelSize = 0;
    TextLayout layout;
    std::string text;

    friend bool operator==(const TextKey& a, const TextKey& b) {
        return a.font == b.font && a.pixelSize == b.pixelSize && a.layout.wrapWidth == b.layout.wrapWidth &&
               a.layout.align == b.layout.align && a.layout.lineSpacing == b.layout.lineSpacing && a.text == b.text;
    }
};

struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const;
};

// The textures of the texts one renderer draws: each is rasterised once and kept while it is
// drawn; one not drawn for `keepFrames` frames is let go.
class TextTextures {
public:
    struct Texture {
        TexturePtr texture;  // none when the text has no ink
        int width = 0;
        int height = 0;
    };

    static constexpr unsigned keepFrames = 60;

    TextTextures(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // The text's texture, rasterised when it is not here yet.
    const Texture& find(const std::shared_ptr<bundle::Font>& font, const TextKey& key);
    // Counts one drawn frame and lets go of texts not drawn for a while and of texts whose font
    // was unloaded.
    void endFrame();

    std::size_t size() const { return entries_.size(); }
    // How many texts were rasterised so far.
    std::size_t renderCount() const { return renders_; }

private:
    struct Entry {
        Texture texture;
        std::weak_ptr<bundle::Font> font;
        unsigned lastUsed = 0;
    };

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::unordered_map<TextKey, Entry, TextKeyHash> entries_;
    unsigned frame_ = 0;
    std::size_t renders_ = 0;
};

} // namespace desktop
