#pragma once
#include <string>

#include "platform/engine/ScriptComponent.h"

namespace ui {

class Canvas;
class UiTransform;

// Base of the toolkit's components. What a canvas draws and hits depends on which of them are
// active, so activation, deactivation and destruction tell the canvas; a subclass that overrides
// these handlers calls the base.
class UiComponent : public engine::ScriptComponent {
public:
    // What a canvas and the layout pass make of the component when they walk a tree: a group, a
    // clip area, a drawable, a layout of the children, a fit to the content, layout hints.
    enum class PartKind { Other, Group, Clip, Drawable, Layout, Fit, Hints };
    static bool isLayoutKind(PartKind k) { return k == PartKind::Layout || k == PartKind::Fit || k == PartKind::Hints; }

    std::string typeName() const override { return "UiComponent"; }
    virtual PartKind partKind() const { return PartKind::Other; }
    // The object's rectangle (nullptr when its transform is a plain one).
    UiTransform* uiTransform() const;
    // The canvas whose tree holds the object, if any.
    Canvas* canvas() const;

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;

protected:
    UiComponent() = default;
    // What the canvas drew or hit may have changed.
    void invalidateCanvas() const;
    // What the object's rectangle asks of a layout may have changed (a text's content, a sprite).
    void layoutMayChange() const;
};

} // namespace ui
