#include "platform/desktop/ScreenOverlay.h"

#include <array>

namespace desktop {

namespace {

// The draw list's corners (lower-left, upper-left, upper-right, lower-right, y up) of a box given
// from the top-left with y down.
std::array<engine::Vector2, 4> cornersOf(float x, float y, float width, float height, int screenHeight) {
    const float top = static_cast<float>(screenHeight) - y;
    const float bottom = top - height;
    return {engine::Vector2{x, bottom}, engine::Vector2{x, top}, engine::Vector2{x + width, top},
            engine::Vector2{x + width, bottom}};
}

// Overlays are never clipped by the game's clip areas.
constexpr engine::Rect kNoClip{-1e6f, -1e6f, 2e6f, 2e6f};

} // namespace

void ScreenOverlay::addBox(render::DrawList& list, float x, float y, float width, float height, engine::Color color,
                           int screenHeight) {
    render::QuadItem quad;
    quad.corners = cornersOf(x, y, width, height, screenHeight);
    quad.uv = {engine::Vector2{0, 1}, engine::Vector2{0, 0}, engine::Vector2{1, 0}, engine::Vector2{1, 1}};
    quad.color = color;
    quad.clip = kNoClip;
    list.items.emplace_back(std::move(quad));
}

void ScreenOverlay::addText(render::DrawList& list, const std::string& text, float x, float y, float width,
                            float height, int fontSize, engine::Color color, int screenHeight) {
    render::TextItem item;
    item.text = text;
    item.fontSize = fontSize;
    item.color = color;
    item.alignment = render::TextAlign::TopLeft;
    item.corners = cornersOf(x, y, width, height, screenHeight);
    item.rect = {x, static_cast<float>(screenHeight) - y - height, width, height};
    item.clip = kNoClip;
    list.items.emplace_back(std::move(item));
}

} // namespace desktop
