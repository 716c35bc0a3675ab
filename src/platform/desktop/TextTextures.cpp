/*
 * Caches rasterised texts as textures. A miss renders the text and uploads it, each lookup stamps
 * its entry with the current frame, and endFrame advances that count and periodically drops stale
 * entries. The reference returned by find is valid only while its entry stays in the map.
 */
#include "platform/desktop/TextTextures.h"

#include <functional>

namespace desktop {

// Mixes the same fields that TextKey's operator== compares, so equal keys hash alike; a field
// added to one belongs in the other.
std::size_t TextKeyHash::operator()(const TextKey& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>()(k.font));
    mix(static_cast<std::size_t>(k.pixelSize));
    mix(static_cast<std::size_t>(k.layout.wrapWidth));
    mix(static_cast<std::size_t>(k.layout.align));
    mix(std::hash<float>()(k.layout.lineSpacing));
    return h;
}

const TextTextures::Texture& TextTextures::find(const std::shared_ptr<bundle::Font>& font, const TextKey& key) {
    auto it = entries_.find(key);
    // The font's address could belong to a font loaded after an earlier one was freed.
    if (it != entries_.end() && key.font && it->second.font.lock().get() != key.font) {
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry entry;
        // Held weakly, so a cached text does not keep its font loaded.
        entry.font = font;
        TextBlock block = TextRasterizer::render(fonts_.chain(font, key.pixelSize), key.text, key.layout);
        ++renders_;
        entry.texture.width = block.width;
        entry.texture.height = block.height;
        if (block.surface) {
            entry.texture.texture.reset(SDL_CreateTextureFromSurface(renderer_, block.surface.get()));
            if (entry.texture.texture) {
                SDL_SetTextureBlendMode(entry.texture.texture.get(), SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(entry.texture.texture.get(), SDL_ScaleModeLinear);
            }
        }
        // Stored even without a texture, so a text with no ink is not rendered again on each
        // lookup.
        it = entries_.emplace(key, std::move(entry)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture;
}

void TextTextures::endFrame() {
    ++frame_;
    // Sweeping every 15 frames means an unused text goes 61 to 75 frames after its last use.
    if (frame_ % 15 != 0) return;
    std::erase_if(entries_, [this](const auto& entry) {
        const Entry& e = entry.second;
        if (frame_ - e.lastUsed > keepFrames) return true;
        // The default font has no weak pointer to check; without this line its texts would count
        // as unloaded.
        if (!entry.first.font) return false;
        const auto font = e.font.lock();
        return !font || !font->alive();
    });
}

} // namespace desktop
