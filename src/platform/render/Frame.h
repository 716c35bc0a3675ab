#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/render/DrawList.h"

namespace render {

class Camera;
class Texture;

// One camera's drawing, or the screen-space canvases over everything: where it draws and which
// items of the frame's list are its.
struct FramePass {
    std::shared_ptr<Texture> target; // none: the screen
    engine::Rect viewport;           // pixels of the target, origin lower-left; items keep inside it
    bool clear = false;              // fill the viewport with `clearColor` first
    engine::Color clearColor;
    std::size_t begin = 0; // the pass's items: list.items[begin, end)
    std::size_t end = 0;
    const Camera* camera = nullptr; // none: the screen-space pass
};

// Everything a frame shows, pass by pass, in drawing order: cameras that draw into textures, the
// cameras of the screen, then the screen-space canvases. The storage is kept from frame to frame.
struct Frame {
    std::vector<FramePass> passes;
    DrawList list;

    void clear() {
        passes.clear();
        list.items.clear();
    }
    // Whether the first pass drawn on the screen fills all of it with a colour, so that what was
    // there before need not be cleared.
    bool coversScreen(float width, float height) const {
        for (const FramePass& pass : passes) {
            if (pass.target) continue;
            return pass.clear && pass.viewport.x <= 0 && pass.viewport.y <= 0 && pass.viewport.xMax() >= width &&
                   pass.viewport.yMax() >= height;
        }
        return false;
    }
};

} // namespace render
