#pragma once
#include <SDL.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/SdlPointers.h"
#include "platform/desktop/SpriteAtlas.h"
#include "platform/desktop/TextTextures.h"
#include "platform/desktop/TextureCache.h"
#include "platform/render/DrawList.h"
#include "platform/render/Frame.h"

namespace desktop {

// Draws the render layer's frames with one SDL renderer (a window's, on the GPU where there is
// one, or the software renderer of screenshots): pass by pass, into render targets and onto the
// screen, each pass's items back to front over what is there. Consecutive quads that share a
// texture, a blend mode and a clip go to the renderer as one geometry submission (a draw call); a
// text is one submission of its texture (its outline copies, then itself). The renderer's target,
// viewport, clip and draw blend mode are as before once a frame is drawn.
class Painter {
public:
    struct FrameStats {
        std::size_t submissions = 0;  // geometry submissions to the renderer: the draw calls
        std::size_t quads = 0;
        std::size_t texts = 0;
        std::size_t clears = 0;  // viewports filled with a camera's background colour
        std::size_t passes = 0;
    };

    // One geometry submission as it went to the renderer.
    struct Submission {
        SDL_Texture* texture = nullptr;
        SDL_Rect clip{};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    };

    Painter(SDL_Renderer* renderer, FontLibrary& fonts);
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws the items onto a screen of this size in pixels (the draw list's y up becomes the
    // renderer's y down here), as one pass.
    void draw(const render::DrawList& list, int screenWidth, int screenHeight);
    // Draws every pass of the frame: render targets into their textures, the others onto the
    // screen of this size.
    void draw(const render::Frame& frame, int screenWidth, int screenHeight);
    // Draws the frame's screen passes again inside `area` of the screen (the renderer's y-down
    // pixels) only, over a picture that shows the rest as it stands: the items that reach the area
    // are drawn whole, with their own clips, onto a scratch picture whose area starts black (when
    // `black`) or as the cameras clear it, and the area is copied from there. So each pixel of the
    // area comes out as a whole draw of the frame leaves it (a copy of a picture cut by another
    // clip would sample it otherwise). The scratch picture has the pixel format of what the
    // renderer draws into now (`format`), so that it blends alike. Every item is gone through, so
    // the frame's figures (lastFrame) and the caches' use are those of a whole draw. Throws
    // std::runtime_error when the scratch picture cannot be made.
    void redraw(const render::Frame& frame, int screenWidth, int screenHeight, const SDL_Rect& area, bool black,
                Uint32 format);
    // What a render target this painter drew into holds: RGBA, top row first (transparent when
    // nothing was drawn into it yet).
    std::vector<std::uint8_t> readTarget(const std::shared_ptr<render::Texture>& target);

    const FrameStats& lastFrame() const { return stats_; }
    // Copies every submission of the frames drawn from now on into `out` (nullptr: no more), so
    // that a benchmark can replay exactly the same geometry.
    void recordInto(std::vector<Submission>* out) { recorder_ = out; }
    SpriteAtlas& sprites() { return sprites_; }
    TextTextures& texts() { return texts_; }
    TextureCache& textures() { return textures_; }

private:
    // The renderer's state before a frame, put back after it.
    struct SavedState {
        SDL_Texture* target = nullptr;
        SDL_Rect viewport{};
        SDL_Rect clip{};
        bool clipped = false;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    };

    SavedState begin();
    void end(const SavedState& saved);
    void drawPasses(const render::Frame& frame, int screenWidth, int screenHeight, SDL_Texture* screen);
    SDL_Texture* scratch(int width, int height, Uint32 format);
    // Draws items [first, last) of the list into what the renderer draws into now, of this size.
    void drawItems(const render::DrawList& list, std::size_t first, std::size_t last, int width, int height);
    void clearViewport(const engine::Rect& viewport, const engine::Color& color);
    void drawQuad(const render::QuadItem& quad);
    void drawText(const render::TextItem& text);
    // Adds a quad given by its corners lower-left, upper-left, upper-right, lower-right.
    void addQuad(std::array<SDL_Vertex, 4> corners);
    // Starts a new run of quads unless the texture, blend mode and clip stay the same.
    void beginRun(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect& clip);
    void flush();
    bool toClip(const engine::Rect& clip, SDL_Rect& out) const;
    // Whether a quad at these renderer positions can touch a pixel of the redrawn area (a pixel
    // more on each side: a copy's edges round to whole pixels).
    bool meetsArea(const std::array<SDL_Vertex, 4>& v) const;
    // The renderer's y-down pixels. Positions within a hair of a whole pixel (world units that
    // are not exact in binary) go to it: the software renderer copies an upright quad by whole
    // pixels, cutting its size down, where a GPU covers the pixels whose centres it holds.
    SDL_FPoint toRenderer(engine::Vector2 p) const {
        return {snapped(p.x), snapped(static_cast<float>(height_) - p.y)};
    }
    static float snapped(float v) {
        const float whole = static_cast<float>(static_cast<long>(v < 0 ? v - 0.5f : v + 0.5f));
        return std::fabs(v - whole) < 1.0f / 64 ? whole : v;
    }

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    SpriteAtlas sprites_;
    TextTextures texts_;
    TextureCache textures_;
    int width_ = 0;
    int height_ = 0;
    const render::Texture* drawingInto_ = nullptr;  // the render target of the pass being drawn
    // The atlas places of the sprites this frame drew, by address: the frame's items hold their
    // sprites, so an address names one sprite until the frame is drawn.
    struct CachedPlace {
        const bundle::Sprite* sprite = nullptr;
        bool straight = false;
        SpriteAtlas::Place place;
    };
    std::array<CachedPlace, 64> places_{};
    const SpriteAtlas::Place& placeOf(const std::shared_ptr<bundle::Sprite>& sprite, bool straight);
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // Quads of the open run, drawn or (outside a redrawn area) only counted: a run is the same
    // submission whatever part of the screen is drawn.
    std::size_t runQuads_ = 0;
    const SDL_Rect* area_ = nullptr;  // a redraw's area; none: the whole target
    TexturePtr scratch_;              // what a redraw draws onto
    int scratchWidth_ = 0;
    int scratchHeight_ = 0;
    Uint32 scratchFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    TextKey textKey_;                 // kept, so that a text's key reuses its storage every frame
    SDL_Texture* runTexture_ = nullptr;
    SDL_BlendMode runBlend_ = SDL_BLENDMODE_BLEND;
    SDL_Rect runClip_{};
    SDL_Rect appliedClip_{-1, -1, -1, -1};
    engine::Rect lastClip_{-1, -1, -1, -1};  // the last quad's clip, and what it came to
    SDL_Rect lastSdlClip_{};
    bool lastClipShown_ = false;
    FrameStats stats_;
    unsigned frames_ = 0;
    std::vector<Submission>* recorder_ = nullptr;
};

} // namespace desktop
