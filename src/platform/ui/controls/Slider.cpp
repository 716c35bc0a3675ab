/*
 * Keeps a bounded value and turns presses, drags and keys into changes of it. Pointer input goes
 * from a screen point to a fraction of the track, then through setFraction to set; keys reach set
 * in units of the value. Once the slider is created, changes pass through set, which clamps,
 * stores, moves the rectangles and then tells the listeners. A press must come before its drag
 * moves, because it leaves in grip_ the offset they subtract.
 */
#include "platform/ui/controls/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/events/Keys.h"
#include "platform/ui/events/PointerEvent.h"
#include "platform/ui/ScreenMapping.h"
#include "platform/ui/UiTransform.h"

namespace ui {

using engine::Vector2;

// ---- the value ----

float Slider::clamped(float v) const {
    // A NaN or an infinity becomes the minimum; std::clamp would let a NaN through.
    if (!std::isfinite(v)) v = minimum_;
    // The minimum may be the larger end, and std::clamp needs its bounds in order.
    const float lo = std::min(minimum_, maximum_);
    const float hi = std::max(minimum_, maximum_);
    v = std::clamp(v, lo, hi);
    // Rounding can leave a fractional range, so the whole numbers inside it bound the result: in
    // 0.5 to 3.5, 3.5 rounds to 4 and comes back to 3. The upper bound is never let below the
    // lower one, as std::clamp requires.
    if (integerOnly_)
        v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi) < std::ceil(lo) ? std::ceil(lo) : std::floor(hi));
    return v;
}

void Slider::set(float v, bool notify) {
    const float next = clamped(v);
    const bool changed = next != value_;
    value_ = next;
    showValue();
    // Listeners run last, so they find the new value stored and the rectangles already moved.
    if (changed && notify) changed_.invoke(*this, "value change", value_);
}

void Slider::setRange(float minimum, float maximum) {
    minimum_ = std::isfinite(minimum) ? minimum : 0;
    maximum_ = std::isfinite(maximum) ? maximum : minimum_;
    set(value_, true);
}

void Slider::setIntegerOnly(bool on) {
    integerOnly_ = on;
    set(value_, true);
}

float Slider::fraction() const {
    if (maximum_ == minimum_) return 0;
    return (value_ - minimum_) / (maximum_ - minimum_);
}

// Works with the minimum above the maximum too: from 10 to 0, a fraction of 0.3 gives 7.
void Slider::setFraction(float f) { setValue(minimum_ + std::clamp(f, 0.0f, 1.0f) * (maximum_ - minimum_)); }

void Slider::setAxis(Axis a) {
    axis_ = a;
    showValue();
}

void Slider::setReversed(bool on) {
    reversed_ = on;
    showValue();
}

// ---- showing it ----

void Slider::setFill(UiTransform* rect) {
    fill_ = rect;
    showValue();
}

void Slider::setKnob(UiTransform* rect) {
    knob_ = rect;
    showValue();
}

void Slider::showValue() {
    const float f = std::clamp(fraction(), 0.0f, 1.0f);
    const float at = reversed_ ? 1 - f : f;  // the value's place along the axis, 0 at the left or bottom
    const bool horizontal = axis_ == Axis::Horizontal;
    const auto place = [horizontal](UiTransform& r, float from, float to) {
        Vector2 lo = r.anchorMin();
        Vector2 hi = r.anchorMax();
        if (horizontal) {
            lo.x = from;
            hi.x = to;
        } else {
            lo.y = from;
            hi.y = to;
        }
        if (lo != r.anchorMin() || hi != r.anchorMax())
            r.setPlacement(lo, hi, r.pivot(), r.anchoredPosition(), r.sizeDelta());
    };
    // Reversed with a fraction of 0.3, the fill runs from 0.7 to 1 and the knob stands at 0.7.
    if (UiTransform* fill = fill_.get()) reversed_ ? place(*fill, at, 1) : place(*fill, 0, at);
    if (UiTransform* knob = knob_.get()) place(*knob, at, at);
}

UiTransform* Slider::track() const {
    if (const UiTransform* k = knob_.get()) {
        if (auto* p = dynamic_cast<UiTransform*>(k->parent())) return p;
    }
    if (const UiTransform* f = fill_.get()) {
        if (auto* p = dynamic_cast<UiTransform*>(f->parent())) return p;
    }
    return uiTransform();
}

bool Slider::trackFractionAt(Vector2 screen, float& out) const {
    const UiTransform* t = track();
    Vector2 local;
    if (!t || !ScreenMapping::screenToLocalInRect(*t, screen, nullptr, local)) return false;
    const engine::Rect r = t->rect();
    const bool horizontal = axis_ == Axis::Horizontal;
    const float length = horizontal ? r.width : r.height;
    if (length <= 0) return false;
    // Not clamped: a point beyond the track gives less than 0 or more than 1, and setFraction
    // limits it.
    const float along = ((horizontal ? local.x - r.x : local.y - r.y)) / length;
    out = reversed_ ? 1 - along : along;
    return true;
}

// ---- pointer and keys ----

void Slider::handlePress(const PointerEvent& e) {
    Control::handlePress(e);
    if (!acceptsInput()) return;
    float at = 0;
    if (!trackFractionAt(e.position, at)) return;
    const UiTransform* k = knob_.get();
    const bool onKnob =
        k && k->gameObject()->activeInTree() && ScreenMapping::rectContainsScreenPoint(*k, e.position, nullptr);
    // With the knob at 0.4 and a press on it at 0.43, grip_ is 0.03 and the value stays; a drag to
    // 0.63 then sets 0.6. Off the knob the offset is zero, so the value jumps to the press.
    grip_ = onKnob ? at - std::clamp(fraction(), 0.0f, 1.0f) : 0;
    setFraction(at - grip_);
}

void Slider::handleDragStart(const PointerEvent& e) { handleDragMove(e); }

void Slider::handleDragMove(const PointerEvent& e) {
    if (!acceptsInput()) return;
    float at = 0;
    if (trackFractionAt(e.position, at)) setFraction(at - grip_);
}

void Slider::handleKey(const KeyEvent& e) {
    if (!acceptsInput()) return;
    const float step = keyStep_ > 0 ? keyStep_ : integerOnly_ ? 1.0f : std::fabs(maximum_ - minimum_) / 10;
    // Turns a step toward the maximum into a signed change: with a range of 10 to 0, Right lowers
    // the value.
    const float sign = maximum_ >= minimum_ ? 1.0f : -1.0f;
    const bool horizontal = axis_ == Axis::Horizontal;
    float toward = 0;  // +1 toward the maximum
    switch (e.key) {
    case Key::Right: toward = horizontal ? 1.0f : 0.0f; break;
    case Key::Left: toward = horizontal ? -1.0f : 0.0f; break;
    case Key::Up: toward = horizontal ? 0.0f : 1.0f; break;
    case Key::Down: toward = horizontal ? 0.0f : -1.0f; break;
    case Key::Home: return setValue(minimum_);
    case Key::End: return setValue(maximum_);
    default: return;
    }
    if (reversed_) toward = -toward;
    if (toward != 0) setValue(value_ + toward * sign * step);
}

// ---- life ----

void Slider::onCreate() {
    Control::onCreate();
    const auto rectAt = [this](const std::string& path) -> UiTransform* {
        engine::Transform* t = path.empty() ? nullptr : transform()->find(path);
        return t ? dynamic_cast<UiTransform*>(t) : nullptr;
    };
    // A rectangle set before creation wins over its path.
    if (!fill_) fill_ = rectAt(fillPath_);
    if (!knob_) knob_ = rectAt(knobPath_);
    // Written directly, so listeners hear nothing of this first clamping.
    value_ = clamped(value_);
    showValue();
}

void Slider::onActivate() {
    Control::onActivate();
    showValue();
}

} // namespace ui
