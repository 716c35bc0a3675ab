#include "platform/ui/UiGroup.h"

#include "platform/engine/GameObject.h"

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
    for (const engine::Transform* t = object.transform(); t; t = t->parent()) {
        for (const UiGroup* g : t->gameObject()->getComponents<UiGroup>()) {
            if (g->enabled() && !g->interactable_) return false;
        }
    }
    return true;
}

} // namespace ui
