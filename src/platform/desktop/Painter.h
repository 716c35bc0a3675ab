#pragma once
#include <SDL.h>

#include <array>
#include <cstddef>
#include <vector>

#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/SpriteAtlas.h"
#include "platform/desktop/TextTextures.h"
#include "platform/ui/drawing/DrawList.h"

namespace desktop {

// Draws the toolkit's draw list with one SDL renderer, back to front, over what the renderer
// already shows. Consecutive quads that share a texture and a clip go to the renderer as one
// geometry submission; a text is one submission of its texture (its outline copies, then itself).
// The renderer's viewport, clip and draw blend mode are as before once a frame is drawn.
class Painter {
public:
    struct FrameStats {
        std::size_t submissions = 0;  // geometry submissions to the renderer
        std::size_t quads = 0;
        std::size_t texts = 0;
    };

    // One geometry submission as it went to the renderer.
    struct Submission {
        SDL_Texture* texture = nullptr;
        SDL_Rect clip{};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    Painter(SDL_Renderer* renderer, FontLibrary& fonts);
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws the items for a screen of this size in pixels (the draw list's y up becomes the
    // renderer's y down here).
    void draw(const ui::DrawList& list, int screenWidth, int screenHeight);

    const FrameStats& lastFrame() const { return stats_; }
    // Copies every submission of the frames drawn from now on into `out` (nullptr: no more), so
    // that a benchmark can replay exactly the same geometry.
    void recordInto(std::vector<Submission>* out) { recorder_ = out; }
    SpriteAtlas& sprites() { return sprites_; }
    TextTextures& texts() { return texts_; }

private:
    void drawQuad(const ui::QuadItem& quad);
    void drawText(const ui::TextItem& text);
    // Adds a quad given by its corners lower-left, upper-left, upper-right, lower-right.
    void addQuad(std::array<SDL_Vertex, 4> corners);
    // Starts a new run of quads unless the texture and clip stay the same.
    void beginRun(SDL_Texture* texture, const SDL_Rect& clip);
    void flush();
    bool toClip(const engine::Rect& clip, SDL_Rect& out) const;
    SDL_FPoint toRenderer(engine::Vector2 p) const { return {p.x, static_cast<float>(height_) - p.y}; }

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    SpriteAtlas sprites_;
    TextTextures texts_;
    int width_ = 0;
    int height_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* runTexture_ = nullptr;
    SDL_Rect runClip_{};
    SDL_Rect appliedClip_{-1, -1, -1, -1};
    FrameStats stats_;
    unsigned frames_ = 0;
    std::vector<Submission>* recorder_ = nullptr;
};

} // namespace desktop
