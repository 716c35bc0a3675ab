#pragma once
#include "platform/ui/UiComponent.h"

namespace ui {

// Keeps what its subtree draws, and where the pointer hits it, inside the object's rectangle (its
// screen bounds). Nested areas clip to their intersection. The object's own drawables are clipped
// too.
class ClipArea : public UiComponent {
public:
    std::string typeName() const override { return "ClipArea"; }
    PartKind partKind() const final { return PartKind::Clip; }
};

} // namespace ui
