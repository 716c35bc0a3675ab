#pragma once
#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/bundle/Font.h"
#include "platform/bundle/Sprite.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/render/BlendMode.h"
#include "platform/render/TextAlign.h"

namespace render {

class Texture;

// What a picture shows, as the front end draws it: items back to front. Positions are pixels of
// what is drawn into (the screen, or a render target) with the origin at the lower-left corner
// and y up (a window system with y down flips them: y' = height − y). Every item keeps to its
// `clip` rectangle.

// A textured (or, without sprite and texture, plain) quad.
struct QuadItem {
    const engine::GameObject* source = nullptr;
    std::shared_ptr<bundle::Sprite> sprite; // none: the texture, else a plain quad of `color`
    std::array<engine::Vector2, 4> corners; // lower-left, upper-left, upper-right, lower-right
    std::array<engine::Vector2, 4> uv;      // per corner; (0, 0) is the picture's top-left pixel
    engine::Color color;                    // to multiply the picture with; groups' alpha applied
    engine::Rect clip;
    std::shared_ptr<Texture> texture; // a texture made at run time (or a render target)
    BlendMode blend = BlendMode::Normal;
};

// A text to lay out inside a rectangle; rasterising is the front end's.
struct TextItem {
    const engine::GameObject* source = nullptr;
    std::string text;
    std::shared_ptr<bundle::Font> font; // none: the front end's default font
    int fontSize = 14;                  // in canvas units
    float pixelScale = 1;               // pixels per canvas unit: draw at fontSize × pixelScale
    engine::Color color;
    TextAlign alignment = TextAlign::TopLeft;
    float lineSpacing = 1;                  // times the font's line height
    std::array<engine::Vector2, 4> corners; // as for quads
    engine::Rect rect;                      // the rectangle around the corners
    engine::Rect clip;
    bool outlined = false;
    engine::Color outlineColor;
    engine::Vector2 outlineDistance; // pixels; copies at (±x, ±y) under the text
};

using DrawItem = std::variant<QuadItem, TextItem>;

struct DrawList {
    std::vector<DrawItem> items;
};

} // namespace render
