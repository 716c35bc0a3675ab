#pragma once
#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/UiComponent.h"

namespace ui {

// An outline around the image or text on the same object: copies in `color`, moved by
// (±distance.x, ±distance.y) canvas units, drawn under it. Its alpha is multiplied by the drawn
// alpha of what it outlines.
class Outline : public UiComponent {
public:
    std::string typeName() const override { return "Outline"; }

    engine::Color color() const { return color_; }
    void setColor(engine::Color c) { color_ = c; }
    engine::Vector2 distance() const { return distance_; }
    void setDistance(engine::Vector2 d) { distance_ = d; }

private:
    engine::Color color_{0, 0, 0, 0.5f};
    engine::Vector2 distance_{1, -1};
};

} // namespace ui
