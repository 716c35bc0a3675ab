#pragma once
#include "platform/ui/layout/ChildLayout.h"

namespace ui {

// The children in one row (horizontal) or column (vertical, top to bottom), `spacing` apart.
//
// Child sizing, per axis: Keep leaves a child's size alone (the layout only places it); Fit sizes
// it from what it asks for — its minimum when room is short, up to its preferred size, and a share
// of the room left over by its flexible size; Fill does the same with every child at least
// flexible 1, so that the children fill the rectangle. Across the line, Fit gives each child its
// preferred size (less when the room is smaller, never below its minimum), Fill the whole room.
class LineLayout : public ChildLayout {
public:
    enum class Axis { Horizontal, Vertical };
    enum class ChildSizing { Keep, Fit, Fill };

    std::string typeName() const override { return "LineLayout"; }

    Axis axis() const { return axis_; }
    void setAxis(Axis a);
    float spacing() const { return spacing_; }
    void setSpacing(float s);
    ChildSizing childWidth() const { return sizing_[0]; }
    void setChildWidth(ChildSizing s);
    ChildSizing childHeight() const { return sizing_[1]; }
    void setChildHeight(ChildSizing s);

    LayoutSizes measure(const UiTransform& self, int axis, const std::vector<UiTransform*>& children,
                        LayoutPass& pass) const override;
    void arrange(const UiTransform& self, int axis, const std::vector<UiTransform*>& children,
                 LayoutPass& pass) const override;

private:
    int mainAxis() const { return axis_ == Axis::Horizontal ? 0 : 1; }
    LayoutSizes childSizes(UiTransform& child, int axis, LayoutPass& pass) const;

    Axis axis_ = Axis::Vertical;
    float spacing_ = 0;
    ChildSizing sizing_[2] = {ChildSizing::Keep, ChildSizing::Keep};
};

} // namespace ui
