#include "platform/ui/UiComponent.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/UiTransform.h"

namespace ui {

UiTransform* UiComponent::uiTransform() const { return UiTransform::of(transform()); }

Canvas* UiComponent::canvas() const { return Canvas::of(transform()); }

void UiComponent::invalidateCanvas() const {
    if (Canvas* c = canvas()) c->invalidate();
}

// While active and enabled, the component is listed on its rectangle, so that a canvas walking its
// tree finds the object's parts without looking through every component. The engine deactivates
// and destroys every created component before it goes.
void UiComponent::onActivate() {
    UiTransform* rect = uiTransform();
    if (rect) rect->addPart(this);
    invalidateCanvas();
    if (rect && isLayoutKind(partKind())) LayoutPass::of(gameObject()->engine());
    layoutMayChange();
}

void UiComponent::onDeactivate() {
    if (UiTransform* rect = uiTransform()) rect->removePart(this);
    invalidateCanvas();
    layoutMayChange();
}

void UiComponent::onDestroy() {
    if (UiTransform* rect = uiTransform()) rect->removePart(this);
    invalidateCanvas();
}

void UiComponent::layoutMayChange() const {
    // A layout part's coming or going changes the rectangle's layout, a drawable's what it asks for.
    if (!isLayoutKind(partKind()) && partKind() != PartKind::Drawable) return;
    if (UiTransform* rect = uiTransform()) LayoutPass::contentChanged(*rect);
}

} // namespace ui
