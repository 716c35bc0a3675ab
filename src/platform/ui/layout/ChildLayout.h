#pragma once
#include <vector>

#include "platform/engine/RectOffset.h"
#include "platform/ui/layout/LayoutSizes.h"
#include "platform/ui/drawing/TextAlign.h"
#include "platform/ui/UiComponent.h"

namespace ui {

class LayoutPass;
class UiTransform;

// Base of the components that place and size the children of their rectangle (LineLayout,
// TileLayout). The children taken are the active ones with a UiTransform that no LayoutHints
// excludes, in sibling order; the layout sets their anchors to its rectangle's upper-left corner
// and their size and anchored position (their pivots stay). Padding keeps room free inside the
// rectangle's edges; the alignment places the children in the room they leave free.
//
// Layouts do not run when their settings or children change: the layout pass lays out what
// changed once per frame (LayoutPass).
class ChildLayout : public UiComponent {
public:
    PartKind partKind() const final { return PartKind::Layout; }

    engine::RectOffset padding() const { return padding_; }
    void setPadding(engine::RectOffset p);
    TextAlign childAlignment() const { return alignment_; }
    void setChildAlignment(TextAlign a);

    // What the layout's rectangle asks for along axis 0 (x) or 1 (y), from its children's sizes.
    virtual LayoutSizes measure(const UiTransform& self, int axis, const std::vector<UiTransform*>& children,
                                LayoutPass& pass) const = 0;
    // Sizes and places the children along one axis; the pass does x for the whole tree before y,
    // so that heights (wrapped text) follow widths.
    virtual void arrange(const UiTransform& self, int axis, const std::vector<UiTransform*>& children,
                         LayoutPass& pass) const = 0;

protected:
    ChildLayout() = default;
    // A setting changed: the layout runs again at the next pass.
    void settingChanged();
    // The padding before and after the children along an axis (left and right; top and bottom).
    float paddingBefore(int axis) const { return static_cast<float>(axis == 0 ? padding_.left : padding_.top); }
    float paddingTotal(int axis) const {
        return static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    }
    // How far into the free room the children sit along an axis: 0 at the left or top, 1 at the
    // right or bottom.
    float alignmentShare(int axis) const;

private:
    engine::RectOffset padding_;
    TextAlign alignment_ = TextAlign::TopLeft;
};

} // namespace ui
