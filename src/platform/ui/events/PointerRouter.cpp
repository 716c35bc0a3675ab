/*
 * Turns presses, moves and releases at screen positions into calls on receiver interfaces. Each
 * entry point that brings a new position first refreshes the shared pointer event with a new hit
 * test; a press then fixes the release, click and drag targets, which later moves and the release
 * use until reset clears them. Hover is worked out separately, by comparing the parent chain under
 * the pointer with the previous one. Handlers get the live pointer event, so the order in which
 * its fields change and events go out matters.
 */
#include "platform/ui/events/PointerRouter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/Toolkit.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSource.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/drawing/Drawable.h"
#include "platform/ui/events/PointerReceivers.h"
#include "platform/ui/ScreenMapping.h"

namespace ui {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

namespace {

template <class R>
struct Receiver {
    // Kept beside the raw interface pointer so that send can test it again before each call, as an
    // earlier handler may have destroyed the component.
    Ref<engine::Component> component;
    R* receiver;
};

// The enabled components of `object` that take events of kind R.
template <class R>
std::vector<Receiver<R>> receiversOn(const GameObject& object) {
    std::vector<Receiver<R>> out;
    for (const auto& c : object.components()) {
        if (!c->alive()) continue;
        auto* r = dynamic_cast<R*>(c.get());
        if (!r) continue;
        // A component that is no Behaviour has no enabled flag and counts as enabled.
        if (const auto* b = dynamic_cast<const engine::Behaviour*>(c.get()); b && !b->enabled()) continue;
        out.push_back({Ref<engine::Component>(c.get()), r});
    }
    return out;
}

template <class R>
bool receives(const GameObject& object) {
    return !receiversOn<R>(object).empty();
}

// The nearest object from `from` up the parent chain that takes events of kind R.
template <class... R>
GameObject* nearest(GameObject* from) {
    // The search starts at the object itself, and carrying any one of the listed kinds is enough.
    // A null start gives null.
    for (engine::Transform* t = from ? from->transform() : nullptr; t; t = t->parent()) {
        GameObject* object = t->gameObject();
        if ((receives<R>(*object) || ...)) return object;
    }
    return nullptr;
}

float distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Like nearest, but starts at the parent, so repeated calls climb the chain instead of finding the
// same object again.
template <class... R>
GameObject* nearestAbove(GameObject* object) {
    engine::Transform* parent = object && object->transform() ? object->transform()->parent() : nullptr;
    return parent ? nearest<R...>(parent->gameObject()) : nullptr;
}

// Whether every way filter on the object takes a drag going that way.
bool takesDrag(const GameObject& object, Vector2 way) {
    const auto filters = receiversOn<DragWayFilter>(object);
    // An object without a filter passes, since all_of is true for an empty list.
    return std::all_of(filters.begin(), filters.end(), [&](const auto& f) { return f.receiver->takesDragGoing(way); });
}

} // namespace

PointerRouter& PointerRouter::of(engine::Engine& engine) { return Toolkit::of(engine).pointerRouter(); }

// ---- delivering ----

namespace {

// Collects the receivers before the first call, so components that a handler adds or removes do
// not disturb the loop. One disabled by an earlier handler of the same event still gets its call.
// An inactive or null target gets nothing.
template <class R, class Call>
void send(engine::Engine& engine, GameObject* to, Call call) {
    if (!to || !to->activeInTree()) return;
    for (const auto& r : receiversOn<R>(*to)) {
        if (r.component) engine.guard([&] { call(*r.receiver); });
    }
}

} // namespace

// ---- hit test ----

namespace {

// The world point in the plane of a placed drawable under `point` (in its canvas's own units).
engine::Vector3 pointInPlane(const PlacedDrawable& p, Vector2 point) {
    const Placement& at = p.placement;
    const engine::Vector3 normal = at.rotated ? at.rotation.rotate({0, 0, 1}) : engine::Vector3{0, 0, 1};
    engine::Vector3 world;
    // When the mapping finds no point in the plane, the point itself at the drawable's depth
    // stands in.
    if (!ScreenMapping::screenToWorldInPlane(at.position, normal, point, world))
        world = {point.x, point.y, at.position.z};
    return world;
}

UiHit hitOn(Canvas* canvas, const PlacedDrawable& p, Vector2 screen, Vector2 point) {
    UiHit hit;
    hit.object = p.object;
    hit.drawable = p.drawable;
    hit.canvas = canvas;
    hit.screenPosition = screen;
    // The canvas already knows where the drawable lies: its plane comes from that placement.
    hit.worldPosition = pointInPlane(p, point);
    return hit;
}

} // namespace

UiHit PointerRouter::hitTest(Vector2 screen) const {
    // Screen canvases lie over every camera.
    const auto canvases = Canvas::onScreen(engine_);
    // Walks the list backwards because the topmost canvas comes last.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (const PlacedDrawable* p = (*it)->hitTest(screen)) return hitOn(*it, *p, screen, screen);
    }
    // Then what the cameras show, the nearest first: canvases in a camera's space or in the
    // world, and the world's objects (their renderers' rectangles, or their colliders).
    const auto ray = render::Graphics::of(engine_).raycast(screen);
    if (!ray) return {};
    CanvasSource& canvasSource = Toolkit::of(engine_).canvasSource();
    UiHit hit;
    // The raycast's result names only the source; which drawable was hit is read from the canvas
    // source straight after it.
    if (ray->source == &canvasSource) {
        const CanvasSource::Hit& on = canvasSource.lastHit();
        hit = hitOn(on.canvas, *on.placed, screen, on.point);
    } else {
        hit.object = ray->object;
        hit.screenPosition = screen;
        hit.worldPosition = ray->world;
    }
    // Set for both kinds of hit, since hitOn leaves the camera empty.
    hit.camera = ray->camera;
    return hit;
}

// ---- the pointer ----

void PointerRouter::follow(Vector2 screen) {
    // Must come before the position is overwritten: going from (100, 50) to (104, 50) gives a
    // delta of (4, 0).
    pointer_.delta = screen - pointer_.position;
    pointer_.position = screen;
    pointer_.hit = hitTest(screen);
}

void PointerRouter::press(Vector2 screen) {
    if (pointer_.pressed) release(pointer_.position);  // a press never released ends where it was
    follow(screen);
    // The jump to the press position is no movement, so handlers of the press see a zero delta.
    pointer_.delta = {};
    pointer_.pressPosition = screen;
    pointer_.pressCamera = pointer_.hit.camera.get();
    pointer_.pressHit = pointer_.hit;
    hover(pointer_.hit);

    GameObject* under = pointer_.hit.object.get();
    GameObject* control = nearest<Control>(under);
    const auto controls = control ? control->getComponents<Control>() : std::vector<Control*>{};
    // If no control on the nearest control object accepts input, or there is none under the
    // pointer, the selection is cleared.
    select(std::any_of(controls.begin(), controls.end(), [](const Control* c) { return c->acceptsInput(); }) ? control
                                                                                                             : nullptr);
    // Each kind of event finds its own target, so a press may go to a button while the drag goes
    // to the list around it. All targets and flags are set before the first press handler runs, so
    // it sees a complete event and may cancel.
    pointer_.pressObject = nearest<PressReceiver>(under);
    pointer_.dragObject = nearest<DragReadyReceiver, DragStartReceiver, DragMoveReceiver, DragEndReceiver>(under);
    releaseObject_ = nearest<ReleaseReceiver>(under);
    clickObject_ = nearest<ClickReceiver>(under);
    pointer_.pressed = true;
    pointer_.dragging = false;
    pointer_.clickable = clickObject_.get() != nullptr;
    send<PressReceiver>(engine_, pointer_.pressObject.get(), [&](PressReceiver& r) { r.handlePress(pointer_); });
    send<DragReadyReceiver>(engine_, pointer_.dragObject.get(),
                            [&](DragReadyReceiver& r) { r.handleDragReady(pointer_); });
}

void PointerRouter::move(Vector2 screen) {
    follow(screen);
    hover(pointer_.hit);
    if (!pointer_.pressed) return;
    // Reaching the threshold is enough: with 10, a move of (6, 8) from the press begins the drag.
    if (!pointer_.dragging && pointer_.dragObject && distance(screen, pointer_.pressPosition) >= dragThreshold_) {
        // The taker replaces the drag object, so the later moves and the end go to it without
        // asking the filters again.
        pointer_.dragObject = dragTakerFor(screen - pointer_.pressPosition);
        pointer_.dragging = true;
        pointer_.clickable = false;
        send<DragStartReceiver>(engine_, pointer_.dragObject.get(),
                                [&](DragStartReceiver& r) { r.handleDragStart(pointer_); });
    }
    // Tested again because a start handler may have cancelled the press. The move that begins a
    // drag sends both the start and a move.
    if (pointer_.dragging) {
        send<DragMoveReceiver>(engine_, pointer_.dragObject.get(),
                               [&](DragMoveReceiver& r) { r.handleDragMove(pointer_); });
    }
}

GameObject* PointerRouter::dragTakerFor(Vector2 way) const {
    GameObject* first = pointer_.dragObject.get();
    // The first candidate may only listen for drag readiness; those further up must take a start,
    // move or end. Inactive objects are passed over, and the first is the fallback when nobody
    // accepts.
    for (GameObject* o = first; o; o = nearestAbove<DragStartReceiver, DragMoveReceiver, DragEndReceiver>(o)) {
        if (o->activeInTree() && takesDrag(*o, way)) return o;
    }
    return first;
}

void PointerRouter::release(Vector2 screen) {
    follow(screen);
    if (!pointer_.pressed) {
        hover(pointer_.hit);
        return;
    }
    send<ReleaseReceiver>(engine_, releaseObject_.get(), [&](ReleaseReceiver& r) { r.handleRelease(pointer_); });
    GameObject* under = pointer_.hit.object.get();
    // The click target is looked up again under the release, so coming up over another child of
    // the same button still clicks.
    if (pointer_.clickable && clickObject_ && nearest<ClickReceiver>(under) == clickObject_.get()) {
        send<ClickReceiver>(engine_, clickObject_.get(), [&](ClickReceiver& r) { r.handleClick(pointer_); });
    }
    if (pointer_.dragging) {
        // The drop goes out while the drag object is still set, so its receiver can tell what was
        // dragged.
        send<DropReceiver>(engine_, nearest<DropReceiver>(under), [&](DropReceiver& r) { r.handleDrop(pointer_); });
        send<DragEndReceiver>(engine_, pointer_.dragObject.get(),
                              [&](DragEndReceiver& r) { r.handleDragEnd(pointer_); });
    }
    // Clears the press before hover runs, so hover handlers no longer see a press or drag.
    reset();
    hover(pointer_.hit);
}

void PointerRouter::cancel() {
    if (!pointer_.pressed) return;
    // Cleared first, so the release handler can see that no click will follow.
    pointer_.clickable = false;
    send<ReleaseReceiver>(engine_, releaseObject_.get(), [&](ReleaseReceiver& r) { r.handleRelease(pointer_); });
    if (pointer_.dragging) {
        send<DragEndReceiver>(engine_, pointer_.dragObject.get(),
                              [&](DragEndReceiver& r) { r.handleDragEnd(pointer_); });
    }
    reset();
}

bool PointerRouter::dragsAt(Vector2 screen) const {
    GameObject* under = hitTest(screen).object.get();
    // Asks for the same four kinds as press does; the two lists must stay alike for the answer to
    // hold.
    return nearest<DragReadyReceiver, DragStartReceiver, DragMoveReceiver, DragEndReceiver>(under) != nullptr;
}

void PointerRouter::leave() {
    hover({});
}

void PointerRouter::wheel(Vector2 delta) {
    // A copy keeps the wheel movement out of the shared event. The hit test is repeated because
    // things may have moved under a resting pointer.
    PointerEvent e = pointer_;
    e.hit = hitTest(pointer_.position);
    e.delta = {};
    e.wheelDelta = delta;
    send<WheelReceiver>(engine_, nearest<WheelReceiver>(e.hit.object.get()),
                        [&](WheelReceiver& r) { r.handleWheel(e); });
}

// Position and hits stay, so the next delta is still measured from the last position.
void PointerRouter::reset() {
    pointer_.pressed = false;
    pointer_.dragging = false;
    pointer_.clickable = false;
    pointer_.pressObject = nullptr;
    pointer_.dragObject = nullptr;
    releaseObject_ = nullptr;
    clickObject_ = nullptr;
}

// ---- hover and selection ----

void PointerRouter::hover(const UiHit& hit) {
    std::vector<Ref<GameObject>> chain;
    for (engine::Transform* t = hit.object ? hit.object->transform() : nullptr; t; t = t->parent()) {
        chain.emplace_back(t->gameObject());
    }
    const auto contains = [](const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    // The new chain is stored before handlers run, and the loops use local lists, so a handler
    // that causes another hover change does not upset them. Going from label, button, panel to
    // icon, panel sends leave to label and button and enter to icon; panel hears nothing.
    const auto before = std::exchange(hovered_, chain);
    for (const auto& left : before) {
        if (left && !contains(chain, left)) {
            send<HoverReceiver>(engine_, left.get(), [&](HoverReceiver& r) { r.handleHoverLeave(pointer_); });
        }
    }
    for (const auto& entered : chain) {
        if (entered && !contains(before, entered)) {
            send<HoverReceiver>(engine_, entered.get(), [&](HoverReceiver& r) { r.handleHoverEnter(pointer_); });
        }
    }
}

void PointerRouter::select(GameObject* object) {
    if (object == selected_.get()) return;
    if (GameObject* old = selected_.get()) {
        for (Control* c : old->getComponents<Control>()) c->setSelected(false);
    }
    // Changes only after the old controls are deselected, so selected() still gives the old object
    // during those calls.
    selected_ = object;
    if (object) {
        for (Control* c : object->getComponents<Control>()) c->setSelected(true);
    }
}

} // namespace ui
