/*
 * Delivers keys, committed text and compositions to the components of the selected object. The
 * focus is not stored here but read from the pointer router for each event. Each delivery first
 * collects the matching receivers, then calls them one by one through the engine's guard.
 */
#include "platform/ui/events/KeyboardRouter.h"

#include <memory>

#include "platform/ui/Toolkit.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/ui/events/KeyReceivers.h"
#include "platform/ui/events/PointerRouter.h"

namespace ui {

namespace {

// The enabled components of `object` that take events of kind R, by handle: a handler may destroy
// another.
template <class R>
std::vector<std::pair<engine::Ref<engine::Component>, R*>> receiversOn(engine::GameObject* object) {
    // The list is complete before a handler runs, so handlers that add or remove components do not
    // disturb the walk over components().
    std::vector<std::pair<engine::Ref<engine::Component>, R*>> out;
    if (!object || !object->activeInTree()) return out;
    for (const auto& c : object->components()) {
        if (!c->alive()) continue;
        auto* r = dynamic_cast<R*>(c.get());
        if (!r) continue;
        // Only a Behaviour can be disabled; a receiver that is not one always counts as enabled.
        if (const auto* b = dynamic_cast<const engine::Behaviour*>(c.get()); b && !b->enabled()) continue;
        out.emplace_back(engine::Ref<engine::Component>(c.get()), r);
    }
    return out;
}

} // namespace

KeyboardRouter& KeyboardRouter::of(engine::Engine& engine) { return Toolkit::of(engine).keyboardRouter(); }

engine::GameObject* KeyboardRouter::focus() const { return PointerRouter::of(engine_).selected(); }

void KeyboardRouter::keyDown(const KeyEvent& e) {
    for (const auto& [component, receiver] : receiversOn<KeyReceiver>(focus())) {
        // The handle is tested right before each call, because an earlier handler may have
        // destroyed this component and left the receiver pointer dangling.
        if (component) engine_.guard([&, r = receiver] { r->handleKey(e); });
    }
}

void KeyboardRouter::text(std::string_view utf8) {
    if (utf8.empty()) return;
    for (const auto& [component, receiver] : receiversOn<TextReceiver>(focus())) {
        if (component) engine_.guard([&, r = receiver] { r->handleText(utf8); });
    }
}

void KeyboardRouter::compose(std::string_view utf8, int cursor) {
    // Empty text is passed on here, unlike in text(), because it tells the receiver that composing
    // ended.
    for (const auto& [component, receiver] : receiversOn<TextReceiver>(focus())) {
        if (component) engine_.guard([&, r = receiver] { r->handleComposition(utf8, cursor); });
    }
}

// The first component, in the object's order, that takes text now decides wantsText() and
// textArea(). Delivery in text() and compose() does not depend on it: they call every collected
// receiver without asking takesText().
TextReceiver* KeyboardRouter::textReceiver() const {
    for (const auto& [component, receiver] : receiversOn<TextReceiver>(focus())) {
        if (receiver->takesText()) return receiver;
    }
    return nullptr;
}

bool KeyboardRouter::wantsText() const { return textReceiver() != nullptr; }

std::optional<engine::Rect> KeyboardRouter::textArea() const {
    if (const TextReceiver* r = textReceiver()) return r->textArea();
    return std::nullopt;
}

} // namespace ui
