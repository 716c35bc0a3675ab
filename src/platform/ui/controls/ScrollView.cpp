/*
 * Moves a content rectangle behind a viewport and reports where it stands. Drags, the wheel,
 * scroll tracks and the per-frame update() all measure the content with contentBounds() and shift
 * it with moveContent(), both in the viewport's local space, and backInside() gives the correction
 * at an edge. They end in showPosition(), which updates the tracks quietly and tells listeners of
 * a change. During a drag, update() only measures speed; after release, the same velocity_ feeds
 * the fling and the spring.
 */
#include "platform/ui/controls/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/events/PointerEvent.h"
#include "platform/ui/ScreenMapping.h"
#include "platform/ui/controls/ScrollTrack.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiTransform.h"

namespace ui {

using engine::Rect;
using engine::Vector2;

namespace {

constexpr float kDragSpeedSeconds = 0.05f;  // how quickly the measured speed of a drag follows the pointer
constexpr float kStopSpeed = 1;            // units per second below which a fling ends
constexpr float kRubber = 0.55f;           // how much of the first stretch past an edge shows

float component(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float& component(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far content stretched `past` an edge is shown past it: at first a little over half the
// stretch, never more than the viewport's size.
float rubberBand(float past, float viewSize) {
    // The curve starts with slope 0.55 and levels off toward viewSize. With a viewport of 100, a
    // stretch of 100 gives a = 55 and shows 55 * 100 / 155, about 35.5. The sign of the stretch is
    // kept.
    if (viewSize <= 0) return 0;
    const float a = std::fabs(past) * kRubber;
    return std::copysign(a * viewSize / (a + viewSize), past);
}

// A critically damped spring from `current` toward `target` that settles in about `seconds`;
// `speed` carries over from frame to frame.
float spring(float current, float target, float& speed, float seconds, float dt) {
    // The polynomial in decay approximates exp(-x), so the step stays stable on long frames. The
    // divisor must not be zero, which setSpringSeconds() ensures by keeping at least 0.001.
    const float omega = 2 / seconds;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float offset = current - target;
    const float pull = (speed + omega * offset) * dt;
    speed = (speed - omega * pull) * decay;
    return target + (offset + pull) * decay;
}

} // namespace

// ---- parts ----

void ScrollView::setContent(UiTransform* rect) {
    content_ = rect;
    // Speed measured on the previous content must not carry over to the new one.
    velocity_ = {};
    showPosition();
}

UiTransform* ScrollView::viewport() const { return viewport_ ? viewport_.get() : uiTransform(); }

void ScrollView::setViewport(UiTransform* rect) {
    viewport_ = rect;
    showPosition();
}

void ScrollView::setHorizontalTrack(ScrollTrack* track) {
    horizontalTrack_ = track;
    follow(track);
    showPosition();
}

void ScrollView::setVerticalTrack(ScrollTrack* track) {
    verticalTrack_ = track;
    follow(track);
    showPosition();
}

void ScrollView::follow(ScrollTrack* track) {
    if (!track) return;
    // The track may outlive the scroll view: the listener holds a handle, not the view.
    track->changed().add(
        UiFloatAction([self = engine::Ref<ScrollView>(this), track = engine::Ref<ScrollTrack>(track)](float p) {
            ScrollView* view = self.get();
            if (!view) return;
            Vector2 at = view->scrollPosition();
            if (track.get() == view->horizontalTrack_.get()) at.x = p;
            if (track.get() == view->verticalTrack_.get()) at.y = p;
            view->setScrollPosition(at);
        }));
}

// A value that is not finite falls back to the field's default.
void ScrollView::setFlingKeep(float f) { flingKeep_ = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.135f; }

// ---- where the content stands ----

Rect ScrollView::contentBounds() const {
    // Takes the box around all four corners, so content rotated against the viewport is measured
    // by its enclosing upright rectangle. Without content the result is an empty rectangle.
    const UiTransform* c = content_.get();
    const UiTransform* v = viewport();
    if (!c || !v) return {};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const engine::Vector3& corner : c->worldCorners()) {
        const engine::Vector3 p = v->inverseTransformPoint(corner);
        minX = first ? p.x : std::min(minX, p.x);
        maxX = first ? p.x : std::max(maxX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxY = first ? p.y : std::max(maxY, p.y);
        first = false;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Vector2 ScrollView::backInside(Rect b) const {
    const UiTransform* v = viewport();
    if (!v) return {};
    const Rect view = v->rect();
    Vector2 back;
    // Content that fits is aligned left, and on y aligned to the top. Larger content is corrected
    // only where a gap shows: with a viewport from 0 to 100 and content from -250 to 50, back.x is
    // 50.
    if (b.width <= view.width) {
        back.x = view.x - b.x;
    } else if (b.x > view.x) {
        back.x = view.x - b.x;
    } else if (b.xMax() < view.xMax()) {
        back.x = view.xMax() - b.xMax();
    }
    if (b.height <= view.height) {
        back.y = view.yMax() - b.yMax();
    } else if (b.yMax() < view.yMax()) {
        back.y = view.yMax() - b.yMax();
    } else if (b.y > view.y) {
        back.y = view.y - b.y;
    }
    // Rounding leftovers count as inside; otherwise the callers' tests against zero would see an
    // edge correction on content at rest.
    if (std::fabs(back.x) < 1e-3f) back.x = 0;
    if (std::fabs(back.y) < 1e-3f) back.y = 0;
    return back;
}

void ScrollView::moveContent(Vector2 delta) {
    UiTransform* c = content_.get();
    const UiTransform* v = viewport();
    if (!c || !v || (delta.x == 0 && delta.y == 0)) return;
    // The viewport's vector in the content parent's space, which its anchored position is in.
    const engine::Vector3 from = v->transformPoint({0, 0, 0});
    const engine::Vector3 to = v->transformPoint({delta.x, delta.y, 0});
    engine::Vector3 d = to - from;
    // Subtracting two transformed points cancels the parent's translation and leaves only its
    // rotation and scale, which is what a displacement needs.
    if (const engine::Transform* parent = c->parent())
        d = parent->inverseTransformPoint(to) - parent->inverseTransformPoint(from);
    c->setAnchoredPosition(c->anchoredPosition() + Vector2{d.x, d.y});
}

Vector2 ScrollView::scrollPosition() const {
    const UiTransform* v = viewport();
    if (!content_ || !v) return {0, 1};
    const Rect b = contentBounds();
    const Rect view = v->rect();
    // Divides the hidden length left of or below the viewport by the whole hidden length. With a
    // viewport of 100 at 0 and content of 300 at -50, x is 50 / 200 = 0.25. Content that fits has
    // nothing to divide by and reports left and top. Past an edge the result leaves the range 0 to
    // 1.
    return {b.width > view.width ? (view.x - b.x) / (b.width - view.width) : 0.0f,
            b.height > view.height ? (view.y - b.y) / (b.height - view.height) : 1.0f};
}

void ScrollView::setScrollPosition(Vector2 position) {
    const UiTransform* v = viewport();
    if (!content_ || !v) return;
    const Rect b = contentBounds();
    const Rect view = v->rect();
    const float px = std::isfinite(position.x) ? std::clamp(position.x, 0.0f, 1.0f) : 0.0f;
    const float py = std::isfinite(position.y) ? std::clamp(position.y, 0.0f, 1.0f) : 1.0f;
    Vector2 move;
    // Solves scrollPosition() for the content's corner: 0.25 with 200 hidden puts the left edge at
    // -50, and subtracting b.x gives the move from where it is now. An axis whose content fits is
    // left alone.
    if (b.width > view.width) move.x = view.x - px * (b.width - view.width) - b.x;
    if (b.height > view.height) move.y = view.y - py * (b.height - view.height) - b.y;
    moveContent(move);
    stop();
    springSpeed_ = {};
    showPosition();
}

void ScrollView::showPosition() {
    const UiTransform* v = viewport();
    if (!content_ || !v) return;
    const Vector2 at = scrollPosition();
    const Rect b = contentBounds();
    const Rect view = v->rect();
    if (ScrollTrack* t = horizontalTrack_.get()) {
        // A viewport of 100 over content of 300 gives a thumb of one third. Ratios above 1 are
        // clamped by the track.
        t->setThumbSize(b.width > 0 ? view.width / b.width : 1);
        t->setPositionQuietly(at.x);
    }
    if (ScrollTrack* t = verticalTrack_.get()) {
        t->setThumbSize(b.height > 0 ? view.height / b.height : 1);
        t->setPositionQuietly(at.y);
    }
    if (at == shownPosition_) return;
    // Stored before the listeners run, so a listener that scrolls to this same position does not
    // set off another round. The initial -1, -1 makes the first call report.
    shownPosition_ = at;
    scrolled_.invoke(*this, "scroll", at);
}

// ---- moving by itself ----

void ScrollView::update() {
    if (!content_ || !viewport()) return;
    // Unscaled time keeps scrolling independent of the game's time scale.
    const auto dt = static_cast<float>(gameObject()->engine().time().unscaledDeltaTime());
    const Rect bounds = contentBounds();
    const Vector2 origin{bounds.x, bounds.y};
    if (dragging_) {
        // The speed a release leaves the content with follows the drag's recent movement.
        if (dt > 0) {
            const Vector2 now = (origin - lastOrigin_) * (1 / dt);
            // Exponential smoothing, weighted by dt so that the frame rate matters little. At 60
            // frames per second each frame takes in about 28 percent of the newest speed, so one
            // uneven frame does not decide the fling.
            velocity_ = velocity_ + (now - velocity_) * (1 - std::exp(-dt / kDragSpeedSeconds));
        }
    } else if (dt > 0) {
        const Vector2 back = edgeMode_ == EdgeMode::Open ? Vector2{} : backInside(bounds);
        Vector2 move;
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = component(velocity_, axis);
            if (!(axis == 0 ? scrollsX_ : scrollsY_)) {
                // A disabled axis drops its speed, so turning it on later does not resume an old
                // fling.
                speed = 0;
                continue;
            }
            const float out = component(back, axis);
            if (out != 0 && edgeMode_ == EdgeMode::Spring) {
                // Pulled back, the fling's speed carried into the spring.
                if (std::fabs(out) < 0.5f && std::fabs(speed) < 5) {
                    // Within half a unit and slower than 5 units per second, it lands exactly on
                    // the edge instead of creeping toward it.
                    component(move, axis) = out;
                    speed = 0;
                } else {
                    // Started at 0 with the correction as target, the spring returns this frame's
                    // displacement rather than a place.
                    component(move, axis) = spring(0, out, speed, springSeconds_, dt);
                }
            } else if (out != 0 && edgeMode_ == EdgeMode::Stop) {
                component(move, axis) = out;
                speed = 0;
            } else if (flings_ && speed != 0) {
                // Raising to the power dt makes the loss per second the same at any frame rate:
                // 0.135 is left after a second, or about 0.967 after a frame of 1/60.
                speed *= std::pow(flingKeep_, dt);
                if (std::fabs(speed) < kStopSpeed) speed = 0;
                component(move, axis) = speed * dt;
            } else {
                speed = 0;
            }
        }
        moveContent(move);
        if (edgeMode_ == EdgeMode::Stop) {
            // A fling stops at the edge it reaches.
            const Vector2 past = backInside(contentBounds());
            Vector2 clamp{scrollsX_ ? past.x : 0, scrollsY_ ? past.y : 0};
            if (clamp.x != 0) velocity_.x = 0;
            if (clamp.y != 0) velocity_.y = 0;
            moveContent(clamp);
        }
    }
    const Rect after = contentBounds();
    // Recorded after this frame's own movement, so the next drag measurement covers only what
    // happens between two updates.
    lastOrigin_ = {after.x, after.y};
    showPosition();
}

// ---- pointer ----

bool ScrollView::acceptsInput() const { return enabledAndActive() && UiGroup::allowsInput(*gameObject()); }

bool ScrollView::pointerInViewport(Vector2 screen, Vector2& local) const {
    const UiTransform* v = viewport();
    return v && ScreenMapping::screenToLocalInRect(*v, screen, nullptr, local);
}

void ScrollView::handleDragReady(const PointerEvent&) {
    if (acceptsInput()) stop();
}

bool ScrollView::takesDragGoing(Vector2 way) const {
    if (scrollsX_ && scrollsY_) return true;
    if (!scrollsX_ && !scrollsY_) return false;
    // Measured in the viewport's own axes, which a rotated or mirrored window turns.
    Vector2 along = way;
    // Projects the drag direction onto the viewport's axes by dot products. If the viewport is
    // turned 90 degrees, its x axis points along (0, 1), so an upward drag counts as sideways.
    // Unit vectors keep unequal scale from favouring an axis, and an axis scaled to nothing falls
    // back to the raw direction.
    if (const UiTransform* v = viewport()) {
        const engine::Vector3 o = v->transformPoint({0, 0, 0});
        const auto unit = [&](engine::Vector3 p) {
            const Vector2 d{p.x - o.x, p.y - o.y};
            const float n = std::hypot(d.x, d.y);
            return n > 0 ? d * (1 / n) : d;
        };
        const Vector2 x = unit(v->transformPoint({1, 0, 0}));
        const Vector2 y = unit(v->transformPoint({0, 1, 0}));
        if (x != Vector2{} && y != Vector2{}) along = {way.x * x.x + way.y * x.y, way.x * y.x + way.y * y.y};
    }
    const float ax = std::fabs(along.x), ay = std::fabs(along.y);
    return scrollsX_ ? ax >= ay : ay >= ax;
}

void ScrollView::handleDragStart(const PointerEvent& e) {
    Vector2 local;
    if (!acceptsInput() || !content_ || !pointerInViewport(e.position, local)) return;
    dragging_ = true;
    dragPointer_ = local;
    // The pointer and bounds saved here are the fixed reference for the whole drag. If the start
    // is refused, dragging_ is not set and later moves do nothing.
    dragBounds_ = contentBounds();
    lastOrigin_ = {dragBounds_.x, dragBounds_.y};
    velocity_ = {};
}

void ScrollView::handleDragMove(const PointerEvent& e) {
    Vector2 local;
    const UiTransform* v = viewport();
    if (!dragging_ || !v || !pointerInViewport(e.position, local)) return;
    Vector2 delta = local - dragPointer_;
    if (!scrollsX_) delta.x = 0;
    if (!scrollsY_) delta.y = 0;
    // The target is computed from the start of the drag, not from the last move, so edge
    // resistance does not compound and returning the pointer returns the content.
    Rect target = dragBounds_;
    target.x += delta.x;
    target.y += delta.y;
    const Vector2 back = edgeMode_ == EdgeMode::Open ? Vector2{} : backInside(target);
    const Rect view = v->rect();
    for (int axis = 0; axis < 2; ++axis) {
        const float out = component(back, axis);
        if (out == 0 || !(axis == 0 ? scrollsX_ : scrollsY_)) continue;
        // Stop keeps the content inside; Spring shows a little of the stretch.
        component(delta, axis) +=
            edgeMode_ == EdgeMode::Stop ? out : out - rubberBand(out, axis == 0 ? view.width : view.height);
    }
    const Rect now = contentBounds();
    // Moves by the difference from the present bounds, which also absorbs any shift since the last
    // move.
    moveContent({dragBounds_.x + delta.x - now.x, dragBounds_.y + delta.y - now.y});
    showPosition();
}

void ScrollView::handleDragEnd(const PointerEvent& e) {
    if (!dragging_) return;
    // The last move must come before the flag is cleared, since handleDragMove() ignores calls
    // when not dragging. The speed update() measured stays for the fling.
    handleDragMove(e);
    dragging_ = false;
}

void ScrollView::handleWheel(const PointerEvent& e) {
    if (!acceptsInput() || !content_) return;
    const Vector2 d = e.wheelDelta;
    // The signs are opposite: a y of 1 with a step of 40 moves the content 40 down, toward its top
    // end.
    Vector2 move{scrollsX_ ? -d.x * wheelStep_ : 0, scrollsY_ ? -d.y * wheelStep_ : 0};
    // A list that only goes sideways takes the ordinary wheel too.
    if (scrollsX_ && !scrollsY_ && d.x == 0) move.x = d.y * wheelStep_;
    moveContent(move);
    // Spring mode is clamped here as well, so the wheel never stretches the content past an edge.
    if (edgeMode_ != EdgeMode::Open) {
        const Vector2 back = backInside(contentBounds());
        moveContent({scrollsX_ ? back.x : 0, scrollsY_ ? back.y : 0});
    }
    stop();
    showPosition();
}

// ---- life ----

void ScrollView::onCreate() {
    UiComponent::onCreate();
    const auto rectAt = [this](const std::string& path) -> UiTransform* {
        engine::Transform* t = path.empty() ? nullptr : transform()->find(path);
        return t ? dynamic_cast<UiTransform*>(t) : nullptr;
    };
    const auto trackAt = [this](const std::string& path) -> ScrollTrack* {
        engine::Transform* t = path.empty() ? nullptr : transform()->find(path);
        return t ? t->gameObject()->getComponent<ScrollTrack>() : nullptr;
    };
    // Parts set before creation win over the paths. The tracks go through their setters because
    // those also attach the listener.
    if (!content_) content_ = rectAt(contentPath_);
    if (!viewport_) viewport_ = rectAt(viewportPath_);
    if (!horizontalTrack_) setHorizontalTrack(trackAt(horizontalTrackPath_));
    if (!verticalTrack_) setVerticalTrack(trackAt(verticalTrackPath_));
    const Rect b = contentBounds();
    lastOrigin_ = {b.x, b.y};
    showPosition();
}

} // namespace ui
