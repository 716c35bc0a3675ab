#include "platform/ui/UiGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/UiTransform.h"

namespace ui {

void UiGroup::setAlpha(float a) {
    alpha_ = a;
    invalidateCanvas();
}

void UiGroup::setBlocksPointer(bool on) {
    blocksPointer_ = on;
    invalidateCanvas();
}

void UiGroup::setInteractable(bool on) {
    interactable_ = on;
    invalidateCanvas();
}

bool UiGroup::allowsInput(const engine::GameObject& object) {
    // Controls ask every frame: the rectangles' lists of active parts spare a look through every
    // component of every ancestor.
    for (const engine::Transform* t = object.transform(); t; t = t->parent()) {
        const auto* rect = UiTransform::of(t);
        if (!rect) continue;
        for (const UiComponent* part : rect->parts()) {
            if (part->partKind() == PartKind::Group && !static_cast<const UiGroup*>(part)->interactable_) return false;
        }
    }
    return true;
}

} // namespace ui
