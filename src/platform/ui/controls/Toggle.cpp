/*
 * Flips an on/off state on clicks and keeps the on-graphic and an optional radio group in step
 * with it. Both setters and the click meet in set, where the group may refuse, the other members
 * are turned off, the graphic follows and the listeners come last. The group is handed a pointer
 * to the toggle, so the toggle leaves it when destroyed.
 */
#include "platform/ui/controls/Toggle.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/drawing/Drawable.h"
#include "platform/ui/controls/RadioGroup.h"

namespace ui {

Toggle::~Toggle() {
    if (RadioGroup* g = group_.get()) g->leave(this);
}

RadioGroup* Toggle::group() const { return group_.get(); }

void Toggle::setGroup(RadioGroup* group) {
    if (RadioGroup* old = group_.get()) old->leave(this);
    group_ = group;
    if (group) group->join(this);
    showOnGraphic();
}

void Toggle::setOnGraphic(Drawable* graphic) {
    // A toggle that is off has hidden the old graphic, so letting go of it restores its
    // visibility.
    if (Drawable* old = onGraphic_.get(); old && old != graphic) old->setVisibility(1);
    onGraphic_ = graphic;
    showOnGraphic();
}

void Toggle::set(bool value, bool notify) {
    if (value == on_) return;
    if (!value) {
        if (RadioGroup* g = group_.get(); g && !g->mayTurnOff(this)) return;
    }
    on_ = value;
    // on_ is already true here, so this toggle counts as on while the others go off.
    if (RadioGroup* g = group_.get(); g && value) g->turnOthersOff(this, notify);
    showOnGraphic();
    if (notify) valueChanged_.invoke(*this, "value change", on_);
}

void Toggle::showOnGraphic() {
    if (Drawable* graphic = onGraphic_.get()) graphic->setVisibility(on_ ? 1.0f : 0.0f);
}

void Toggle::onCreate() {
    Control::onCreate();
    if (!onGraphicPath_.empty() && !onGraphic_) {
        if (engine::Transform* t = transform()->find(onGraphicPath_))
            setOnGraphic(t->gameObject()->getComponent<Drawable>());
    }
    // A group set before creation is kept.
    if (joinsAncestorGroup_ && !group_) {
        for (engine::Transform* t = transform()->parent(); t; t = t->parent()) {
            if (auto* g = t->gameObject()->getComponent<RadioGroup>()) {
                setGroup(g);
                break;
            }
        }
    }
}

void Toggle::onActivate() {
    Control::onActivate();
    showOnGraphic();
}

void Toggle::onDestroy() {
    if (RadioGroup* g = group_.get()) g->leave(this);
    Control::onDestroy();
}

void Toggle::handleClick(const PointerEvent&) {
    if (acceptsInput()) setOn(!on_);
}

} // namespace ui
