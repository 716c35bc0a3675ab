#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/desktop/SdlPointers.h"

namespace render {
class Texture;
}

namespace desktop {

// The renderer's textures of render::Texture objects: a texture made at run time is uploaded on
// first use and again whenever its pixels change (its version); a render target gets a texture
// the renderer draws into, cleared to transparent when made. Textures of render::Texture objects
// that went are let go of by `sweep`.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture showing it (for a render target: what was drawn into it); `straight` asks for
    // its colours divided by their alpha (premultiplied pictures drawn with straight alpha).
    // nullptr when the renderer cannot make one (warned once).
    SDL_Texture* find(const std::shared_ptr<render::Texture>& texture, bool straight);
    // The texture a render target is drawn into.
    SDL_Texture* target(const std::shared_ptr<render::Texture>& texture);
    // Lets go of the textures of render::Texture objects that are gone.
    void sweep();

    std::size_t size() const { return entries_.size(); }
    std::size_t uploadCount() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<render::Texture> texture;
        std::uint64_t version = 0;
        std::uint64_t straightVersion = 0;
        TexturePtr plain;
        TexturePtr straight;
        bool failed = false;
    };

    Entry& entryFor(const std::shared_ptr<render::Texture>& texture);
    SDL_Texture* upload(Entry& entry, const render::Texture& texture, bool straight);
    TexturePtr make(int width, int height, SDL_TextureAccess access, const render::Texture& texture, Entry& entry);

    SDL_Renderer* renderer_;
    std::unordered_map<const render::Texture*, Entry> entries_;
    std::size_t uploads_ = 0;
};

// The colours of straight-alpha pixels that were premultiplied: each colour divided by its alpha
// (clamped to 1), for drawing a premultiplied picture with straight alpha blending.
std::vector<std::uint8_t> unpremultiplied(const std::vector<std::uint8_t>& rgba);

} // namespace desktop
