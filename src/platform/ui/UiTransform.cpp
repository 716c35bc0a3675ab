#include "platform/ui/UiTransform.h"

#include <algorithm>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/layout/LayoutPass.h"

namespace ui {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {
Vector2 times(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
} // namespace

// ---- values ----

void UiTransform::setAnchorMin(Vector2 v) {
    anchorMin_ = v;
    layout();
}

void UiTransform::setAnchorMax(Vector2 v) {
    anchorMax_ = v;
    layout();
}

void UiTransform::setPivot(Vector2 v) {
    pivot_ = v;
    layout();
}

void UiTransform::setSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    layout();
}

void UiTransform::setAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    placeLater();
}

Vector3 UiTransform::anchoredPosition3D() const {
    return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z};
}

void UiTransform::setAnchoredPosition3D(Vector3 v) {
    const Vector3 local = localPosition();
    assignLocalPosition({local.x, local.y, v.z});
    anchoredPosition_ = {v.x, v.y};
    placeLater();
}

Vector2 UiTransform::offsetMin() const { return anchoredPosition_ - times(pivot_, sizeDelta_); }

Vector2 UiTransform::offsetMax() const { return offsetMin() + sizeDelta_; }

void UiTransform::setOffsetMin(Vector2 v) {
    // Read before any field changes, since the offsets are derived from those fields. With pivot
    // 0.5, size delta 100 and position 0, the offsets are -50 and 50; setting the lower one to -20
    // gives size delta 70 and position 15, and the upper one is still 50.
    const Vector2 upper = offsetMax();
    sizeDelta_ = upper - v;
    anchoredPosition_ = v + times(pivot_, sizeDelta_);
    layout();
}

void UiTransform::setOffsetMax(Vector2 v) {
    const Vector2 lower = offsetMin();
    sizeDelta_ = v - lower;
    anchoredPosition_ = lower + times(pivot_, sizeDelta_);
    layout();
}

void UiTransform::setPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                               Vector2 sizeDelta) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    layout();
}

std::array<Vector3, 4> UiTransform::worldCorners() const {
    const Rect r = rect();
    return {transformPoint({r.x, r.y, 0}), transformPoint({r.x, r.yMax(), 0}), transformPoint({r.xMax(), r.yMax(), 0}),
            transformPoint({r.xMax(), r.y, 0})};
}

Rect UiTransform::parentRect() const {
    const auto* p = UiTransform::of(parent());
    return p ? p->rect() : Rect{};
}

Canvas* UiTransform::canvas() const { return Canvas::of(this); }

void UiTransform::addPart(UiComponent* part) {
    if (std::find(parts_.begin(), parts_.end(), part) != parts_.end()) return;
    // Kept in the object's component order, which is the drawing order of its drawables.
    const auto& all = gameObject()->components();
    const auto rank = [&](const UiComponent* c) {
        return std::find_if(all.begin(), all.end(), [c](const auto& owned) { return owned.get() == c; }) - all.begin();
    };
    const auto at =
        std::find_if(parts_.begin(), parts_.end(), [&](const UiComponent* p) { return rank(p) > rank(part); });
    parts_.insert(at, part);
}

// Removing a part that is not listed does nothing, so deactivation and destruction may both call
// this.
void UiTransform::removePart(UiComponent* part) { std::erase(parts_, part); }

// ---- layout ----

bool UiTransform::place(Rect parent) {
    markSettled();
    const Vector2 lowerOffset = offsetMin();
    const Vector2 upperOffset = lowerOffset + sizeDelta_;
    const float left = parent.x + anchorMin_.x * parent.width + lowerOffset.x;
    const float right = parent.x + anchorMax_.x * parent.width + upperOffset.x;
    const float bottom = parent.y + anchorMin_.y * parent.height + lowerOffset.y;
    const float top = parent.y + anchorMax_.y * parent.height + upperOffset.y;
    const Vector2 size{right - left, top - bottom};
    assignLocalPosition({left + pivot_.x * size.x, bottom + pivot_.y * size.y, localPosition().z});
    // Children hang from this rectangle's pivot: they move when its size or pivot does.
    const bool childrenFollow = size != size_ || pivot_ != laidOutPivot_;
    const Vector2 before = std::exchange(size_, size);
    laidOutPivot_ = pivot_;
    if (size != before && gameObject()) LayoutPass::sizeChanged(*this, before);
    return childrenFollow;
}

void UiTransform::layoutTree(bool force) {
    // A mere move stops here: the children's local positions are relative to the pivot and stay
    // valid. force goes on to the children regardless.
    if (!place(parentRect()) && !force) return;
    for (Transform* child : children()) {
        // Each child decides for itself whether to go deeper. A plain transform ends the descent,
        // because rectangles below it are placed against an empty rectangle and do not depend on
        // this size.
        if (auto* rect = UiTransform::of(child)) rect->layoutTree(false);
    }
}

void UiTransform::layout() {
    layoutTree(false);
    treeChanged();
}

void UiTransform::placeLater() {
    // A position alone moves nothing below: the children hang from the rectangle's pivot.
    if (!gameObject()) {
        layout();
        return;
    }
    if (unsettled()) return;
    markUnsettled();
    LayoutPass::placeLater(*this);
}

void UiTransform::settlePlacement() { layout(); }

void UiTransform::treeChanged() const {
    // Many changes in a frame tell the canvas once, at the layout pass (which runs before it is
    // drawn or hit-tested).
    if (canvasChangePending_) return;
    if (LayoutPass::canvasChangedLater(*this)) {
        canvasChangePending_ = true;
    } else if (Canvas* c = canvas()) {
        c->invalidate();
    }
}

// ---- changes made through the transform ----

void UiTransform::localPositionChanged() {
    const Rect p = parentRect();
    const Vector3 local = localPosition();
    // The inverse of place: the reference point lies between the anchors at the pivot's share, so
    // anchors 0.25 and 0.75 with pivot 0.5 give half the parent's width. The size is unaffected,
    // so the children need no layout.
    const float referenceX = p.x + (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x) * p.width;
    const float referenceY = p.y + (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y) * p.height;
    anchoredPosition_ = {local.x - referenceX, local.y - referenceY};
    treeChanged();
}

void UiTransform::placementChanged() {
    treeChanged();
    // The sibling order may have changed: a layout above takes its children in that order.
    if (auto* p = UiTransform::of(parent())) LayoutPass::contentChanged(*p);
}

void UiTransform::parentChanged(Transform* previous) {
    // The old canvas and parent are reached through previous, because parent() already leads to
    // the new place, which layout then uses.
    if (Canvas* old = Canvas::of(previous)) old->invalidate();
    if (auto* p = UiTransform::of(previous)) LayoutPass::contentChanged(*p);
    layout();
    LayoutPass::contentChanged(*this);
}

void UiTransform::activityChanged(bool) { LayoutPass::contentChanged(*this); }

} // namespace ui
