/*
 * Stores the settings that layouts share and asks the layout pass for a new run on each set, even
 * when the value is unchanged.
 */
#include "platform/ui/layout/ChildLayout.h"

#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/UiTransform.h"

namespace ui {

void ChildLayout::settingChanged() {
    if (UiTransform* rect = uiTransform()) LayoutPass::contentChanged(*rect);
}

void ChildLayout::setPadding(engine::RectOffset p) {
    padding_ = p;
    settingChanged();
}

void ChildLayout::setChildAlignment(TextAlign a) {
    alignment_ = a;
    settingChanged();
}

// BottomLeft gives 0 along x and 1 along y; Center gives 0.5 on both, half of the free room before
// the children.
float ChildLayout::alignmentShare(int axis) const {
    using A = TextAlign;
    const TextAlign a = alignment_;
    if (axis == 0) {
        if (a == A::Top || a == A::Center || a == A::Bottom) return 0.5f;
        if (a == A::TopRight || a == A::Right || a == A::BottomRight) return 1;
        return 0;
    }
    if (a == A::Left || a == A::Center || a == A::Right) return 0.5f;
    if (a == A::BottomLeft || a == A::Bottom || a == A::BottomRight) return 1;
    return 0;
}

} // namespace ui
