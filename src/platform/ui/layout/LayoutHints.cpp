#include "platform/ui/layout/LayoutHints.h"

#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/UiTransform.h"

namespace ui {

void LayoutHints::changed() {
    if (UiTransform* rect = uiTransform()) LayoutPass::contentChanged(*rect);
}

void LayoutHints::setMinimum(engine::Vector2 v) {
    minimum_ = v;
    changed();
}

void LayoutHints::setPreferred(engine::Vector2 v) {
    preferred_ = v;
    changed();
}

void LayoutHints::setFlexible(engine::Vector2 v) {
    flexible_ = v;
    changed();
}

void LayoutHints::setExcluded(bool on) {
    excluded_ = on;
    // Excluded, it no longer counts in its parent's layout; its own content is unchanged.
    if (UiTransform* rect = uiTransform()) LayoutPass::contentChanged(*rect);
}

} // namespace ui
