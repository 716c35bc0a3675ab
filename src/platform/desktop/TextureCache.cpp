/*
 * Keeps one entry of SDL textures per render::Texture, keyed by its address and checked against a
 * weak pointer. find sends render targets to target and the others to upload; both get their entry
 * from entryFor and their SDL texture from make. The plain and the straight copy have separate
 * versions, so each is refreshed only when asked for.
 */
#include "platform/desktop/TextureCache.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/render/Texture.h"

namespace desktop {

std::vector<std::uint8_t> unpremultiplied(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out(rgba);
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        // Alpha 0 would divide by zero and alpha 255 changes nothing. Otherwise the division
        // rounds to nearest: 64 at alpha 128 becomes (16320 + 64) / 128 = 128, while 200 would
        // give 398 and is clamped to 255.
        if (a == 0 || a == 255) continue;
        for (std::size_t c = 0; c < 3; ++c)
            out[i + c] = static_cast<std::uint8_t>(std::min(255u, (out[i + c] * 255u + a / 2) / a));
    }
    return out;
}

TextureCache::Entry& TextureCache::entryFor(const std::shared_ptr<render::Texture>& texture) {
    auto it = entries_.find(texture.get());
    // A texture freed since could have left its address to this one.
    if (it != entries_.end() && it->second.texture.lock() != texture) {
        // Dropping the whole entry also resets the versions and the failed flag, which belonged to
        // the freed texture.
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        it = entries_.emplace(texture.get(), Entry{}).first;
        it->second.texture = texture;
    }
    return it->second;
}

TexturePtr TextureCache::make(int width, int height, SDL_TextureAccess access, const render::Texture& texture,
                              Entry& entry) {
    TexturePtr made(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, access, width, height));
    if (!made) {
        // One warning per entry: upload tries again on each find and then fails silently, while
        // target stops trying once failed is set.
        if (!entry.failed) engine::Log::warning("texture " + texture.name() + " cannot be drawn: " + SDL_GetError());
        entry.failed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made.get(), SDL_ScaleModeLinear);
    return made;
}

SDL_Texture* TextureCache::upload(Entry& entry, const render::Texture& texture, bool straight) {
    TexturePtr& slot = straight ? entry.straight : entry.plain;
    std::uint64_t& version = straight ? entry.straightVersion : entry.version;
    if (!slot) slot = make(texture.width(), texture.height(), SDL_TEXTUREACCESS_STATIC, texture, entry);
    if (!slot) return nullptr;
    if (version != texture.version()) {
        const std::vector<std::uint8_t> converted =
            straight ? unpremultiplied(texture.pixels()) : std::vector<std::uint8_t>{};
        const std::uint8_t* pixels = straight ? converted.data() : texture.pixels().data();
        if (SDL_UpdateTexture(slot.get(), nullptr, pixels, texture.width() * 4) != 0) {
            engine::Log::warning("texture " + texture.name() + " cannot be uploaded: " + SDL_GetError());
        }
        // Taken even after a failed update, so the same pixels are not sent again, nor warned
        // about, on each find.
        version = texture.version();
        ++uploads_;
    }
    return slot.get();
}

SDL_Texture* TextureCache::find(const std::shared_ptr<render::Texture>& texture, bool straight) {
    if (!texture) return nullptr;
    if (texture->isRenderTarget()) return target(texture);
    return upload(entryFor(texture), *texture, straight);
}

SDL_Texture* TextureCache::target(const std::shared_ptr<render::Texture>& texture) {
    Entry& entry = entryFor(texture);
    if (!entry.plain && !entry.failed) {
        entry.plain = make(texture->width(), texture->height(), SDL_TEXTUREACCESS_TARGET, *texture, entry);
        if (entry.plain) {
            // A target nothing has drawn into yet shows nothing.
            SDL_Texture* before = SDL_GetRenderTarget(renderer_);
            // Clearing needs the new texture bound; the former target is put back afterwards, so
            // that a caller in the middle of drawing goes on where it was.
            SDL_SetRenderTarget(renderer_, entry.plain.get());
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            SDL_SetRenderTarget(renderer_, before);
        }
    }
    return entry.plain.get();
}

// Erasing an entry destroys its SDL textures, so pointers that find or target returned for it must
// not be used after this.
void TextureCache::sweep() {
    std::erase_if(entries_, [](const auto& e) {
        const auto texture = e.second.texture.lock();
        return !texture || !texture->alive();
    });
}

} // namespace desktop
