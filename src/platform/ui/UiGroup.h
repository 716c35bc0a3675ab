#pragma once
#include "platform/ui/UiComponent.h"

namespace ui {

// Settings for a whole subtree: an alpha that multiplies every drawable's below it, whether the
// subtree's drawables take pointer hits, and whether its controls accept input. Nested groups
// combine: alphas multiply, and one group that lets hits through or turns interaction off is
// enough.
class UiGroup : public UiComponent {
public:
    std::string typeName() const override { return "UiGroup"; }
    PartKind partKind() const final { return PartKind::Group; }

    float alpha() const { return alpha_; }
    void setAlpha(float a);
    // Off: the pointer passes through the subtree to what lies beneath it (a drag's copy).
    bool blocksPointer() const { return blocksPointer_; }
    void setBlocksPointer(bool on);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);

    // Whether every active, enabled group on `object` and above it lets its controls accept input.
    static bool allowsInput(const engine::GameObject& object);

private:
    float alpha_ = 1;
    bool blocksPointer_ = true;
    bool interactable_ = true;
};

} // namespace ui
