/*
 * Rebuilds an object tree, depth first, as a second tree that only draws. The recursion starts
 * with a sleeping root; for each object it creates the twin, attaches it, copies the placement,
 * adds the drawable parts and then descends to the children. Only after the whole recursion does
 * the root take over its source's active flag.
 */
#include "windows/DisplayOnlyCopy.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/ui/ClipArea.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiTransform.h"

namespace windows {

namespace {

using engine::GameObject;

void copyDrawable(const ui::Drawable& from, ui::Drawable& to) {
    to.setColor(from.color());
    to.setPointerTarget(from.pointerTarget());
    // What a control or toggle made of it shows in the copy too.
    to.setStateTint(from.stateTint());
    to.setVisibility(from.visibility());
}

// The first matching type decides, so a part of a class derived from Image is copied as a plain
// Image. Parts are added in the source's order.
void copyParts(const GameObject& from, GameObject& to) {
    for (const auto& part : from.components()) {
        if (!part->alive()) continue;
        if (const auto* image = dynamic_cast<const ui::Image*>(part.get())) {
            auto* copy = to.addComponent<ui::Image>();
            copyDrawable(*image, *copy);
            copy->setSprite(image->sprite());
            copy->setStateSprite(image->stateSprite());
            copy->setKeepAspect(image->keepAspect());
        } else if (const auto* text = dynamic_cast<const ui::Text*>(part.get())) {
            auto* copy = to.addComponent<ui::Text>();
            copyDrawable(*text, *copy);
            copy->setText(text->text());
            copy->setFont(text->font());
            copy->setFontSize(text->fontSize());
            copy->setAlignment(text->alignment());
            copy->setLineSpacing(text->lineSpacing());
        } else if (const auto* outline = dynamic_cast<const ui::Outline*>(part.get())) {
            auto* copy = to.addComponent<ui::Outline>();
            copy->setColor(outline->color());
            copy->setDistance(outline->distance());
        } else if (const auto* group = dynamic_cast<const ui::UiGroup*>(part.get())) {
            auto* copy = to.addComponent<ui::UiGroup>();
            copy->setAlpha(group->alpha());
            copy->setBlocksPointer(group->blocksPointer());
            copy->setInteractable(group->interactable());
        } else if (dynamic_cast<const ui::ClipArea*>(part.get())) {
            to.addComponent<ui::ClipArea>();
        } else {
            continue;
        }
        // Only parts just copied get here, the others having left by `continue`, so the last
        // component of `to` is the twin of this part; this relies on addComponent appending. The
        // twin is of the same kind, which makes the cast to Behaviour valid.
        if (const auto* behaviour = dynamic_cast<const engine::Behaviour*>(part.get());
            behaviour && !behaviour->enabled()) {
            static_cast<engine::Behaviour*>(to.components().back().get())->setEnabled(false);
        }
    }
}

// createObject takes the transform ready made, so its kind must be chosen before the object
// exists.
std::unique_ptr<engine::Transform> transformLike(const engine::Transform& t) {
    if (dynamic_cast<const ui::UiTransform*>(&t)) return std::make_unique<ui::UiTransform>();
    return std::make_unique<engine::Transform>();
}

// The copy of `from` under `parent`, inactive when `asleep` (the root, until the tree stands).
GameObject* copyTree(const GameObject& from, engine::Transform* parent, bool asleep) {
    GameObject* to = from.engine().createObject(from.name(), transformLike(*from.transform()));
    if (asleep) to->setActive(false);
    to->setLayer(from.layer());
    engine::Transform* t = to->transform();
    t->setParent(parent, false);
    if (const auto* rect = dynamic_cast<const ui::UiTransform*>(from.transform())) {
        // transformLike made a UiTransform by this same test, so the cast holds.
        auto* copy = static_cast<ui::UiTransform*>(t);
        copy->setPlacement(rect->anchorMin(), rect->anchorMax(), rect->pivot(), rect->anchoredPosition(),
                           rect->sizeDelta());
        // Set after the placement, whose anchored position has x and y only, to bring z over as
        // well.
        copy->setAnchoredPosition3D(rect->anchoredPosition3D());
    } else {
        t->setLocalPosition(from.transform()->localPosition());
    }
    t->setLocalEulerAngles(from.transform()->localEulerAngles());
    t->setLocalScale(from.transform()->localScale());
    // The root stays asleep here; make sets its flag at the end.
    if (!asleep) to->setActive(from.active());
    copyParts(from, *to);
    for (const engine::Transform* child : from.transform()->children()) copyTree(*child->gameObject(), t, false);
    return to;
}

} // namespace

// `parent` must lie outside the source's tree: the copy is attached before the source's children
// are walked and would itself be copied.
GameObject* DisplayOnlyCopy::make(const GameObject& source, engine::Transform* parent) {
    GameObject* copy = copyTree(source, parent, true);
    // An inactive source gives a copy that stays inactive.
    copy->setActive(source.active());
    return copy;
}

} // namespace windows
