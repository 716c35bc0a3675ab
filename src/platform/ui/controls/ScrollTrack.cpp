/*
 * Turns a position and a thumb length into anchors on the thumb, and pointer places back into
 * positions. The setters end in showPosition(), the one place that writes the thumb's layout. A
 * press either grips the thumb or pages toward the pointer, and drag moves act only after a press
 * that gripped.
 */
#include "platform/ui/controls/ScrollTrack.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/events/PointerEvent.h"
#include "platform/ui/ScreenMapping.h"
#include "platform/ui/UiTransform.h"

namespace ui {

using engine::Vector2;

void ScrollTrack::set(float p, bool notify) {
    // NaN or infinity counts as 0, since clamp would let NaN through.
    const float next = std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f;
    const bool changed = next != position_;
    position_ = next;
    showPosition();
    if (changed && notify) changed_.invoke(*this, "value change", position_);
}

void ScrollTrack::setThumbSize(float size) {
    thumbSize_ = std::isfinite(size) ? std::clamp(size, 0.0f, 1.0f) : 1.0f;
    showPosition();
}

void ScrollTrack::setAxis(Axis a) {
    axis_ = a;
    showPosition();
}

void ScrollTrack::setThumb(UiTransform* rect) {
    thumb_ = rect;
    showPosition();
}

void ScrollTrack::showPosition() {
    UiTransform* t = thumb_.get();
    if (!t) return;
    // The start runs only over the room the thumb leaves. Position 0.5 with size 0.2 gives 0.5 *
    // 0.8 = 0.4, so the anchors span 0.4 to 0.6.
    const float start = position_ * (1 - thumbSize_);
    Vector2 lo = t->anchorMin();
    Vector2 hi = t->anchorMax();
    if (axis_ == Axis::Horizontal) {
        lo.x = start;
        hi.x = start + thumbSize_;
    } else {
        lo.y = start;
        hi.y = start + thumbSize_;
    }
    if (lo != t->anchorMin() || hi != t->anchorMax())
        t->setPlacement(lo, hi, t->pivot(), t->anchoredPosition(), t->sizeDelta());
}

UiTransform* ScrollTrack::track() const {
    if (const UiTransform* t = thumb_.get()) {
        if (auto* p = dynamic_cast<UiTransform*>(t->parent())) return p;
    }
    return uiTransform();
}

bool ScrollTrack::alongTrack(Vector2 screen, float& out) const {
    const UiTransform* t = track();
    Vector2 local;
    if (!t || !ScreenMapping::screenToLocalInRect(*t, screen, nullptr, local)) return false;
    const engine::Rect r = t->rect();
    const bool horizontal = axis_ == Axis::Horizontal;
    const float length = horizontal ? r.width : r.height;
    if (length <= 0) return false;
    out = (horizontal ? local.x - r.x : local.y - r.y) / length;
    return true;
}

void ScrollTrack::handlePress(const PointerEvent& e) {
    Control::handlePress(e);
    // Cleared before the early return, so a refused press cannot leave an earlier grip active.
    holding_ = false;
    float at = 0;
    if (!acceptsInput() || !alongTrack(e.position, at)) return;
    const float start = position_ * (1 - thumbSize_);
    if (at >= start && at <= start + thumbSize_) {
        grip_ = at - start;
        holding_ = true;
        return;
    }
    // One page toward the pointer: the thumb moves by its own length.
    const float room = 1 - thumbSize_;
    if (room <= 0) return;
    // Positions count in units of the free room: size 0.2 leaves 0.8, so a page is 0.25, which
    // shifts the thumb by 0.2 of the track.
    const float page = thumbSize_ / room;
    setPosition(position_ + (at < start ? -page : page));
}

void ScrollTrack::handleDragMove(const PointerEvent& e) {
    float at = 0;
    if (!holding_ || !acceptsInput() || !alongTrack(e.position, at)) return;
    const float room = 1 - thumbSize_;
    // Taking off the grip keeps the held spot of the thumb under the pointer.
    if (room > 0) setPosition((at - grip_) / room);
}

void ScrollTrack::onCreate() {
    Control::onCreate();
    if (!thumb_ && !thumbPath_.empty()) {
        if (engine::Transform* t = transform()->find(thumbPath_)) thumb_ = dynamic_cast<UiTransform*>(t);
    }
    showPosition();
}

} // namespace ui
