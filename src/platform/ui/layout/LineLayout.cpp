/*
 * Measures and places children one after another along a main axis, and side by side in the same
 * room across it. Both measure and arrange get each child's sizes from childSizes, which applies
 * the sizing chosen for that axis, so what the layout asks for agrees with what it hands out. The
 * setters store a value and report it through settingChanged.
 */
#include "platform/ui/layout/LineLayout.h"

#include <algorithm>

#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/UiTransform.h"

namespace ui {

void LineLayout::setAxis(Axis a) {
    axis_ = a;
    settingChanged();
}

void LineLayout::setSpacing(float s) {
    spacing_ = s;
    settingChanged();
}

void LineLayout::setChildWidth(ChildSizing s) {
    sizing_[0] = s;
    settingChanged();
}

void LineLayout::setChildHeight(ChildSizing s) {
    sizing_[1] = s;
    settingChanged();
}

// Keep gives equal minimum and preferred sizes and no flexible share, so the child neither shrinks
// nor grows.
LayoutSizes LineLayout::childSizes(UiTransform& child, int axis, LayoutPass& pass) const {
    if (sizing_[axis] == ChildSizing::Keep) {
        const float size = pass.keptSize(child, axis);
        return {size, size, 0};
    }
    LayoutSizes s = pass.sizesOf(child, axis);
    // Raises only smaller values: a hint of 3 still gets three times the share of a sibling
    // without one.
    if (sizing_[axis] == ChildSizing::Fill) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutSizes LineLayout::measure(const UiTransform&, int axis, const std::vector<UiTransform*>& children,
                                LayoutPass& pass) const {
    LayoutSizes total;
    const bool along = axis == mainAxis();
    for (UiTransform* child : children) {
        const LayoutSizes s = childSizes(*child, axis, pass);
        // Sizes add up along the line; across it the largest child decides.
        if (along) {
            total.minimum += s.minimum;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.minimum = std::max(total.minimum, s.minimum);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // The empty case is kept apart because the unsigned size() - 1 would wrap around. Three
    // children at spacing 10 have gaps of 20.
    const float gaps = along && !children.empty() ? spacing_ * static_cast<float>(children.size() - 1) : 0;
    total.minimum += paddingTotal(axis) + gaps;
    total.preferred += paddingTotal(axis) + gaps;
    return total;
}

void LineLayout::arrange(const UiTransform& self, int axis, const std::vector<UiTransform*>& children,
                         LayoutPass& pass) const {
    const float room = (axis == 0 ? self.size().x : self.size().y) - paddingTotal(axis);
    const float share = alignmentShare(axis);
    const bool keep = sizing_[axis] == ChildSizing::Keep;
    if (axis != mainAxis()) {
        for (UiTransform* child : children) {
            const LayoutSizes s = childSizes(*child, axis, pass);
            float size = s.preferred;
            // For a child with minimum 20 and preferred 60, a room of 100 gives 60, or 100 if it
            // is flexible; a room of 10 gives 20, which overhangs.
            if (!keep)
                size = s.flexible > 0 ? std::max(room, s.minimum)
                                      : std::clamp(room, s.minimum, std::max(s.minimum, s.preferred));
            LayoutPass::placeAlong(*child, axis, paddingBefore(axis) + (room - size) * share, size);
        }
        return;
    }
    std::vector<float> sizes;
    sizes.reserve(children.size());
    LayoutSizes sum;
    for (UiTransform* child : children) {
        const LayoutSizes s = childSizes(*child, axis, pass);
        sum.minimum += s.minimum;
        sum.preferred += s.preferred;
        sum.flexible += s.flexible;
        sizes.push_back(s.preferred);
    }
    const float gaps = children.empty() ? 0 : spacing_ * static_cast<float>(children.size() - 1);
    const float free = room - gaps;
    // With minimums adding up to 100, preferred sizes to 200 and 150 free, t is 0.5, and a child
    // asking for 40 to 80 gets 60. Equal sums take t = 1, which avoids dividing by zero.
    if (!keep) {
        // Short of room: between minimum and preferred; with room to spare: preferred and shares.
        const float t = sum.preferred > sum.minimum
                            ? std::clamp((free - sum.minimum) / (sum.preferred - sum.minimum), 0.0f, 1.0f)
                            : 1;
        // With 260 free, 60 are left over; a child with flexible 1 out of 3 gets 20 of them.
        const float extra = std::max(0.0f, free - sum.preferred);
        for (std::size_t i = 0; i < children.size(); ++i) {
            const LayoutSizes s = childSizes(*children[i], axis, pass);
            sizes[i] =
                s.minimum + (s.preferred - s.minimum) * t + (sum.flexible > 0 ? extra * s.flexible / sum.flexible : 0);
        }
    }
    float used = gaps;
    for (float s : sizes) used += s;
    // If the line is longer than the room the difference is negative, so a centred line (share
    // 0.5) overhangs both ends equally.
    float at = paddingBefore(axis) + (room - used) * share;
    for (std::size_t i = 0; i < children.size(); ++i) {
        LayoutPass::placeAlong(*children[i], axis, at, sizes[i]);
        at += sizes[i] + spacing_;
    }
}

} // namespace ui
