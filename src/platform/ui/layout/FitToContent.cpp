/*
 * Stores the fit for each axis and reports each set to the layout pass, provided the component has
 * a rectangle.
 */
#include "platform/ui/layout/FitToContent.h"

#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/UiTransform.h"

namespace ui {

void FitToContent::setWidth(Fit f) {
    width_ = f;
    if (UiTransform* rect = uiTransform()) LayoutPass::contentChanged(*rect);
}

void FitToContent::setHeight(Fit f) {
    height_ = f;
    if (UiTransform* rect = uiTransform()) LayoutPass::contentChanged(*rect);
}

} // namespace ui
