#pragma once
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/bundle/Sprite.h"
#include "platform/desktop/SdlPointers.h"

namespace desktop {

// The textures of the sprites one renderer draws. Sprites of one texture name (their bundle) are
// packed into shared atlas pages, so that the quads of one window's pictures draw in one
// submission. Each sprite is uploaded once, framed by a copy of its edge pixels, and (where the
// renderer filters) its texture coordinates are pulled a little inward: neither filtering nor
// rounding ever reaches a neighbour.
class SpriteAtlas {
public:
    // Where a sprite lies: its texture and its part of it, in texture coordinates (0 to 1, from
    // the top-left), for the sprite's own (0, 0) at the top-left to (1, 1) at the bottom-right.
    struct Place {
        SDL_Texture* texture = nullptr;  // nullptr: the sprite could not be uploaded
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };

    // Side of an atlas page (or the renderer's largest texture, when smaller); sprites larger
    // than half of it get a page of their own.
    static constexpr int pageSide = 2048;

    explicit SpriteAtlas(SDL_Renderer* renderer);
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // The sprite's place, uploaded on first use; `straight` asks for a copy with its colours
    // divided by their alpha (a premultiplied sprite drawn with straight alpha blending).
    Place find(const std::shared_ptr<bundle::Sprite>& sprite, bool straight = false);
    // Lets go of the places of sprites that were destroyed (or unloaded with their bundle), and of
    // pages that hold none any more.
    void sweep();

    std::size_t pageCount() const { return pages_.size(); }
    std::size_t uploadCount() const { return uploads_; }

private:
    struct Page {
        std::string textureName;
        TexturePtr texture;
        int width = 0;
        int height = 0;
        int shelfTop = 0;     // the open shelf: its top row, height and next free column
        int shelfHeight = 0;
        int cursor = 0;
        int sprites = 0;      // live sprites placed on the page
    };
    struct Entry {
        std::weak_ptr<bundle::Sprite> sprite;
        Page* page = nullptr;
        Place place;
    };

    Entry upload(const std::shared_ptr<bundle::Sprite>& sprite, bool straight);
    Page* pageWithRoom(const std::string& textureName, int width, int height, int& x, int& y);
    Page* newPage(const std::string& textureName, int width, int height);
    void release(Entry& entry);

    SDL_Renderer* renderer_;
    int maxSide_;
    float inset_ = 0;
    std::unordered_map<const bundle::Sprite*, Entry> entries_;
    std::unordered_map<const bundle::Sprite*, Entry> straightEntries_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::size_t uploads_ = 0;
};

} // namespace desktop
